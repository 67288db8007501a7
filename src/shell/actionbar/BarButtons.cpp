#include "shell/actionbar/BarButtons.h"

namespace {

constexpr int padding = 4; // on each side, the frame included
constexpr int iconGap = 4; // between the icon and the title, as the style draws it

} // namespace

int barButtons::widthFor(const QAbstractButton& button, const QString& title) {
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + iconGap;
    return padding + icon + button.fontMetrics().horizontalAdvance(title) + padding;
}

BarPushButton::BarPushButton(const QIcon& icon, const QString& title, QWidget* parent)
    : QPushButton(icon, title, parent) {}

QSize BarPushButton::sizeHint() const {
    return {barButtons::widthFor(*this, text()), QPushButton::sizeHint().height()};
}

BarToolButton::BarToolButton(const QIcon& icon, const QString& title, QWidget* parent)
    : QToolButton(parent) {
    setIcon(icon);
    setText(title);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QSize BarToolButton::sizeHint() const {
    const QSize styled = QToolButton::sizeHint();
    if (toolButtonStyle() == Qt::ToolButtonIconOnly)
        return styled;
    return {barButtons::widthFor(*this, text()), styled.height()};
}
