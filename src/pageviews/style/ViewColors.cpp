#include "pageviews/style/ViewColors.h"

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

namespace {

QColor withAlpha(QColor colour, qreal alpha) {
    colour.setAlphaF(alpha);
    return colour;
}

bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

namespace viewcolors {

QColor underPage(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return isDark(palette) ? window.darker(140) : window.darker(118);
}

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}

QColor secondaryLabel(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.55);
}

void dimText(QWidget& label) {
    QPalette dimmed = label.palette();
    dimmed.setColor(QPalette::WindowText, secondaryLabel(dimmed));
    label.setPalette(dimmed);
}

QColor destructive() {
    return QColor(215, 0, 21);
}

void markDestructive(QAbstractButton& button) {
    QPalette red = button.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        red.setColor(group, QPalette::ButtonText, destructive());
    button.setPalette(red);
    button.setProperty("destructive", true);
}

QColor faintFill(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.08);
}

} // namespace viewcolors
