#include "shell/sidebar/ScannerInfoPopover.h"

#include "shell/sidebar/ScannerInfoView.h"

#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int gap = 6;

} // namespace

ScannerInfoPopover::ScannerInfoPopover(AppState& state, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("scannerInfoPopover"));
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_WindowPropagation);
    view_ = new ScannerInfoView(state);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
}

QPoint ScannerInfoPopover::placement(const QRect& anchor, const QSize& size, const QRect& screen,
                                     Qt::LayoutDirection direction, int keepBelow) {
    const int after = anchor.right() + 1 + gap;
    const int before = anchor.left() - gap - size.width();
    const bool roomAfter = after + size.width() <= screen.right() + 1;
    const bool roomBefore = before >= screen.left();
    int x = direction == Qt::LeftToRight ? (roomAfter || !roomBefore ? after : before)
                                         : (roomBefore || !roomAfter ? before : after);
    // Level with the anchor, kept inside the area and off the menu bar where it fits.
    QRect area = screen;
    if (keepBelow > area.top() && area.bottom() + 1 - keepBelow >= size.height())
        area.setTop(keepBelow);
    int y = anchor.center().y() - size.height() / 2;
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return {x, y};
}

void ScannerInfoPopover::showAt(const QWidget& anchor) {
    view_->refresh();
    adjustSize();
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen* screen = anchor.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size() * 4);
    int keepBelow = INT_MIN;
    if (const QMenuBar* menuBar = anchor.window()->findChild<QMenuBar*>();
        menuBar && menuBar->isVisible())
        keepBelow = menuBar->mapToGlobal(QPoint(0, menuBar->height())).y();
    move(placement(global, size(), area, anchor.layoutDirection(), keepBelow));
    if (!isVisible())
        show();
}

void ScannerInfoPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    Q_EMIT closed();
}
