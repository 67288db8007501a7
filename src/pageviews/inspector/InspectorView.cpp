#include "pageviews/inspector/InspectorView.h"

#include "pageviews/inspector/EnhanceSection.h"
#include "pageviews/inspector/GeometrySection.h"
#include "pageviews/inspector/Inspection.h"
#include "pageviews/inspector/TextSection.h"
#include "pageviews/style/Symbols.h"
#include "pageviews/style/ViewColors.h"
#include "workspace/state/AppState.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int hintSymbolSize = 34;

// The hint's large pointer symbol, in a faint colour.
class HintSymbol final : public QWidget {
public:
    explicit HintSymbol(QWidget* parent) : QWidget(parent) {
        setFixedSize(hintSymbolSize, hintSymbolSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor tertiary = palette().color(QPalette::WindowText);
        tertiary.setAlphaF(0.3);
        symbols::paint(painter, Symbol::pointerClick, QRectF(rect()), tertiary);
    }
};

} // namespace

InspectorView::InspectorView(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), stack_(new QStackedLayout(this)) {
    empty_ = makeEmptyState();
    stack_->addWidget(empty_);
    connect(&state, &AppState::selectionChanged, this, &InspectorView::refresh);
    connect(&state, &AppState::editingPageIDChanged, this, &InspectorView::refresh);
    connect(&state, &AppState::documentChanged, this, &InspectorView::refresh);
    refresh();
}

InspectorView::~InspectorView() = default;

QWidget* InspectorView::makeEmptyState() {
    auto* hint = new QWidget(this);
    auto* layout = new QVBoxLayout(hint);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(new HintSymbol(hint), 0, Qt::AlignHCenter);
    auto* text =
        new QLabel(tr("Click a page to open it.\nCtrl-click or arrow keys to select."), hint);
    text->setAlignment(Qt::AlignCenter);
    QPalette dimmed = text->palette();
    dimmed.setColor(QPalette::WindowText, viewcolors::secondaryLabel(palette()));
    text->setPalette(dimmed);
    layout->addWidget(text);
    layout->addStretch(1);
    return hint;
}

const InspectorView::Form& InspectorView::form() {
    if (form_.scroll)
        return form_;
    Form& f = form_;
    f.scroll = new QScrollArea(this);
    f.scroll->setFrameShape(QFrame::NoFrame);
    f.scroll->setWidgetResizable(true);
    f.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(f.scroll);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);
    f.pageGroup = new FormGroup(inspectortexts::header(1), page);
    f.pageGroup->rows().addWidget(labelledValue(tr("Size"), f.size, f.pageGroup));
    f.pageGroup->rows().addWidget(labelledValue(tr("Source"), f.source, f.pageGroup));
    f.enhance = new EnhanceSection(state_, page);
    f.geometry = new GeometrySection(state_, page);
    f.text = new TextSection(state_, page);
    for (QWidget* section : {static_cast<QWidget*>(f.pageGroup), static_cast<QWidget*>(f.enhance),
                             static_cast<QWidget*>(f.geometry), static_cast<QWidget*>(f.text)})
        layout->addWidget(section);
    layout->addStretch(1);
    f.scroll->setWidget(page);
    stack_->addWidget(f.scroll);
    stack_->setCurrentWidget(empty_);
    return form_;
}

bool InspectorView::showsEmptyState() const {
    return stack_->currentWidget() == empty_;
}

void InspectorView::refresh() {
    const Inspection inspection = Inspection::of(state_);
    if (!inspection.first) {
        stack_->setCurrentWidget(empty_);
        return;
    }
    const Form& f = form();
    stack_->setCurrentWidget(f.scroll);
    const ScanPage& page = *inspection.first;
    f.pageGroup->setHeader(inspectortexts::header(inspection.count()));
    f.size->setText(inspectortexts::breakingAtParts(inspectortexts::sizeText(page)));
    f.source->setText(page.origin);
    f.enhance->present(inspection);
    f.geometry->present(inspection);
    f.text->setVisible(inspection.count() == 1);
    if (inspection.count() == 1)
        f.text->present(inspection);
}
