#include "workspace/AppState.h"

#include "workspace/AutomationHooks.h"
#include "workspace/DesktopServices.h"
#include "workspace/EditCommands.h"
#include "workspace/FileImport.h"
#include "workspace/KeyHandler.h"
#include "workspace/KeyMonitor.h"
#include "workspace/OutputRendering.h"
#include "workspace/PageCommands.h"
#include "workspace/PageIngest.h"
#include "workspace/PageTargets.h"
#include "workspace/PdfFile.h"
#include "workspace/RawScanArchive.h"
#include "workspace/RecognitionQueue.h"
#include "workspace/SaveCommand.h"
#include "workspace/ScanDocument.h"
#include "workspace/ScanIntake.h"
#include "workspace/ScannerController.h"
#include "workspace/Scheduler.h"
#include "workspace/SelectionCommands.h"
#include "workspace/SettingsStore.h"
#include "workspace/ShareCommand.h"
#include "workspace/Texts.h"
#include "workspace/VisionWarmUp.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QWindow>
#include <QtConcurrent>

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
    warmUpVision();
    wireScanner();
    scanner_->start();
    installKeyMonitor();
    forwardDocumentChanges();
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

QObject* AppState::phoneAnchor(PhonePlace place) const {
    const auto found = phoneAnchors_.find(place);
    return found == phoneAnchors_.end() ? nullptr : found->second.data();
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
    if (openMainWindow_)
        openMainWindow_();
}

// Targets, selection and keys --------------------------------------------------------------

QList<QUuid> AppState::targetIDs() const {
    return PageTargets(*this).targetIDs();
}

bool AppState::hasMultiSelection() const {
    return PageTargets(*this).hasMultiSelection();
}

QList<ScanPage> AppState::pagesForExport(bool selectedOnly) const {
    return PageTargets(*this).pagesForExport(selectedOnly);
}

// Save, share and e-mail ------------------------------------------------------------------

const TextRecognition& AppState::textRecognition() const {
    return warmUp_->recognition();
}

QFuture<QString> AppState::suggestedName(const QList<ScanPage>& pages) const {
    return SaveCommand::suggestedName(*this, pages);
}

QFuture<QList<RenderedPage>> AppState::renderForExport(const QList<ScanPage>& pages, bool needsText,
                                                       std::function<void(int)> progress) const {
    return QtConcurrent::run([pages, needsText, progress, recognize = textRecognition().recognize] {
        QList<RenderedPage> rendered;
        for (auto& output : OutputRendering::render(pages, needsText, progress, recognize))
            rendered.append(std::move(output.page));
        return rendered;
    });
}

QFuture<void> AppState::exportPages(const QString& name, const QString& password,
                                    bool selectedOnly) {
    return SaveCommand::start(*this, name, password, selectedOnly);
}

QFuture<std::optional<QString>> AppState::temporaryPDF(bool selectedOnly, bool searchable) {
    return ShareCommand::temporaryPDF(*this, selectedOnly, searchable);
}

QFuture<void> AppState::share() {
    return ShareCommand::share(*this);
}

QFuture<void> AppState::email() {
    return ShareCommand::email(*this);
}

void AppState::click(const QUuid& id) {
    click(id, QGuiApplication::queryKeyboardModifiers());
}

void AppState::click(const QUuid& id, Qt::KeyboardModifiers modifiers) {
    SelectionCommands(*this).click(id, modifiers.testFlag(Qt::ControlModifier),
                                   modifiers.testFlag(Qt::ShiftModifier));
}

void AppState::open(const QUuid& id) {
    SelectionCommands(*this).open(id);
}

void AppState::toggleZoom() {
    SelectionCommands(*this).toggleZoom();
}

bool AppState::moveFocus(int offset, bool extend) {
    return SelectionCommands(*this).moveFocus(offset, extend);
}

void AppState::selectAll() {
    SelectionCommands(*this).selectAll();
}

bool AppState::handleKey(const KeyInput& input) {
    return KeyHandler(*this).handle(input);
}

// Page and edit commands -------------------------------------------------------------------

void AppState::rotate(int quarterTurns) {
    PageCommands(*this).rotate(quarterTurns);
}

int AppState::deleteSelected() {
    return PageCommands(*this).deleteSelected();
}

void AppState::interleaveDuplex() {
    PageCommands(*this).interleaveDuplex();
}

void AppState::requestClearAll() {
    PageCommands(*this).requestClearAll();
}

void AppState::clearAll() {
    PageCommands(*this).clearAll();
}

void AppState::move(const QUuid& dragged, const QUuid& target) {
    PageCommands(*this).move(dragged, target);
}

void AppState::moveToEdge(bool start) {
    PageCommands(*this).moveToEdge(start);
}

void AppState::setEdit(const std::function<void(PageEdits&)>& change, bool undoable) {
    EditCommands(*this, imaging_).setEdit(change, undoable);
}

void AppState::applyCrop(const QRectF& crop) {
    const bool whole = crop.width() > 0.995 && crop.height() > 0.995;
    setEdit([&](PageEdits& edits) { edits.crop = whole ? std::nullopt : std::optional(crop); });
    setCropMode(false);
}

void AppState::resetEdits() {
    EditCommands(*this, imaging_).resetEdits();
}

void AppState::toggleAutoCrop() {
    EditCommands(*this, imaging_).toggleAutoCrop();
}

void AppState::beginEditDrag() {
    editDragging_ = true;
    if (!targetIDs().isEmpty())
        document_->checkpoint();
}

void AppState::dragEdit(double PageEdits::*field, double value) {
    setEdit([field, value](PageEdits& edits) { edits.*field = value; }, !editDragging_);
}

void AppState::endEditDrag() {
    editDragging_ = false;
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

// Ingest pipeline ----------------------------------------------------------------------------

void AppState::ingestScanFile(const QString& filePath, double dpi) {
    intake_->enqueue(filePath, dpi);
}

void AppState::ingest(const QImage& image, double dpi, const QString& origin, bool isScan,
                      std::optional<bool> autoCrop, std::optional<bool> detectOrientation) {
    pageIngest_->enqueue([image]() -> std::optional<QImage> { return image; }, dpi, origin, isScan,
                         autoCrop, detectOrientation);
}

void AppState::recognize(const QUuid& id) {
    recognition_->recognize(id);
}

void AppState::warmUpVision() {
    warmUp_->start();
}

bool AppState::visionReady() const {
    return warmUp_->isReady();
}

bool AppState::pipelineIdle() const {
    return intake_->isIdle() && pageIngest_->isIdle() && recognition_->isIdle();
}

void AppState::importFiles(const QStringList& paths) {
    FileImport(*this, *pageIngest_, imaging_).importFiles(paths);
}

void AppState::importWithPanel() {
    if (!openPanel_)
        return;
    const std::optional<QList<QUrl>> chosen =
        openPanel_(OpenPanelRequest{texts::importPanelMessage(), FileImport::panelMimeTypes()});
    if (!chosen)
        return;
    QStringList paths;
    for (const QUrl& url : *chosen) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    importFiles(paths);
}

std::optional<QImage> AppState::rasterize(const PdfFile& pdf, int pageIndex, double dpi) {
    return pdf.rasterize(pageIndex, dpi);
}

bool AppState::keepRawCopy(const QString& filePath) {
    return RawScanArchive::standard().keep(filePath);
}
