#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;
class QWidget;

// The small line symbols of the page views, drawn in code so they look the same on every
// desktop whatever icon theme is installed.
enum class Symbol {
    chevronLeft,
    chevronRight,
    zoomOut,
    zoomIn,
    crop,
    rotateLeft,
    rotateRight,
    copy,
    textViewfinder,
    photo,
    document,
    halfCircle,
    textFormat,
    filters,
    pointerClick,
};

namespace symbols {

// Draws `symbol` in `colour`, fitted into the square centred in `rect`.
void paint(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& colour);

// The symbol as an icon in the text colour of `widget`'s palette (greyed when disabled).
QIcon icon(Symbol symbol, const QWidget& widget);
// The symbol as an icon in `colour`.
QIcon icon(Symbol symbol, const QColor& colour);

} // namespace symbols
