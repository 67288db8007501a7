#include "engine/support/PageFixtures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

namespace fixtures {

QStringList proseLines(int count) {
    static const QStringList prose = {
        QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank"),
        QStringLiteral("Invoice number follows the delivery of goods ordered last month"),
        QStringLiteral("Please find enclosed the statement of your account for review"),
        QStringLiteral("Payment is due within thirty days from the date of this letter"),
        QStringLiteral("Thank you for your custom and we look forward to serving you"),
        QStringLiteral("Several boxes arrived damaged and were returned to the sender"),
    };
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prose[i % prose.size()]);
    return lines;
}

QImage textPage(QSize size, const QStringList& lines, int pixelSize) {
    QImage page(size, QImage::Format_RGBA8888);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int margin = size.width() / 12;
    int y = margin + pixelSize;
    for (const QString& line : lines) {
        painter.drawText(margin, y, line);
        y += pixelSize * 2;
    }
    return page;
}

QImage densePage() {
    return textPage(QSize(1700, 2200), proseLines(40), 34);
}

QImage filled(QSize size, QColor colour, QImage::Format format) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

QImage sheetPhoto(QSize size, Quad* quad) {
    QImage photo(size, QImage::Format_RGBA8888);
    photo.fill(QColor(60, 50, 45));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    // A wooden-looking texture: streaks and specks of varied dark tones.
    QRandomGenerator random(7);
    for (int i = 0; i < 4000; ++i) {
        const int tone = 25 + int(random.bounded(70));
        painter.setPen(QColor(tone + 10, tone, tone - 10 > 0 ? tone - 10 : 0));
        const double x = random.bounded(size.width()), y = random.bounded(size.height());
        painter.drawLine(QPointF(x, y), QPointF(x + random.bounded(40), y + random.bounded(3)));
    }
    const double w = size.width(), h = size.height();
    const QPointF tl(0.22 * w, 0.12 * h), tr(0.80 * w, 0.18 * h), br(0.76 * w, 0.90 * h),
        bl(0.17 * w, 0.84 * h);
    QPolygonF sheet({tl, tr, br, bl});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(242, 240, 236));
    painter.drawPolygon(sheet);
    // Text on the sheet, mapped by the same perspective.
    const QImage text = textPage(QSize(850, 1100), proseLines(12), 28);
    QTransform transform;
    QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(850, 0), QPointF(850, 1100), QPointF(0, 1100)}), sheet,
        transform);
    painter.setTransform(transform);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(0, 0, text);
    painter.end();
    const auto unit = [&](QPointF p) { return QPointF(p.x() / w, 1 - p.y() / h); };
    *quad = Quad{unit(tl), unit(tr), unit(bl), unit(br)};
    return photo;
}

} // namespace fixtures
