#pragma once

#include <QColor>

class QAbstractButton;
class QPalette;
class QWidget;

// The colours the page views share, taken from the widget's palette so they follow the
// desktop's light or dark scheme.
namespace viewcolors {

// The grey under the pages of the grid, the editor and the crop editor.
QColor underPage(const QPalette& palette);
// Selection rings, the current filmstrip item, the crop frame.
QColor accent(const QPalette& palette);
// Dimmed label text.
QColor secondaryLabel(const QPalette& palette);
// Makes `label`'s text the dimmed label text.
void dimText(QWidget& label);
// The red of a control or menu item that destroys something.
QColor destructive();
// Draws `button`'s title in the destructive red and marks it with the property
// "destructive", as every button that deletes or discards does.
void markDestructive(QAbstractButton& button);
// The faint fill of a page that is still rendering.
QColor faintFill(const QPalette& palette);

} // namespace viewcolors
