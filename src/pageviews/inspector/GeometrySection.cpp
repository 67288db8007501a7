#include "pageviews/inspector/GeometrySection.h"

#include "pageviews/inspector/EditSlider.h"
#include "pageviews/inspector/Inspection.h"
#include "pageviews/style/Symbols.h"
#include "pageviews/style/ViewColors.h"
#include "workspace/commands/EditCommands.h"
#include "workspace/state/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QPushButton* formButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The paper sizes the picker offers after "Natural", in their declaration order.
QList<PaperSize> paperChoices() {
    QList<PaperSize> sizes = allCases<PaperSize>();
    sizes.removeAll(PaperSize::automatic);
    return sizes;
}

} // namespace

GeometrySection::GeometrySection(AppState& state, QWidget* parent)
    : FormGroup(tr("Geometry"), parent), state_(state),
      straighten_(new EditSlider(state, tr("Straighten"), &PageEdits::straighten, -15, 15,
                                 "%.1f\u00b0", this)),
      autoEdges_(new QCheckBox(tr("Auto edge detection"), this)),
      crop_(formButton(tr("Crop\u2026"), this)), removeCrop_(formButton(tr("Remove Crop"), this)),
      reset_(formButton(tr("Reset All Edits"), this)) {
    rows().addWidget(makeRotateRow());
    rows().addWidget(straighten_);
    rows().addWidget(makePaperRow());
    autoEdges_->setFocusPolicy(Qt::NoFocus);
    rows().addWidget(autoEdges_);
    crop_->setIcon(symbols::icon(Symbol::crop, *crop_));
    rows().addWidget(crop_);
    rows().addWidget(removeCrop_);
    viewcolors::markDestructive(*reset_);
    rows().addWidget(reset_);

    // Every click switches, whatever the box shows; the page list then redraws the box.
    connect(autoEdges_, &QCheckBox::clicked, this, [this] { state_.toggleAutoCrop(); });
    connect(crop_, &QPushButton::clicked, this, [this] {
        const QList<QUuid> targets = state_.targetIDs();
        if (targets.isEmpty())
            return;
        state_.setEditingPageID(targets.first());
        state_.setCropMode(true);
    });
    connect(removeCrop_, &QPushButton::clicked, this, [this] {
        if (!state_.targetIDs().isEmpty())
            state_.setEdit([](PageEdits& edits) { edits.crop.reset(); });
    });
    connect(reset_, &QPushButton::clicked, this, [this] { state_.resetEdits(); });
}

QWidget* GeometrySection::makeRotateRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    rotateLeft_ = formButton(tr("Left"), row);
    rotateLeft_->setIcon(symbols::icon(Symbol::rotateLeft, *rotateLeft_));
    rotateRight_ = formButton(tr("Right"), row);
    rotateRight_->setIcon(symbols::icon(Symbol::rotateRight, *rotateRight_));
    layout->addWidget(rotateLeft_);
    layout->addWidget(rotateRight_);
    connect(rotateLeft_, &QPushButton::clicked, this, [this] { state_.rotate(-1); });
    connect(rotateRight_, &QPushButton::clicked, this, [this] { state_.rotate(1); });
    return row;
}

QWidget* GeometrySection::makePaperRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Page size"), row));
    paper_ = new QComboBox(row);
    paper_->setFocusPolicy(Qt::NoFocus);
    paper_->setToolTip(tr("Output the page at exactly this paper size"));
    paper_->addItem(tr("Natural"));
    for (const PaperSize size : paperChoices())
        paper_->addItem(label(size), rawValue(size));
    layout->addWidget(paper_, 1);
    connect(paper_, &QComboBox::activated, this, &GeometrySection::choosePaper);
    return row;
}

void GeometrySection::choosePaper(int index) {
    if (state_.targetIDs().isEmpty())
        return;
    const std::optional<PaperSize> paper =
        index <= 0 ? std::nullopt : std::optional(paperChoices().value(index - 1));
    state_.setEdit([paper](PageEdits& edits) { edits.paper = paper; });
}

void GeometrySection::present(const Inspection& inspection) {
    const ScanPage& page = *inspection.first;
    straighten_->present(page.edits);
    {
        const QSignalBlocker quiet(paper_);
        paper_->setCurrentIndex(
            page.edits.paper ? int(paperChoices().indexOf(*page.edits.paper)) + 1 : 0);
    }
    autoEdges_->setChecked(EditCommands::hasAutoEdges(page));
    const bool single = inspection.count() == 1;
    crop_->setText(page.edits.crop ? tr("Adjust Crop\u2026") : tr("Crop\u2026"));
    crop_->setVisible(single);
    removeCrop_->setVisible(single && page.edits.crop.has_value());
}
