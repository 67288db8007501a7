#pragma once

#include <climits>

#include <QFrame>

class AppState;
class ScannerInfoView;

// The popover frame of the scanner information: a pop-up window beside its anchor, on the
// anchor's trailing side and level with it (kept on the anchor's screen). A click outside
// closes it, as does Escape.
//
// Thread: main thread. `state` must outlive the popover.
class ScannerInfoPopover final : public QFrame {
    Q_OBJECT

public:
    explicit ScannerInfoPopover(AppState& state, QWidget* parent = nullptr);

    ScannerInfoView* view() const { return view_; }

    // Shows the popover at `anchor`, or moves it there when it is shown.
    void showAt(const QWidget& anchor);
    // Where the popover's top-left corner goes for an anchor at `anchor` (global
    // coordinates) on a screen with the available area `screen`: beside the anchor on its
    // trailing side, else on its leading side, level with it, inside the area and, where
    // it fits, below `keepBelow` (the bottom of the window's menu bar).
    static QPoint placement(const QRect& anchor, const QSize& size, const QRect& screen,
                            Qt::LayoutDirection direction, int keepBelow = INT_MIN);

Q_SIGNALS:
    // The popover was closed, by the user or by hiding it.
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ScannerInfoView* view_ = nullptr;
};
