#include "workspace/state/AppState.h"

#include "workspace/automation/AutomationHooks.h"
#include "workspace/ingest/PageIngest.h"
#include "workspace/ingest/ScanIntake.h"
#include "workspace/keys/KeyMonitor.h"
#include "workspace/recognition/RecognitionQueue.h"
#include "workspace/recognition/VisionWarmUp.h"
#include "workspace/services/DesktopServices.h"
#include "workspace/services/Scheduler.h"
#include "workspace/state/ScanDocument.h"
#include "workspace/state/ScannerController.h"
#include "workspace/state/SettingsStore.h"
#include "workspace/state/Texts.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QWindow>

#include <stdexcept>

AppState::AppState(Dependencies dependencies, QObject* parent)
    : QObject(parent), document_(std::make_unique<ScanDocument>()),
      scheduler_(std::move(dependencies.scheduler)), scanner_(std::move(dependencies.scanner)),
      imaging_(std::move(dependencies.imaging)), output_(std::move(dependencies.output)),
      automation_(std::make_unique<AutomationHooks>(*this)),
      warmUp_(std::make_unique<VisionWarmUp>(std::move(dependencies.recognition))) {
    if (!scanner_)
        throw std::invalid_argument("AppState needs a scanner controller");
    if (!scheduler_)
        scheduler_ = std::make_unique<TimerScheduler>();
    if (!output_.desktop)
        output_.desktop = std::make_shared<SystemDesktopServices>();
    recognition_ = std::make_unique<RecognitionQueue>(*this, imaging_, warmUp_->recognition());
    pageIngest_ = std::make_unique<PageIngest>(*this, imaging_, *warmUp_);
    intake_ = std::make_unique<ScanIntake>(*this, imaging_, std::move(dependencies.sleeper));

    // The order matters: the scanner may ask for the settings as soon as it is wired.
    loadPersistedValues();
    upgradeNameTemplate();
    if (!dependencies.warmUpOnRequest)
        warmUpVision();
    wireScanner();
    scanner_->start();
    installKeyMonitor();
    forwardDocumentChanges();
    automation_->printPages = [this] { printPages(); };
    // The automation hooks are read last: the import hook adds its files at once.
    automation_->read(QProcessEnvironment::systemEnvironment());
}

AppState::~AppState() {
    keyMonitor_.reset(); // no key reaches a half-destroyed state
    // The controller goes first, while everything its callbacks could reach still exists.
    scanner_.reset();
    // Then the pipeline: queued work is dropped and gives its busy counts back.
    intake_.reset();
    pageIngest_.reset();
    recognition_.reset();
    warmUp_.reset();
}

// Persisted values -------------------------------------------------------------------------

void AppState::loadPersistedValues() {
    settings_ = SettingsStore::loadSettings().value_or(ScanSettings());
    profiles_ = SettingsStore::loadProfiles().value_or(ScanProfile::builtIns());
    exportOptions_ = SettingsStore::loadExportOptions().value_or(ExportOptions());
}

void AppState::upgradeNameTemplate() {
    const QString& current = exportOptions_.nameTemplate;
    if (current != QLatin1String("{docdate} {title}") &&
        current != QLatin1String("{docdate} {company} {ref}"))
        return;
    exportOptions_.nameTemplate = QStringLiteral("{docdate} {company} ({ref})");
    SettingsStore::save(exportOptions_);
}

template <typename T>
void AppState::assignStored(T& field, const T& value, void (AppState::*changed)()) {
    const bool differs = !(field == value);
    field = value;
    SettingsStore::save(field); // every assignment stores, changed or not
    if (differs)
        Q_EMIT(this->*changed)();
}

void AppState::setSettings(const ScanSettings& settings) {
    assignStored(settings_, settings, &AppState::settingsChanged);
}

void AppState::setProfiles(const QList<ScanProfile>& profiles) {
    assignStored(profiles_, profiles, &AppState::profilesChanged);
}

void AppState::setExportOptions(const ExportOptions& options) {
    assignStored(exportOptions_, options, &AppState::exportOptionsChanged);
}

// Profiles ---------------------------------------------------------------------------------

void AppState::applyProfile(const ScanProfile& profile) {
    ScanSettings chosen = profile.settings;
    chosen.scannerButtonStartsScan = settings_.scannerButtonStartsScan;
    setSettings(chosen);
}

namespace {

// Spaces and tabs off both ends; line breaks stay.
QString trimBlanks(const QString& text) {
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void AppState::saveProfile(const QString& name) {
    const QString trimmed = trimBlanks(name);
    if (trimmed.isEmpty())
        return;
    QList<ScanProfile> updated = profiles_;
    const auto same = std::find_if(updated.begin(), updated.end(),
                                   [&](const ScanProfile& p) { return p.name == trimmed; });
    if (same != updated.end())
        same->settings = settings_;
    else
        updated.append(ScanProfile{QUuid::createUuid(), trimmed, settings_});
    setProfiles(updated);
}

void AppState::deleteProfile(const QUuid& id) {
    QList<ScanProfile> remaining = profiles_;
    remaining.removeIf([&](const ScanProfile& p) { return p.id == id; });
    setProfiles(remaining);
}

// Published fields -------------------------------------------------------------------------

template <typename T> void AppState::assign(T& field, const T& value, void (AppState::*changed)()) {
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void AppState::setSelection(const QSet<QUuid>& selection) {
    assign(selection_, selection, &AppState::selectionChanged);
}

void AppState::setEditingPageID(const std::optional<QUuid>& id) {
    assign(editingPageID_, id, &AppState::editingPageIDChanged);
}

void AppState::setFocusedPageID(const std::optional<QUuid>& id) {
    assign(focusedPageID_, id, &AppState::focusedPageIDChanged);
}

void AppState::setShowExport(bool show) {
    assign(showExport_, show, &AppState::showExportChanged);
}

void AppState::setThumbnailSize(double size) {
    assign(thumbnailSize_, size, &AppState::thumbnailSizeChanged);
}

void AppState::setCropMode(bool on) {
    assign(cropMode_, on, &AppState::cropModeChanged);
}

void AppState::setConfirmClear(bool on) {
    assign(confirmClear_, on, &AppState::confirmClearChanged);
}

void AppState::setShowScannerInfo(bool show) {
    assign(showScannerInfo_, show, &AppState::showScannerInfoChanged);
}

void AppState::setSavedRevisions(const QSet<QUuid>& revisions) {
    assign(savedRevisions_, revisions, &AppState::savedRevisionsChanged);
}

// Messages ---------------------------------------------------------------------------------

void AppState::setAlert(const std::optional<AppAlert>& alert) {
    assign(alert_, alert, &AppState::alertChanged);
}

void AppState::setBusy(const std::optional<QString>& text) {
    assign(busy_, text, &AppState::busyChanged);
}

void AppState::setToast(const std::optional<QString>& text) {
    assign(toast_, text, &AppState::toastChanged);
}

void AppState::flash(const QString& message) {
    setToast(message);
    scheduler_->schedule(toastLifetime, this, [this, message] {
        if (toast_ == message)
            setToast(std::nullopt);
    });
}

// Saved state and windows ------------------------------------------------------------------

int AppState::unsavedCount() const {
    int count = 0;
    for (const ScanPage& page : document_->pages()) {
        if (!savedRevisions_.contains(page.revision))
            ++count;
    }
    return count;
}

void AppState::reopenWindowIfClosed() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        const bool showing = std::any_of(windows.begin(), windows.end(), [](QWindow* w) {
            return w->isVisible() && w->type() == Qt::Window;
        });
        if (showing)
            return;
    }
    // A copy runs: opening the window may set a new action while this one is running.
    if (const std::function<void()> action = openMainWindow_)
        action();
}

// Wiring -----------------------------------------------------------------------------------

void AppState::wireScanner() {
    const QPointer<AppState> self(this);
    scanner_->settingsProvider = [self] { return self ? self->settings_ : ScanSettings(); };
    scanner_->onPageScanned = [self](const QString& filePath, double dpi) {
        if (self)
            self->ingestScanFile(filePath, dpi);
    };
    scanner_->onScanFinished = [self](const std::optional<QString>& error) {
        if (self && error)
            self->setAlert(AppAlert::make(texts::scanFailedTitle(), *error));
    };
    scanner_->onCleaningDue = [self](const ScannerCounter& counter) {
        if (self)
            self->setAlert(AppAlert::make(texts::cleaningDueTitle(),
                                          texts::cleaningDueMessage(counter.sinceCleaning)));
    };
    scanner_->onButtonPress = [self] {
        if (self)
            self->scanner_->scan();
    };
    scanner_->onMaintenanceAppFailed = [self](const QString& message) {
        if (self)
            self->setAlert(AppAlert::make(texts::maintenanceAppFailedTitle(), message));
    };
}

void AppState::installKeyMonitor() {
    keyMonitor_ = std::make_unique<KeyMonitor>(*this);
    keyMonitor_->install();
}

void AppState::forwardDocumentChanges() {
    connect(document_.get(), &ScanDocument::pagesChanged, this, &AppState::documentChanged);
    connect(document_.get(), &ScanDocument::canUndoChanged, this, &AppState::documentChanged);
    connect(document_.get(), &ScanDocument::canRedoChanged, this, &AppState::documentChanged);
}
