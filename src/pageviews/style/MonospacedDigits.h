#pragma once

#include <QtGlobal>

class QFontMetricsF;
class QPainter;
class QRectF;
class QString;

// Numbers whose digits all take the width of the font's widest digit, so that a number
// keeps its width and its digits their places as its value changes, whatever the font's
// own figures are like.
namespace monospacedDigits {

// The width of `text` with every digit as wide as the widest digit.
qreal width(const QFontMetricsF& metrics, const QString& text);
// Draws `text` in the painter's font, left-aligned in `rect` and centred vertically; each
// digit sits in the middle of its cell of `width` spacing.
void draw(QPainter& painter, const QRectF& rect, const QString& text);

} // namespace monospacedDigits
