#include "pageviews/style/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// Every symbol is drawn in a 24 × 24 box with 1.6-unit strokes.
constexpr qreal box = 24;

// Adds an open line through `points` to `path`.
void polyline(QPainterPath& path, std::initializer_list<QPointF> points) {
    auto point = points.begin();
    path.moveTo(*point);
    while (++point != points.end())
        path.lineTo(*point);
}

QPainterPath chevron(bool left) {
    QPainterPath path;
    const qreal x = left ? 15 : 9;
    const qreal tip = left ? 8 : 16;
    polyline(path, {{x, 5}, {tip, 12}, {x, 19}});
    return path;
}

QPainterPath magnifier(bool plus) {
    QPainterPath path;
    path.addEllipse(QPointF(10, 10), 6.5, 6.5);
    polyline(path, {{14.8, 14.8}, {20.5, 20.5}});
    polyline(path, {{7, 10}, {13, 10}});
    if (plus) {
        polyline(path, {{10, 7}, {10, 13}});
    }
    return path;
}

QPainterPath cropMarks() {
    QPainterPath path;
    polyline(path, {{7, 3}, {7, 17}, {21, 17}});
    polyline(path, {{3, 7}, {17, 7}, {17, 21}});
    return path;
}

QPainterPath rotation(bool left) {
    QPainterPath path;
    path.addRoundedRect(QRectF(left ? 9 : 4, 10, 11, 11), 1.5, 1.5);
    QPainterPath arc;
    if (left) {
        arc.moveTo(16, 6);
        arc.cubicTo(12, 3, 6, 4, 4.5, 9);
        polyline(arc, {{2.5, 5.5}, {4.5, 9}, {8, 7.5}});
    } else {
        arc.moveTo(8, 6);
        arc.cubicTo(12, 3, 18, 4, 19.5, 9);
        polyline(arc, {{21.5, 5.5}, {19.5, 9}, {16, 7.5}});
    }
    return path + arc;
}

QPainterPath copySheets() {
    QPainterPath path;
    path.addRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
    polyline(path, {{5, 16}, {4, 16}, {4, 3}, {16, 3}, {16, 5}});
    return path;
}

QPainterPath viewfinder() {
    QPainterPath path;
    for (const auto& [x, y, dx, dy] :
         {std::array<qreal, 4>{3, 3, 1, 1}, {21, 3, -1, 1}, {3, 21, 1, -1}, {21, 21, -1, -1}}) {
        polyline(path, {{x, y + 5 * dy}, {x, y}, {x + 5 * dx, y}});
    }
    for (const qreal y : {9.0, 12.0, 15.0}) {
        polyline(path, {{8, y}, {y == 15.0 ? 13.0 : 16.0, y}});
    }
    return path;
}

QPainterPath photoFrame() {
    QPainterPath path;
    path.addRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
    polyline(path, {{3.5, 17}, {9, 11}, {13, 15}, {15.5, 12.5}, {20.5, 17}});
    path.addEllipse(QPointF(15.5, 8.8), 1.4, 1.4);
    return path;
}

QPainterPath documentSheet() {
    QPainterPath path;
    polyline(path, {{14, 3}, {6, 3}, {6, 21}, {18, 21}, {18, 7}, {14, 3}, {14, 7}, {18, 7}});
    for (const qreal y : {11.0, 14.0, 17.0}) {
        polyline(path, {{9, y}, {15, y}});
    }
    return path;
}

QPainterPath textLetters() {
    QPainterPath path;
    polyline(path, {{3, 19}, {8, 5}, {13, 19}});
    polyline(path, {{4.8, 14}, {11.2, 14}});
    path.addEllipse(QPointF(17.5, 15.5), 3, 3.5);
    polyline(path, {{20.5, 12}, {20.5, 19}});
    return path;
}

QPainterPath filterCircles() {
    QPainterPath path;
    path.addEllipse(QPointF(12, 8.5), 5.5, 5.5);
    path.addEllipse(QPointF(8.5, 14.5), 5.5, 5.5);
    path.addEllipse(QPointF(15.5, 14.5), 5.5, 5.5);
    return path;
}

QPainterPath pointer() {
    QPainterPath path;
    polyline(path, {{9, 8}, {9, 21}, {12, 18}, {14.5, 22.5}, {16.5, 21.5}, {14, 17}, {18, 16.5}});
    path.closeSubpath();
    polyline(path, {{9, 2}, {9, 4.5}});
    polyline(path, {{3.5, 7.5}, {5.8, 8.3}});
    polyline(path, {{14.5, 3.5}, {13, 5.5}});
    polyline(path, {{4.5, 3}, {6.3, 4.8}});
    return path;
}

QPainterPath outline(Symbol symbol) {
    switch (symbol) {
    case Symbol::chevronLeft:
        return chevron(true);
    case Symbol::chevronRight:
        return chevron(false);
    case Symbol::zoomOut:
        return magnifier(false);
    case Symbol::zoomIn:
        return magnifier(true);
    case Symbol::crop:
        return cropMarks();
    case Symbol::rotateLeft:
        return rotation(true);
    case Symbol::rotateRight:
        return rotation(false);
    case Symbol::copy:
        return copySheets();
    case Symbol::textViewfinder:
        return viewfinder();
    case Symbol::photo:
        return photoFrame();
    case Symbol::document:
        return documentSheet();
    case Symbol::halfCircle: {
        QPainterPath path;
        path.addEllipse(QPointF(12, 12), 8.5, 8.5);
        return path;
    }
    case Symbol::textFormat:
        return textLetters();
    case Symbol::filters:
        return filterCircles();
    case Symbol::pointerClick:
        return pointer();
    }
    return {};
}

} // namespace

namespace symbols {

void paint(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& colour) {
    const qreal side = std::min(rect.width(), rect.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center() - QPointF(side, side) / 2);
    painter.scale(side / box, side / box);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(symbol));
    if (symbol == Symbol::halfCircle) {
        QPainterPath half;
        half.moveTo(12, 3.5);
        half.arcTo(QRectF(3.5, 3.5, 17, 17), 90, 180);
        half.closeSubpath();
        painter.fillPath(half, colour);
    }
    painter.restore();
}

QIcon icon(Symbol symbol, const QWidget& widget) {
    return icon(symbol, widget.palette().color(QPalette::ButtonText));
}

QIcon icon(Symbol symbol, const QColor& colour) {
    QIcon result;
    for (const int size : {16, 20, 24, 32}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paint(painter, symbol, QRectF(0, 0, size, size), colour);
            painter.end();
            result.addPixmap(pixmap);
        }
    }
    return result;
}

} // namespace symbols
