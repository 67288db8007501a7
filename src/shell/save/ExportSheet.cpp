#include "shell/save/ExportSheet.h"

#include "engine/naming/NameTemplate.h"
#include "pageviews/inspector/FormGroup.h"
#include "pageviews/style/ViewColors.h"
#include "shell/save/AfterSavingSection.h"
#include "shell/save/FileNameValidator.h"
#include "shell/save/FormRows.h"
#include "shell/save/FormatSection.h"
#include "shell/save/SuggestButton.h"
#include "workspace/background/ContextContinuation.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int edge = 20;

bool isHorizontalSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QLabel* title(QWidget* parent) {
    auto* label = new QLabel(ExportSheet::tr("Save Scan"), parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setContentsMargins(edge, edge, edge, 0);
    // The sheet takes its content's size; the title row sets its width.
    label->setFixedWidth(ExportSheet::sheetWidth);
    return label;
}

} // namespace

ExportSheet::ExportSheet(AppState& state, QWidget* parent, Services services)
    : QDialog(parent), state_(state), services_(std::move(services)) {
    if (!services_.suggest)
        services_.suggest = [this](const QList<ScanPage>& pages) {
            return state_.suggestedName(pages);
        };
    if (!services_.save)
        services_.save = [this](const QString& name, const QString& password, bool selected) {
            state_.exportPages(name, password, selected);
        };
    setObjectName(QStringLiteral("saveSheet"));
    setWindowTitle(tr("Save Scan"));
    setWindowModality(Qt::WindowModal);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(edge, 12, edge, 0);
    form->setSpacing(14);
    form->addWidget(nameSection());
    format_ = new FormatSection(state_, this);
    afterSaving_ = new AfterSavingSection(state_, this);
    form->addWidget(format_);
    form->addWidget(afterSaving_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(title(this));
    column->addLayout(form);
    column->addWidget(footer());

    connect(format_, &FormatSection::selectedOnlyChanged, this, &ExportSheet::refreshPageCount);
    connect(&state_, &AppState::documentChanged, this, &ExportSheet::refreshPageCount);
    connect(&state_, &AppState::selectionChanged, this, &ExportSheet::refreshPageCount);
    connect(this, &QDialog::finished, &state_, [&state] { state.setShowExport(false); });
    refreshPageCount();
}

QWidget* ExportSheet::nameSection() {
    auto* group = new FormGroup(QString(), this);
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("fileName"));
    name_->setValidator(new FileNameValidator(name_));
    suggest_ = new SuggestButton;
    connect(suggest_, &SuggestButton::clicked, this, &ExportSheet::suggest);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(suggest_);
    group->rows().addWidget(formRows::labelled(tr("File name"), nameRow));
    folder_ = new FolderRow(state_);
    if (services_.chooseFolder)
        folder_->setChooser(services_.chooseFolder);
    group->rows().addWidget(formRows::labelled(tr("Folder"), folder_));
    return group;
}

QWidget* ExportSheet::footer() {
    auto* bar = new QWidget(this);
    pageCount_ = new QLabel(bar);
    pageCount_->setObjectName(QStringLiteral("pageCount"));
    viewcolors::dimText(*pageCount_);
    cancel_ = new QPushButton(tr("Cancel"), bar);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    save_ = new QPushButton(tr("Save"), bar);
    save_->setDefault(true);
    QPalette prominent = save_->palette(); // filled with the accent colour
    prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
    prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
    save_->setPalette(prominent);
    connect(save_, &QPushButton::clicked, this, &ExportSheet::save);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(edge, edge, edge, edge);
    row->addWidget(pageCount_);
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(save_);
    return bar;
}

QString ExportSheet::defaultTemplate() {
    return QStringLiteral("Scan {date} {time}");
}

QString ExportSheet::finalName(const QString& typed, const QDateTime& now, int pageCount) {
    const QString trimmed = trimmedSpacesAndTabs(typed);
    return SmartNamer::expand(trimmed.isEmpty() ? defaultTemplate() : trimmed, std::nullopt,
                              std::nullopt, std::nullopt, now, pageCount);
}

bool ExportSheet::suggesting() const {
    return suggest_->busy();
}

bool ExportSheet::selectedOnly() const {
    return format_->selectedOnly();
}

QList<ScanPage> ExportSheet::outputPages() const {
    return state_.pagesForExport(selectedOnly());
}

void ExportSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        opening();
    }
}

void ExportSheet::opening() {
    const int selected = FormatSection::selectedCount(state_);
    if (selected >= 2)
        format_->setSelectedOnly(selected < state_.document().pages().size());
    name_->setText(
        finalName(defaultTemplate(), QDateTime::currentDateTime(), int(outputPages().size())));
    if (state_.exportOptions().useSmartNames)
        suggest();
}

void ExportSheet::suggest() {
    suggest_->setBusy(true);
    const QString startedFrom = name_->text();
    background::thenOn(this, services_.suggest(outputPages()),
                       [this, startedFrom](const QString& suggestion) {
                           if (name_->text() == startedFrom)
                               name_->setText(suggestion);
                           suggest_->setBusy(false);
                       });
}

void ExportSheet::save() {
    const QString name =
        finalName(name_->text(), QDateTime::currentDateTime(), int(outputPages().size()));
    const QString password = format_->password();
    const bool selected = selectedOnly();
    accept();
    services_.save(name, password, selected);
}

void ExportSheet::refreshPageCount() {
    pageCount_->setText(texts::pageCount(int(outputPages().size())));
}
