#include "shell/sidebar/ScanSettingsSection.h"

#include "shell/sidebar/SettingsEdit.h"
#include "workspace/state/ScannerController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace {

const QList<int> fallbackResolutions = {150, 200, 300, 400, 600};
constexpr int segmentPadding = 4; // on each side of a colour segment's title

// A pop-up holding every case of the enumeration, titled by its label, carrying the case.
template <typename E> QComboBox* enumPicker(const char* objectName) {
    auto* picker = new QComboBox;
    picker->setObjectName(QLatin1String(objectName));
    for (const E value : allCases<E>())
        picker->addItem(label(value), int(value));
    return picker;
}

template <typename E> void showCase(QComboBox& picker, E value) {
    picker.setCurrentIndex(picker.findData(int(value)));
}

template <typename E> E chosenCase(const QComboBox& picker, int row) {
    return E(picker.itemData(row).toInt());
}

} // namespace

ScanSettingsSection::ScanSettingsSection(AppState& state, QWidget* parent)
    : SidebarSection(tr("Scan Settings"), parent), state_(state) {
    source_ = enumPicker<ScanSource>("source");
    resolution_ = new QComboBox;
    resolution_->setObjectName(QStringLiteral("resolution"));
    size_ = enumPicker<PaperSize>("paperSize");
    duplex_ = new QCheckBox(tr("Both sides (duplex)"));
    duplex_->setObjectName(QStringLiteral("duplex"));
    enhance_ = enumPicker<EnhanceMode>("enhance");

    form()->addRow(tr("Source"), source_);
    form()->addRow(tr("Color"), colorRow());
    form()->addRow(tr("Resolution"), resolution_);
    form()->addRow(tr("Size"), size_);
    form()->addRow(duplex_);
    form()->addRow(tr("Enhance"), enhance_);
    wire();

    connect(&state_, &AppState::settingsChanged, this, &ScanSettingsSection::refresh);
    connect(&state_.scanner(), &ScannerController::capabilitiesChanged, this,
            &ScanSettingsSection::refresh);
    refresh();
}

QList<int> ScanSettingsSection::resolutionChoices(QList<int> offered, int current) {
    if (offered.isEmpty())
        offered = fallbackResolutions;
    if (offered.contains(current))
        return offered;
    offered.append(current);
    std::sort(offered.begin(), offered.end());
    return offered;
}

// Three segments side by side, one of them chosen.
QWidget* ScanSettingsSection::colorRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("colorMode"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    color_ = new QButtonGroup(row);
    color_->setExclusive(true);
    for (const ColorMode mode : allCases<ColorMode>()) {
        auto* segment = new QToolButton;
        segment->setText(sidebarStyle::literalTitle(label(mode)));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // As narrow as a desktop's segmented control, so the row fits the narrowest sidebar.
        segment->setMinimumWidth(segment->fontMetrics().horizontalAdvance(label(mode)) +
                                 2 * segmentPadding);
        color_->addButton(segment, int(mode));
        layout->addWidget(segment);
    }
    return row;
}

void ScanSettingsSection::wire() {
    connect(source_, &QComboBox::activated, this, [this](int row) {
        editSettings(state_,
                     [&](ScanSettings& s) { s.source = chosenCase<ScanSource>(*source_, row); });
    });
    connect(color_, &QButtonGroup::idClicked, this, [this](int id) {
        editSettings(state_, [&](ScanSettings& s) { s.colorMode = ColorMode(id); });
    });
    connect(resolution_, &QComboBox::activated, this, [this](int row) {
        editSettings(state_,
                     [&](ScanSettings& s) { s.resolution = resolution_->itemData(row).toInt(); });
    });
    connect(size_, &QComboBox::activated, this, [this](int row) {
        editSettings(state_,
                     [&](ScanSettings& s) { s.paperSize = chosenCase<PaperSize>(*size_, row); });
    });
    connect(duplex_, &QCheckBox::clicked, this,
            [this](bool on) { editSettings(state_, [&](ScanSettings& s) { s.duplex = on; }); });
    connect(enhance_, &QComboBox::activated, this, [this](int row) {
        editSettings(state_,
                     [&](ScanSettings& s) { s.enhance = chosenCase<EnhanceMode>(*enhance_, row); });
    });
}

void ScanSettingsSection::refresh() {
    const ScanSettings& settings = state_.settings();
    const ScannerCapabilities& capabilities = state_.scanner().capabilities();
    form()->setRowVisible(source_, capabilities.units.size() >= 2);
    form()->setRowVisible(duplex_, capabilities.supportsDuplex);
    const QSignalBlocker quietSource(source_), quietSize(size_), quietEnhance(enhance_),
        quietDuplex(duplex_);
    showCase(*source_, settings.source);
    if (QAbstractButton* segment = color_->button(int(settings.colorMode)))
        segment->setChecked(true);
    refreshResolutions();
    showCase(*size_, settings.paperSize);
    duplex_->setChecked(settings.duplex);
    showCase(*enhance_, settings.enhance);
}

// The list is rebuilt only when its choices changed, so an open pop-up stays as it is.
void ScanSettingsSection::refreshResolutions() {
    const int current = state_.settings().resolution;
    const QList<int> choices =
        resolutionChoices(state_.scanner().capabilities().resolutions, current);
    QList<int> shown;
    for (int row = 0; row < resolution_->count(); ++row)
        shown.append(resolution_->itemData(row).toInt());
    const QSignalBlocker quiet(resolution_);
    if (shown != choices) {
        resolution_->clear();
        for (const int dpi : choices)
            resolution_->addItem(QString::number(dpi) + QStringLiteral(" dpi"), dpi);
    }
    resolution_->setCurrentIndex(resolution_->findData(current));
}
