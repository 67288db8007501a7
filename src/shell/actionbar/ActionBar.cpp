#include "shell/actionbar/ActionBar.h"

#include "pageviews/style/ViewColors.h"
#include "shell/actionbar/ActionBarTexts.h"
#include "shell/actionbar/BarButtons.h"
#include "shell/style/Icons.h"
#include "shell/style/Shortcuts.h"
#include "workspace/state/ScanDocument.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <cmath>

namespace {

constexpr int inset = 14;
constexpr int spacing = 10;
constexpr int minimumSpacer = 12;
constexpr int groupSpacing = 4; // between the slider and its two symbols
constexpr int sliderMinimum = 110;
constexpr int sliderMaximum = 320;

BarToolButton* barButton(const QString& title, ShellIcon icon, const QString& help) {
    auto* button = new BarToolButton(icons::icon(icon), title);
    button->setToolTip(help);
    return button;
}

// The callout text a little smaller than the body text.
QFont calloutFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 12.0 / 13.0);
    return font;
}

QLabel* photoSymbol(int size) {
    auto* label = new QLabel;
    label->setPixmap(icons::icon(ShellIcon::photo).pixmap(size, size, QIcon::Disabled));
    return label;
}

} // namespace

ActionBar::ActionBar(AppState& state, ShellActions actions, QWidget* parent)
    : QWidget(parent), state_(state), actions_(std::move(actions)) {
    buildControls();
    // The bar picks an arrangement for whatever width it gets; it never widens its column.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&state_, &AppState::documentChanged, this, &ActionBar::refresh);
    connect(&state_, &AppState::selectionChanged, this, &ActionBar::refresh);
    connect(&state_, &AppState::savedRevisionsChanged, this, &ActionBar::refresh);
    connect(&state_, &AppState::editingPageIDChanged, this, &ActionBar::refresh);
    connect(&state_, &AppState::thumbnailSizeChanged, this,
            [this] { slider_->setValue(int(std::lround(state_.thumbnailSize()))); });
    refresh();
}

void ActionBar::buildControls() {
    clearAll_ = new BarPushButton(icons::icon(ShellIcon::clearAll), tr("Clear All"));
    clearAll_->setToolTip(tr("Remove all pages"));
    viewcolors::markDestructive(*clearAll_);
    connect(clearAll_, &BarPushButton::clicked, this, [this] { state_.requestClearAll(); });

    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setForegroundRole(QPalette::PlaceholderText);
    summary_->setContentsMargins(4, 0, 0, 0);
    summary_->setFont(calloutFont(summary_->font()));
    // Never squeezed: fitSummary() shortens the text instead.
    summary_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(sliderMinimum, sliderMaximum);
    slider_->setFixedWidth(90);
    slider_->setToolTip(tr("Thumbnail size"));
    slider_->setValue(int(std::lround(state_.thumbnailSize())));
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { state_.setThumbnailSize(value); });
    thumbnails_ = new QWidget;
    auto* group = new QHBoxLayout(thumbnails_);
    group->setContentsMargins(0, 0, 8, 0);
    group->setSpacing(groupSpacing);
    group->addWidget(photoSymbol(12));
    group->addWidget(slider_);
    group->addWidget(photoSymbol(16));

    print_ = barButton(tr("Print"), ShellIcon::print,
                       shortcuts::helpWith(tr("Print"), shortcuts::print()));
    connect(print_, &BarToolButton::clicked, this, [this] {
        if (actions_.printPages)
            actions_.printPages();
    });
    share_ = barButton(tr("Share"), ShellIcon::share,
                       shortcuts::helpWith(tr("Share as PDF"), shortcuts::share()));
    connect(share_, &BarToolButton::clicked, this, [this] { state_.share(); });

    save_ = new BarPushButton(icons::icon(ShellIcon::save), QString());
    save_->setObjectName(QStringLiteral("save"));
    save_->setDefault(true);
    save_->setToolTip(shortcuts::helpWith(tr("Save"), shortcuts::save()));
    connect(save_, &BarPushButton::clicked, this, [this] { state_.setShowExport(true); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(spacing);
    row->addWidget(clearAll_);
    row->addWidget(summary_);
    row->addSpacing(minimumSpacer - spacing);
    row->addStretch(1);
    row->addWidget(thumbnails_);
    row->addWidget(print_);
    row->addWidget(share_);
    row->addWidget(save_);
}

void ActionBar::refresh() {
    const int pages = int(state_.document().pages().size());
    const int selected = int(state_.selection().size());
    summaryParts_ = actionBarTexts::countParts(pages, selected, state_.unsavedCount());
    summary_->setText(summaryParts_.join(actionBarTexts::separator()));
    save_->setText(actionBarTexts::saveTitle(selected, pages));
    arrange();
}

bool ActionBar::sliderOffered() const {
    return !state_.editingPageID().has_value();
}

// The summary label's width for `text` in its own font, margins included.
int ActionBar::textWidth(const QString& text) const {
    const QMargins margins = summary_->contentsMargins();
    const QFontMetrics metrics = summary_->fontMetrics();
    const int drawn = std::max(metrics.horizontalAdvance(text),
                               metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width());
    return drawn + margins.left() + margins.right();
}

int ActionBar::naturalWidth(Arrangement arrangement) const {
    return naturalWidth(arrangement, summaryParts_.join(actionBarTexts::separator()), save_->text(),
                        sliderOffered());
}

int ActionBar::typicalFullWidth() const {
    return naturalWidth(Arrangement::full, actionBarTexts::countText(6, 2, 4),
                        actionBarTexts::saveTitle(2, 6), true);
}

int ActionBar::naturalWidth(Arrangement arrangement, const QString& summary,
                            const QString& saveTitle, bool slider) const {
    const auto buttonWidth = [arrangement](BarToolButton* button) {
        const Qt::ToolButtonStyle before = button->toolButtonStyle();
        button->setToolButtonStyle(arrangement == Arrangement::compact
                                       ? Qt::ToolButtonIconOnly
                                       : Qt::ToolButtonTextBesideIcon);
        const int width = button->sizeHint().width();
        button->setToolButtonStyle(before);
        return width;
    };
    // The row's gaps: 10 after "Clear All", at least 12 after the summary (the spacer),
    // then 10 between the print, share and save buttons.
    int width = 2 * inset + clearAll_->sizeHint().width() + spacing + textWidth(summary) +
                minimumSpacer + buttonWidth(print_) + spacing + buttonWidth(share_) + spacing +
                barButtons::widthFor(*save_, saveTitle);
    if (arrangement == Arrangement::full && slider)
        width += thumbnails_->sizeHint().width() + spacing;
    return width;
}

ActionBar::Arrangement ActionBar::arrangementFor(int width) const {
    for (Arrangement candidate : {Arrangement::full, Arrangement::noSlider}) {
        if (naturalWidth(candidate) <= width)
            return candidate;
    }
    return Arrangement::compact;
}

void ActionBar::arrange() {
    arrangement_ = arrangementFor(width());
    thumbnails_->setVisible(arrangement_ == Arrangement::full && sliderOffered());
    const Qt::ToolButtonStyle style = arrangement_ == Arrangement::compact
                                          ? Qt::ToolButtonIconOnly
                                          : Qt::ToolButtonTextBesideIcon;
    print_->setToolButtonStyle(style);
    share_->setToolButtonStyle(style);
    fitSummary();
}

// The whole summary when the arrangement has room for it; else as many of its leading
// parts as fit (at least the page count), the whole text then in the tooltip.
void ActionBar::fitSummary() {
    const QString whole = summaryParts_.join(actionBarTexts::separator());
    const int room = width() - (naturalWidth(arrangement_) - textWidth(whole));
    qsizetype kept = summaryParts_.size();
    while (kept > 1 &&
           textWidth(summaryParts_.first(kept).join(actionBarTexts::separator())) > room)
        --kept;
    const QString shown = summaryParts_.first(kept).join(actionBarTexts::separator());
    summary_->setText(shown);
    summary_->setToolTip(shown == whole ? QString() : whole);
    summary_->setFixedWidth(textWidth(shown));
}

void ActionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}
