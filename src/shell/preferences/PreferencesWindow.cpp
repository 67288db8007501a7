#include "shell/preferences/PreferencesWindow.h"

#include "engine/naming/NameTemplate.h"
#include "shell/app/AppIdentity.h"
#include "shell/style/Icons.h"
#include "workspace/keys/KeyInput.h"
#include "workspace/state/AppState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* secondaryText(const QString& text, double scale = 1.0) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

std::optional<QString> chooseWithPanel(QWidget* parent, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

QString expandedPath(const QString& path) {
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

PreferencesWindow::PreferencesWindow(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setWindowTitle(tr("Preferences"));
    setObjectName(QStringLiteral("preferencesWindow"));
    setWindowIcon(icons::applicationIcon());
    // The page keys of the workspace leave this window alone.
    setProperty(KeyInput::settingsWindowProperty, true);
    chooseFolder_ = [this](const QString& start) { return chooseWithPanel(this, start); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(namingSection());
    column->addWidget(folderSection());
    column->addWidget(versionSection());
    column->addWidget(privacySection());
    column->addStretch(1);
    setFixedSize(contentSize);

    connect(&state_, &AppState::exportOptionsChanged, this, &PreferencesWindow::refresh);
    refresh();
}

QWidget* PreferencesWindow::namingSection() {
    auto* box = new QGroupBox(tr("File Naming"));
    auto* form = new QFormLayout(box);
    template_ = new QLineEdit;
    template_->setObjectName(QStringLiteral("nameTemplate"));
    connect(template_, &QLineEdit::textEdited, this, [this](const QString& text) {
        ExportOptions options = state_.exportOptions();
        options.nameTemplate = text;
        state_.setExportOptions(options);
    });
    form->addRow(tr("Name template"), template_);
    form->addRow(secondaryText(
        tr("Tokens: {company} {docdate} {ref} {date} {time} {pages}. {company}, {docdate} "
           "(invoice date) and {ref} (invoice/receipt number) are read from the page. Text in "
           "brackets around a token, like (#{ref}) or (Receipt {ref}), is left out when nothing "
           "is found."),
        0.85));
    smartNames_ = new QCheckBox(tr("Suggest names from document contents"));
    connect(smartNames_, &QCheckBox::toggled, this, [this](bool on) {
        ExportOptions options = state_.exportOptions();
        options.useSmartNames = on;
        state_.setExportOptions(options);
    });
    form->addRow(smartNames_);
    example_ = new QLabel;
    example_->setObjectName(QStringLiteral("example"));
    example_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Example"), example_);
    return box;
}

QWidget* PreferencesWindow::folderSection() {
    auto* box = new QGroupBox(tr("Default Save Location"));
    auto* form = new QFormLayout(box);
    folder_ = new QLabel;
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setForegroundRole(QPalette::PlaceholderText);
    folder_->setMinimumWidth(1);
    folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choose = new QPushButton(tr("Choose…"));
    connect(choose, &QPushButton::clicked, this, &PreferencesWindow::chooseFolder);
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(choose);
    form->addRow(tr("Folder"), row);
    return box;
}

QWidget* PreferencesWindow::versionSection() {
    auto* box = new QGroupBox;
    auto* form = new QFormLayout(box);
    auto* version =
        new QLabel(versionText(nonEmpty(appIdentity::version()), nonEmpty(appIdentity::build())));
    version->setObjectName(QStringLiteral("version"));
    form->addRow(tr("Version"), version);
    return box;
}

QWidget* PreferencesWindow::privacySection() {
    auto* box = new QGroupBox(tr("Privacy"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(secondaryText(tr("Paperloom does all processing \u2014 including text "
                                       "recognition \u2014 on this computer. It sends no usage "
                                       "data anywhere.")));
    return box;
}

QString PreferencesWindow::exampleName(const QString& nameTemplate, const QDateTime& now) {
    const QDateTime documentDate(QDate(2026, 10, 28), QTime(12, 0), Qt::LocalTime);
    return SmartNamer::expand(nameTemplate, QStringLiteral("Capital Vision Care"), documentDate,
                              QStringLiteral("5010346S"), now, 2);
}

QString PreferencesWindow::versionText(const std::optional<QString>& version,
                                       const std::optional<QString>& build) {
    // As the About window shows it: the build part only when the build knows its number.
    QString text = QStringLiteral("Paperloom ") + version.value_or(QStringLiteral("dev"));
    if (build)
        text += QStringLiteral(" (build ") + *build + QLatin1Char(')');
    return text;
}

QString PreferencesWindow::abbreviatedPath(const QString& path) {
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

void PreferencesWindow::chooseFolder() {
    if (!chooseFolder_)
        return;
    const std::optional<QString> folder =
        chooseFolder_(expandedPath(state_.exportOptions().folderPath));
    if (!folder)
        return;
    ExportOptions options = state_.exportOptions();
    options.folderPath = QDir::cleanPath(*folder);
    state_.setExportOptions(options);
}

void PreferencesWindow::refresh() {
    const ExportOptions& options = state_.exportOptions();
    if (template_->text() != options.nameTemplate)
        template_->setText(options.nameTemplate);
    const QSignalBlocker quiet(smartNames_);
    smartNames_->setChecked(options.useSmartNames);
    example_->setText(exampleName(options.nameTemplate, QDateTime::currentDateTime()));
    const QString folder = abbreviatedPath(expandedPath(options.folderPath));
    folder_->setText(fontMetrics().elidedText(folder, Qt::ElideMiddle, 330));
    folder_->setToolTip(folder);
}

void PreferencesWindow::present() {
    refresh();
    show();
    raise();
    activateWindow();
}

void PreferencesWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    Q_EMIT closed();
}
