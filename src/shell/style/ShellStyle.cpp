#include "shell/style/ShellStyle.h"

#include "pageviews/style/Symbols.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

QIcon ShellStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                               const QWidget* widget) const {
    if (standardIcon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const QPalette palette = widget   ? widget->palette()
                             : option ? option->palette
                                      : QGuiApplication::palette();
    return symbols::icon(Symbol::chevronRight, palette.color(QPalette::ButtonText));
}
