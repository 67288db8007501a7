#include "pageviews/editor/PageEditorView.h"

#include "pageviews/crop/CropEditor.h"
#include "pageviews/editor/EditorZoom.h"
#include "pageviews/editor/Filmstrip.h"
#include "pageviews/style/Symbols.h"
#include "pageviews/zoom/ZoomedPageImage.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int percentWidth = 44;

QToolButton* barButton(QWidget* parent, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

PageEditorView::PageEditorView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), content_(new QWidget(this)),
      pageArea_(new QStackedWidget(content_)), pageView_(new ZoomedPageImage(pageArea_)),
      cropEditor_(new CropEditor(state, pageArea_)), zoom_(editorzoom::initialFromEnvironment()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(content_);
    pageArea_->addWidget(pageView_);
    pageArea_->addWidget(cropEditor_);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pageArea_, 1);
    layout->addWidget(divider(content_));
    layout->addWidget(makeBar());

    connect(pageView_, &ZoomedPageImage::zoomChanged, this, &PageEditorView::setZoom);
    connect(&state.document(), &ScanDocument::pagesChanged, this, &PageEditorView::refresh);
    connect(&state, &AppState::editingPageIDChanged, this, &PageEditorView::refresh);
    connect(&state, &AppState::cropModeChanged, this, &PageEditorView::refresh);
    setZoom(zoom_);
    refresh();
}

PageEditorView::~PageEditorView() = default;

QWidget* PageEditorView::makeBar() {
    auto* bar = new QWidget(content_);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    previous_ = barButton(bar, tr("Previous page (←)"));
    previous_->setIcon(symbols::icon(Symbol::chevronLeft, *previous_));
    filmstrip_ = new Filmstrip(state_, bar);
    next_ = barButton(bar, tr("Next page (→)"));
    next_->setIcon(symbols::icon(Symbol::chevronRight, *next_));
    row->addWidget(previous_);
    row->addWidget(filmstrip_, 1);
    row->addWidget(next_);
    row->addSpacing(8);
    row->addWidget(makeZoomControls(bar));
    connect(previous_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { step(1); });
    return bar;
}

QWidget* PageEditorView::makeZoomControls(QWidget* parent) {
    zoomControls_ = new QWidget(parent);
    auto* row = new QHBoxLayout(zoomControls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    zoomOut_ = barButton(zoomControls_, tr("Zoom out (Ctrl+−)"));
    zoomOut_->setIcon(symbols::icon(Symbol::zoomOut, *zoomOut_));
    percent_ = new QLabel(zoomControls_);
    percent_->setFixedWidth(percentWidth);
    percent_->setAlignment(Qt::AlignCenter);
    zoomIn_ = barButton(zoomControls_, tr("Zoom in (Ctrl++)"));
    zoomIn_->setIcon(symbols::icon(Symbol::zoomIn, *zoomIn_));
    fit_ = barButton(zoomControls_, tr("Zoom to fit (Ctrl+0)"));
    fit_->setText(tr("Fit"));
    for (QWidget* control : {static_cast<QWidget*>(zoomOut_), static_cast<QWidget*>(percent_),
                             static_cast<QWidget*>(zoomIn_), static_cast<QWidget*>(fit_)})
        row->addWidget(control);
    connect(zoomOut_, &QToolButton::clicked, this,
            [this] { setZoom(editorzoom::zoomedOut(zoom_)); });
    connect(zoomIn_, &QToolButton::clicked, this, [this] { setZoom(editorzoom::zoomedIn(zoom_)); });
    connect(fit_, &QToolButton::clicked, this, [this] { setZoom(1); });
    // The keys act at once on every press (a button's own shortcut would animate a click
    // and swallow a second press that comes during it); hidden with the controls in the
    // crop mode, they do nothing there.
    const auto key = [this](QKeyCombination combination, QToolButton* button) {
        auto* shortcut = new QShortcut(QKeySequence(combination), zoomControls_);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    };
    key(Qt::CTRL | Qt::Key_Minus, zoomOut_);
    key(Qt::CTRL | Qt::Key_Equal, zoomIn_);
    key(Qt::CTRL | Qt::Key_0, fit_);
    return zoomControls_;
}

void PageEditorView::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, editorzoom::minimum, editorzoom::maximum);
    percent_->setText(editorzoom::percent(zoom_));
    pageView_->setZoom(zoom_);
}

int PageEditorView::index() const {
    const QList<ScanPage>& pages = state_.document().pages();
    for (qsizetype i = 0; i < pages.size(); ++i)
        if (state_.editingPageID() == pages[i].id)
            return int(i);
    return 0;
}

void PageEditorView::step(int offset) {
    const QList<ScanPage>& pages = state_.document().pages();
    const int target = index() + offset;
    if (target < 0 || target >= pages.size())
        return;
    const QUuid id = pages[target].id;
    state_.setCropMode(false);
    state_.setEditingPageID(id);
    state_.setSelection({id});
}

// Shows the editing page in the page view or, in the crop mode, the crop editor, which
// starts from the page's crop whenever the crop mode begins or another page is cropped.
void PageEditorView::refresh() {
    const std::optional<ScanPage> page = state_.document().page(state_.editingPageID());
    content_->setVisible(page.has_value());
    if (!page) {
        shownPage_.reset();
        cropping_ = false;
        entered_ = false;
        return;
    }
    if (!entered_) {
        entered_ = true;
        setZoom(editorzoom::initialFromEnvironment());
    }
    const bool crop = state_.cropMode();
    if (crop && (!cropping_ || shownPage_ != page->id))
        cropEditor_->begin(*page);
    else if (crop)
        cropEditor_->setPage(*page);
    cropping_ = crop;
    shownPage_ = page->id;
    pageView_->setPage(*page);
    pageArea_->setCurrentWidget(crop ? static_cast<QWidget*>(cropEditor_) : pageView_);
    zoomControls_->setVisible(!crop);
    const int at = index();
    previous_->setEnabled(at > 0);
    next_->setEnabled(at < state_.document().pages().size() - 1);
    filmstrip_->setCurrent(page->id);
}

void PageEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Coming back later starts again from the initial zoom.
void PageEditorView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        entered_ = false;
}
