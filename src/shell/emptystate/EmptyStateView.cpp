#include "shell/emptystate/EmptyStateView.h"

#include "acquisition/phone/ContinuityCameraAnchor.h"
#include "acquisition/phone/ContinuityCameraHost.h"
#include "shell/style/Icons.h"
#include "workspace/state/ScannerController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int hintWidth = 380;

QPushButton* largeButton(const QString& title, ShellIcon icon) {
    auto* button = new QPushButton(icons::icon(icon), title);
    button->setIconSize(QSize(20, 20));
    button->setMinimumHeight(34);
    return button;
}

} // namespace

EmptyStateView::EmptyStateView(AppState& state, ShellActions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)) {
    auto* symbol = new QLabel;
    symbol->setPixmap(icons::icon(ShellIcon::documentScan).pixmap(64, 64, QIcon::Disabled));
    symbol->setAlignment(Qt::AlignCenter);

    auto* title = new QLabel(tr("No pages yet"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    hint_ = new QLabel;
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hint_->setForegroundRole(QPalette::PlaceholderText);

    scan_ = largeButton(tr("Scan"), ShellIcon::scanner);
    scan_->setDefault(true);
    phone_ = largeButton(tr("Use iPhone…"), ShellIcon::phone);
    import_ = largeButton(tr("Import…"), ShellIcon::folder);
    connect(scan_, &QPushButton::clicked, this, [this] { state_.scanner().scan(); });
    connect(phone_, &QPushButton::clicked, this, [this] {
        if (actions_.scanWithPhone)
            actions_.scanWithPhone(AppState::PhonePlace::center);
    });
    connect(import_, &QPushButton::clicked, this, [this] { state_.importWithPanel(); });
    // The phone's capture menu opens at this button while the empty state is shown.
    ContinuityCameraHost(state_, AppState::PhonePlace::center).makeView(*phone_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(scan_);
    buttons->addWidget(phone_);
    buttons->addWidget(import_);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(18);
    column->addStretch(1);
    column->addWidget(symbol);
    column->addWidget(title);
    // Centred between stretches rather than by alignment, so the wrapped text gets the
    // height it needs at its width.
    auto* hintRow = new QHBoxLayout;
    hintRow->addStretch(1);
    hintRow->addWidget(hint_, 100);
    hintRow->addStretch(1);
    column->addLayout(hintRow);
    column->addLayout(buttons);
    column->addStretch(1);

    connect(&CaptureServiceWatch::shared(), &CaptureServiceWatch::changed, this,
            &EmptyStateView::refresh);
    connect(&state_.scanner(), &ScannerController::selectedChanged, this, &EmptyStateView::refresh);
    connect(&state_.scanner(), &ScannerController::phaseChanged, this, &EmptyStateView::refresh);
    refresh();
}

QString EmptyStateView::scannerHint() {
    return tr("Insert a sheet to scan it automatically, or press Scan (Ctrl+R). Use your iPhone "
              "to photograph documents, or drop images and PDFs here.");
}

QString EmptyStateView::scannerHintWithoutPhone() {
    return tr("Insert a sheet to scan it automatically, or press Scan (Ctrl+R). Drop images and "
              "PDFs here.");
}

QString EmptyStateView::noScannerHint() {
    return tr("Connect or turn on your scanner, or drop images and PDFs here.");
}

void EmptyStateView::refresh() {
    const ScannerController& scanner = state_.scanner();
    const bool selected = scanner.selected().has_value();
    // Phone capture is offered only while a capture service is plugged in.
    const bool phone = ContinuityCameraAnchor::hasCaptureService();
    const QString hint = !selected ? noScannerHint()
                         : phone   ? scannerHint()
                                   : scannerHintWithoutPhone();
    if (hint != hint_->text()) {
        hint_->setText(hint);
        hint_->setMaximumWidth(balancedWidth(hint_->fontMetrics(), hint, hintWidth));
    }
    phone_->setHidden(!phone);
    scan_->setEnabled(selected && !scanner.isScanning());
}

// Lines filled evenly: the narrowest width up to `maximum` at which `text` wraps onto no
// more lines than at `maximum`, so that no word is left alone on the last line.
int EmptyStateView::balancedWidth(const QFontMetrics& metrics, const QString& text, int maximum) {
    const auto height = [&](int width) {
        return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    };
    const int lines = height(maximum);
    int narrow = 1;
    int wide = maximum;
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        if (height(middle) > lines)
            narrow = middle + 1;
        else
            wide = middle;
    }
    return std::min(maximum, wide + 2); // a little room for the label's own layout
}
