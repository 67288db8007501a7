#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own, except for the chevron of the menu bar's and
// the toolbar's overflow buttons, which is drawn rather than read from the style's PNG
// file. Reading that file makes Qt load every image-format plugin before the window can
// first show.
//
// Thread: main thread.
class ShellStyle final : public QProxyStyle {
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
