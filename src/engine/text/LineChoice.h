#pragma once

#include "engine/model/Models.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Readings of one page, made at two character heights or with another threshold and
// layout, put together line by line. The recognizer misreads a digit or a letter in one
// reading that it reads right in another, and which reading that is changes from line to
// line; no reading's confidence tells its right lines from its wrong ones. Whether a line
// forms a date does, and so do readings that agree on a date. Pure functions, any thread.
namespace LineChoice {

// Whether `text` holds a day that exists, written with numbers (in any of their orders)
// or with a month name, and plausible at `now` (see SmartNamer::plausible).
bool formsDate(const QString& text, const QDateTime& now);

// The lines of `first` in their order, each replaced by the line of `second` that lies
// over it where that one forms a date and it does not, or where both form dates, their
// first dates differ and another line of `first` forms the second's but none the
// first's (a receipt often shows its date twice); and the lines of `second` that
// form a date where `first` has read nothing, each put before the first line of `first`
// that lies below it. Boxes in unit coordinates of the same page.
QList<OCRLine> chosen(const QList<OCRLine>& first, const QList<OCRLine>& second,
                      const QDateTime& now);

// `lines` (see chosen) with each line replaced by a reading's line that lies over it where
// more of `readings` read another date there than the line's own: each reading counts
// once for the first date of its first line over it that forms one, and a date that
// another line of `lines` shows counts once more. The date taken needs two counts; a
// tie keeps the line. Boxes in unit coordinates of the same page.
QList<OCRLine> agreed(const QList<OCRLine>& lines, const QList<QList<OCRLine>>& readings,
                      const QDateTime& now);

// Several readings of one page put together: the lines of the first, chosen (see chosen)
// against each further reading in turn, then agreed (see agreed) among all of them. None
// when no readings.
QList<OCRLine> combined(const QList<QList<OCRLine>>& readings, const QDateTime& now);

// Whether any of `lines` forms a date (see formsDate).
bool anyFormsDate(const QList<OCRLine>& lines, const QDateTime& now);

} // namespace LineChoice
