#include "selftest/SelfTestPages.h"

#include <QColorSpace>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace SelfTest {

namespace {

// A level of the gray colour space with gamma 2.2 (0 black, 1 white) as an sRGB colour.
QColor grey(double level) {
    const double linear = std::pow(std::clamp(level, 0.0, 1.0), 2.2);
    const double encoded =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return QColor::fromRgbF(float(encoded), float(encoded), float(encoded));
}

// A canvas filled with one grey level, drawn on by `draw` in coordinates with the origin
// at the bottom-left corner and y growing upwards.
QImage drawnCanvas(int width, int height, double background,
                   const std::function<void(QPainter&)>& draw) {
    QImage canvas(width, height, QImage::Format_RGBX8888);
    canvas.setColorSpace(QColorSpace(QColorSpace::SRgb));
    canvas.fill(grey(background));
    QPainter painter(&canvas);
    painter.translate(0, height);
    painter.scale(1, -1);
    draw(painter);
    painter.end();
    return canvas;
}

struct InvoiceLine {
    const char* text;
    int size; // pixels
    double y; // baseline, upwards from the bottom of the paper
};

// Draws text upright with its baseline starting at `origin` of the y-up frame.
void drawUpright(QPainter& painter, const QPointF& origin, const InvoiceLine& line) {
    QFont font(invoiceFontFamily());
    font.setPixelSize(line.size);
    font.setBold(true);
    painter.save();
    painter.translate(origin);
    painter.scale(1, -1);
    painter.setFont(font);
    painter.drawText(QPointF(0, 0), QString::fromUtf8(line.text));
    painter.restore();
}

} // namespace

QString invoiceFontFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Nimbus Sans"))
                                      ? QStringLiteral("Nimbus Sans")
                                      : QStringLiteral("DejaVu Sans");
    return family;
}

QImage makeSkewedDocument() {
    return drawnCanvas(1600, 1200, 0.15, [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(800, 600);
        painter.rotate(0.12 * 180.0 / std::numbers::pi);
        painter.translate(-350, -480);
        painter.fillRect(QRectF(0, 0, 700, 960), grey(0.97));
        painter.setPen(grey(0.05));
        static constexpr InvoiceLine lines[] = {
            {"INVOICE", 64, 840},
            {"Acme Hardware Ltd.", 28, 770},
            {"Date: March 14, 2026", 24, 710},
            {"Total due: $42.00", 24, 660},
            {"Thank you for your business", 20, 120},
        };
        for (const InvoiceLine& line : lines)
            drawUpright(painter, QPointF(50, line.y), line);
    });
}

QImage makeBlank() {
    constexpr int width = 850;
    constexpr int height = 1100;
    return drawnCanvas(width, height, 0.96, [](QPainter& painter) {
        for (int y = 0; y < height; y += 4)
            painter.fillRect(QRect(0, y, width, 4), grey(0.9 + 0.07 * y / 1100.0));
        QRandomGenerator& random = *QRandomGenerator::system();
        for (int i = 0; i < 40000; ++i) {
            const double level = 0.82 + 0.18 * random.generateDouble();
            const int x = random.bounded(width);
            const int y = random.bounded(height);
            painter.fillRect(QRect(x, y, 1, 1), grey(level));
        }
        for (int i = 0; i < 6; ++i) {
            const int x = 60 + random.bounded(730);
            const int y = 60 + random.bounded(980);
            painter.fillRect(QRect(x, y, 2, 2), grey(0.35));
        }
        painter.fillRect(QRect(0, 0, width, 12), grey(0.3));
    });
}

} // namespace SelfTest
