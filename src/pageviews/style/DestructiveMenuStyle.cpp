#include "pageviews/style/DestructiveMenuStyle.h"

#include "pageviews/style/ViewColors.h"

#include <QAction>
#include <QMenu>
#include <QStyleOptionMenuItem>

void DestructiveMenuStyle::mark(QMenu& menu, const QAction& action) {
    auto* style = qobject_cast<DestructiveMenuStyle*>(menu.style());
    if (!style) {
        style = new DestructiveMenuStyle;
        style->setParent(&menu);
        menu.setStyle(style);
    }
    style->texts_.insert(action.text());
}

void DestructiveMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !texts_.contains(item->text)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem red(*item);
    const QColor destructive = viewcolors::destructive();
    if (!(item->state & State_Selected)) {
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            red.palette.setColor(role, destructive);
    }
    QProxyStyle::drawControl(element, &red, painter, widget);
}
