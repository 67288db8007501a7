#pragma once

#include "engine/model/Models.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Two readings of one page, made at two character heights, put together line by line.
// The recognizer misreads a digit or a letter at one height that it reads right at the
// other, and which height that is changes from line to line; neither reading's
// confidence tells its right lines from its wrong ones. Whether a line forms a date
// does. The second reading need only cover the rows around the lines that may hold a
// misread date. Pure functions, any thread.
namespace LineChoice {

// Whether `text` holds a day that exists, written with numbers (in any of their orders)
// or with a month name, and plausible at `now` (see SmartNamer::plausible).
bool formsDate(const QString& text, const QDateTime& now);

// Whether `text` looks as if it could be a date misread: it forms none (see formsDate),
// but holds three groups of digits joined by "-", "/", "." or "," (spaces beside them
// allowed), a day and a year around three letters, or a run of 6 to 10 digits.
bool mayHoldDate(const QString& text, const QDateTime& now);

// The rows of an image of `size` pixels to read again around `boxes` (pixel boxes in
// it): each the image's full width, from `margin` times a box's height above it to as
// much below, clipped to the image; rows that overlap or touch are joined; top to
// bottom. Boxes without height, or outside the image, give none.
QList<QRect> rowsAround(const QList<QRectF>& boxes, const QSize& size, double margin);

// The lines of `first` in their order, each replaced by the line of `second` that lies
// over it where that one forms a date and it does not; and the lines of `second` that
// form a date where `first` has read nothing, each put before the first line of `first`
// that lies below it. Boxes in unit coordinates of the same page.
QList<OCRLine> chosen(const QList<OCRLine>& first, const QList<OCRLine>& second,
                      const QDateTime& now);

} // namespace LineChoice
