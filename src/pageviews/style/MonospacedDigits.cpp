#include "pageviews/style/MonospacedDigits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace monospacedDigits {

namespace {

qreal digitCell(const QFontMetricsF& metrics) {
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

} // namespace

qreal width(const QFontMetricsF& metrics, const QString& text) {
    const qreal cell = digitCell(metrics);
    qreal total = 0;
    for (QChar c : text)
        total += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return total;
}

void draw(QPainter& painter, const QRectF& rect, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    const qreal cell = digitCell(metrics);
    const qreal baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    qreal x = rect.left();
    for (QChar c : text) {
        const qreal advance = metrics.horizontalAdvance(c);
        const qreal step = c.isDigit() ? cell : advance;
        painter.drawText(QPointF(x + (step - advance) / 2, baseline), QString(c));
        x += step;
    }
}

} // namespace monospacedDigits
