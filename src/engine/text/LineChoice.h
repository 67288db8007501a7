#pragma once

#include "engine/model/Models.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Two readings of one page, made at two character heights, put together line by line.
// The recognizer misreads a digit or a letter at one height that it reads right at the
// other, and which height that is changes from line to line; neither reading's
// confidence tells its right lines from its wrong ones. Whether a line forms a date
// does. Pure functions, any thread.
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

} // namespace LineChoice
