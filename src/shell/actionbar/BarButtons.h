#pragma once

#include <QPushButton>
#include <QToolButton>

// The action bar's buttons, measured as a desktop's compact bar buttons are: a small
// padding, the icon, a gap and the title, without the desktop style's minimum push-button
// width or its wider tool-button padding. The style still draws them (frame, focus,
// default-button look); an icon-only tool button keeps the style's own size.
//
// Thread: main thread.
namespace barButtons {

// The width of a bar button showing `icon`'s size and `title` in `button`'s font.
int widthFor(const QAbstractButton& button, const QString& title);

} // namespace barButtons

class BarPushButton final : public QPushButton {
    Q_OBJECT

public:
    BarPushButton(const QIcon& icon, const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};

class BarToolButton final : public QToolButton {
    Q_OBJECT

public:
    BarToolButton(const QIcon& icon, const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
