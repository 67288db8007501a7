#include "pageviews/editor/Filmstrip.h"

#include "pageviews/editor/FilmstripItem.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int sideSpace = 2;
constexpr int itemGap = 6;
constexpr int ringRoom = 2; // around each item for its ring
constexpr int revealMs = 150;

} // namespace

Filmstrip::Filmstrip(AppState& state, QWidget* parent)
    : QScrollArea(parent), state_(state), row_(new QWidget),
      scrollAnimation_(new QPropertyAnimation(horizontalScrollBar(), "value", this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(stripHeight);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    viewport()->setAutoFillBackground(false);
    row_->setAutoFillBackground(false);
    setWidget(row_);
    setWidgetResizable(false);
    scrollAnimation_->setDuration(revealMs);
    scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(&state.document(), &ScanDocument::pagesChanged, this, &Filmstrip::syncItems);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &Filmstrip::updateOnScreen);
    syncItems();
}

void Filmstrip::setCurrent(const QUuid& id) {
    if (id == current_)
        return;
    current_ = id;
    syncItems();
    centreCurrent(true);
}

void Filmstrip::syncItems() {
    const QList<ScanPage>& pages = state_.document().pages();
    QHash<QUuid, FilmstripItem*> kept;
    order_.clear();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        FilmstripItem* item = items_.take(pages[i].id);
        if (!item && !kept.contains(pages[i].id)) {
            item = new FilmstripItem(state_, row_);
            item->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
            connect(item, &PageImage::imageChanged, this, &Filmstrip::layoutItems);
            item->show();
        }
        if (!item)
            continue;
        item->setPage(pages[i], int(i) + 1, pages[i].id == current_);
        kept.insert(pages[i].id, item);
        order_.append(item);
    }
    for (FilmstripItem* gone : std::as_const(items_))
        gone->deleteLater();
    items_ = kept;
    layoutItems();
}

void Filmstrip::layoutItems() {
    const FilmstripItem* currentItem = items_.value(current_, nullptr);
    const int currentCentre = currentItem ? currentItem->geometry().center().x() : 0;
    const int top = (stripHeight - FilmstripItem::height) / 2;
    int x = sideSpace;
    for (FilmstripItem* item : std::as_const(order_)) {
        const int width = item->widthForHeight();
        item->setGeometry(x - ringRoom, top - ringRoom, width + 2 * ringRoom,
                          FilmstripItem::height + 2 * ringRoom);
        x += width + itemGap;
    }
    const int end = order_.isEmpty() ? 2 * sideSpace : x - itemGap + sideSpace;
    row_->resize(end, stripHeight);
    updateOnScreen();
    // A current page that became wider or narrower (a crop), or moved, stays centred.
    if (currentItem && currentItem->geometry().center().x() != currentCentre &&
        scrollAnimation_->state() != QAbstractAnimation::Running)
        centreCurrent(false);
}

void Filmstrip::updateOnScreen() {
    const QRect visible(QPoint(horizontalScrollBar()->value(), 0), viewport()->size());
    for (FilmstripItem* item : std::as_const(order_))
        item->setOnScreen(visible.intersects(item->geometry()));
}

void Filmstrip::centreCurrent(bool animated) {
    const FilmstripItem* item = items_.value(current_, nullptr);
    if (!item)
        return;
    QScrollBar* bar = horizontalScrollBar();
    const int target = std::clamp(item->geometry().center().x() - viewport()->width() / 2,
                                  bar->minimum(), bar->maximum());
    scrollAnimation_->stop();
    if (!animated || !isVisible()) {
        bar->setValue(target);
        return;
    }
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(target);
    scrollAnimation_->start();
}

void Filmstrip::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    layoutItems();
    centreCurrent(false);
}

// Without a scroll bar to drag, the ordinary wheel scrolls the strip sideways.
void Filmstrip::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int amount = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - amount * bar->singleStep() / 40);
    event->accept();
}
