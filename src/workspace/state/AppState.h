#pragma once

#include "engine/model/Settings.h"
#include "workspace/keys/KeyInput.h"
#include "workspace/phone/PhoneAnchor.h"
#include "workspace/recognition/TextRecognition.h"
#include "workspace/services/OutputServices.h"
#include "workspace/services/PageImaging.h"
#include "workspace/services/Sleeper.h"
#include "workspace/state/AppAlert.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AutomationHooks;
class FileImport;
class KeyMonitor;
class PageIngest;
class PdfFile;
class PhoneImport;
class PhonePdf;
class RecognitionQueue;
class ScanDocument;
class ScanIntake;
class ScannerController;
class Scheduler;
class VisionWarmUp;

// The one state object of the graphical application: the user's settings, profiles and
// save options (kept in the user's settings store), the selection and editor state, the
// alert, toast and progress line, and the saved state of the pages. It owns the page list
// with its history and the scanner controller, and wires the controller to itself when it
// is made. Every published field has its own change signal; `documentChanged` re-announces
// every change of the page list or its undo flags.
//
// Ownership: the application makes exactly one and keeps it for the whole run; nothing is
// stored when it goes away. Thread: main thread only, like everything it owns.
class AppState final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showExport READ showExport WRITE setShowExport NOTIFY showExportChanged)
    Q_PROPERTY(
        double thumbnailSize READ thumbnailSize WRITE setThumbnailSize NOTIFY thumbnailSizeChanged)
    Q_PROPERTY(bool cropMode READ cropMode WRITE setCropMode NOTIFY cropModeChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear WRITE setConfirmClear NOTIFY confirmClearChanged)
    Q_PROPERTY(bool showScannerInfo READ showScannerInfo WRITE setShowScannerInfo NOTIFY
                   showScannerInfoChanged)

public:
    // Where the invisible phone-capture anchors sit.
    enum class PhonePlace { sidebar, center, window };

    // What the state object works with. `scanner` is required and must not have been
    // started; the scheduler defaults to real timers, the image work and the text
    // recognition to the engine's, the pauses of the scan-file intake to real sleeps.
    struct Dependencies {
        std::unique_ptr<ScannerController> scanner;
        std::unique_ptr<Scheduler> scheduler;
        PageImaging imaging = PageImaging::engine();
        TextRecognition recognition = TextRecognition::engine();
        Sleeper sleeper = {};
        OutputServices output = {};
        // The recognizer's warm-up waits for warmUpVision() instead of starting with the
        // state (a window starts it once it has been drawn).
        bool warmUpOnRequest = false;
    };

    // What the import's file panel is asked to show.
    struct OpenPanelRequest {
        QString message;
        QStringList mimeTypes;
    };
    // Shows a modal panel for choosing several files; none when the user cancelled.
    using OpenPanel = std::function<std::optional<QList<QUrl>>(const OpenPanelRequest&)>;

    static constexpr std::chrono::milliseconds toastLifetime{2500};

    // Loads the persisted values (defaults for what is missing or unreadable, storing
    // nothing), upgrades an old name template, wires the scanner and starts it.
    explicit AppState(Dependencies dependencies, QObject* parent = nullptr);
    ~AppState() override;

    ScanDocument& document() { return *document_; }
    const ScanDocument& document() const { return *document_; }
    ScannerController& scanner() { return *scanner_; }
    Scheduler& scheduler() { return *scheduler_; }

    // Persisted values: every assignment stores the value at once.
    const ScanSettings& settings() const { return settings_; }
    void setSettings(const ScanSettings& settings);
    const QList<ScanProfile>& profiles() const { return profiles_; }
    void setProfiles(const QList<ScanProfile>& profiles);
    const ExportOptions& exportOptions() const { return exportOptions_; }
    void setExportOptions(const ExportOptions& options);

    // Makes the profile's settings current, keeping the current scanner-button choice.
    void applyProfile(const ScanProfile& profile);
    // Saves the current settings as a profile named `name` without surrounding spaces and
    // tabs: replaces the settings of the first profile of that exact name, or appends a
    // new one. A name of blanks changes nothing.
    void saveProfile(const QString& name);
    // Removes the profiles with that id.
    void deleteProfile(const QUuid& id);

    // Selection and editor state; ids need not name an existing page.
    const QSet<QUuid>& selection() const { return selection_; }
    void setSelection(const QSet<QUuid>& selection);
    const std::optional<QUuid>& editingPageID() const { return editingPageID_; }
    void setEditingPageID(const std::optional<QUuid>& id);
    const std::optional<QUuid>& focusedPageID() const { return focusedPageID_; }
    void setFocusedPageID(const std::optional<QUuid>& id);
    bool showExport() const { return showExport_; }
    void setShowExport(bool show);
    double thumbnailSize() const { return thumbnailSize_; }
    void setThumbnailSize(double size);
    bool cropMode() const { return cropMode_; }
    void setCropMode(bool on);
    bool confirmClear() const { return confirmClear_; }
    void setConfirmClear(bool on);
    bool showScannerInfo() const { return showScannerInfo_; }
    void setShowScannerInfo(bool show);

    // Not published: the grid's column count and the anchor of shift-click ranges.
    int gridColumns() const { return gridColumns_; }
    void setGridColumns(int columns) { gridColumns_ = columns; }
    const std::optional<QUuid>& lastAnchor() const { return lastAnchor_; }
    void setLastAnchor(const std::optional<QUuid>& id) { lastAnchor_ = id; }

    // Target pages. Ids that name no page are left out; an editor id that names no page
    // counts as no open editor.
    // The open editor's page, else the selected pages in document order.
    QList<QUuid> targetIDs() const;
    // At least two but not all pages are selected.
    bool hasMultiSelection() const;
    // All pages, or with `selectedOnly` and a selection of existing pages, those pages in
    // document order.
    QList<ScanPage> pagesForExport(bool selectedOnly) const;

    // Saving, sharing and e-mailing (SaveCommand, ShareCommand). Each returns at once; its
    // future finishes when the work has ended, for callers that want to know.
    QFuture<QString> suggestedName(const QList<ScanPage>& pages) const;
    // The pages rendered for output in the background, without those that cannot be
    // rendered; `progress` (any thread) gets the 1-based position before each page.
    QFuture<QList<RenderedPage>> renderForExport(const QList<ScanPage>& pages, bool needsText,
                                                 std::function<void(int)> progress = {}) const;
    QFuture<void> exportPages(const QString& name, const QString& password, bool selectedOnly);
    QFuture<std::optional<QString>> temporaryPDF(bool selectedOnly, bool searchable);
    QFuture<void> share();
    QFuture<void> email();
    // Printing (PrintCommand): renders the output pages without text and hands them to the
    // output services' print panel. Returns at once.
    QFuture<void> printPages();
    OutputServices& outputServices() { return output_; }
    // The recognizer of new pages and of output pages without current text.
    const TextRecognition& textRecognition() const;
    const OutputServices& outputServices() const { return output_; }
    // The environment's automation hooks, read at start-up.
    AutomationHooks& automation() { return *automation_; }

    // Selection and focus. `click` is a click on a grid page with Ctrl (toggle) or Shift
    // (range from the anchor) held, read from the keyboard's current state unless given.
    void click(const QUuid& id);
    void click(const QUuid& id, Qt::KeyboardModifiers modifiers);
    // Opens the page in the editor as the only selected page.
    void open(const QUuid& id);
    // Opens the current page (or the first) in the editor, or leaves the editor.
    void toggleZoom();
    // Moves the focus (grid) or the open page (editor) by `offset` pages, clamped;
    // `extend` extends the selection in the grid as Shift does. False only without pages.
    bool moveFocus(int offset, bool extend);
    void selectAll();
    // A key press; true when it was used and must go no further. The key monitor that
    // the state object installs on the QGuiApplication at start-up calls it for every key
    // press sent to a window. A window counts as the Settings window when its title
    // contains "Settings" or it carries KeyInput::settingsWindowProperty; a focus object
    // counts as a text field when it answers the Qt::ImEnabled query with true.
    bool handleKey(const KeyInput& input);

    // Page commands, each one undo step; none without target pages.
    void rotate(int quarterTurns);
    // Removes the target pages and answers how many were removed (no toast).
    int deleteSelected();
    void interleaveDuplex();
    void requestClearAll();
    void clearAll();
    void move(const QUuid& dragged, const QUuid& target);
    void moveToEdge(bool start);

    // Edit commands on the target pages. `setEdit` takes one checkpoint when `undoable`.
    void setEdit(const std::function<void(PageEdits&)>& change, bool undoable = true);
    // The crop editor's result: none when the rectangle covers more than 0.995 of both
    // sides; ends the crop mode.
    void applyCrop(const QRectF& crop);
    void resetEdits();
    void toggleAutoCrop();
    // A slider drag: one checkpoint when it begins, then every value without one. A value
    // set outside a drag (a keyboard step) is an undo step of its own.
    void beginEditDrag();
    void dragEdit(double PageEdits::*field, double value);
    void endEditDrag();

    // Ingest. Queues one page and returns at once; pages reach the document in the order
    // of these calls. `isScan` pages are tested for being blank and start with the
    // enhancement of the scan's colour mode; `autoCrop` (search the outline) and
    // `detectOrientation` default to the settings' automatic edges.
    void ingest(const QImage& image, double dpi, const QString& origin, bool isScan,
                std::optional<bool> autoCrop = std::nullopt,
                std::optional<bool> detectOrientation = std::nullopt);
    // Queues the page's text recognition unless it has no page or its text is current.
    void recognize(const QUuid& id);
    // Starts the recognizer's warm-up unless it was started; done at start-up unless the
    // dependencies ask to wait for this call.
    void warmUpVision();
    // The warm-up has finished; orientation detection waits for it.
    bool visionReady() const;
    // No scanner file, page or recognition is queued or under way (late orientation
    // checks are not counted).
    bool pipelineIdle() const;

    // Import: image files (every frame) and PDFs (every page at 300 dpi), in order.
    void importFiles(const QStringList& paths);
    // Asks the file panel for files and imports them; nothing without a panel or when the
    // user cancels. The view layer sets the panel.
    void importWithPanel();
    void setOpenPanel(OpenPanel panel) { openPanel_ = std::move(panel); }

    // A PDF page drawn on white at `dpi`; none when it cannot be drawn. Any thread, one
    // thread per file at a time.
    static std::optional<QImage> rasterize(const PdfFile& pdf, int pageIndex, double dpi);

    // Pages from a phone (PhoneImport), as scanned pages with the origin "iPhone". A PDF
    // document scan: every page, its stored JPEG where the page is just that image, else
    // drawn and cut to its content; unreadable data gives an alert. A photo: taken as 11
    // inches on its longer side. Both confirm with a toast; main thread.
    void ingestPhonePDF(const QByteArray& data);
    void ingestPhoneImage(const QImage& image);
    // The stored JPEG of a phone PDF's page that shows nothing else, as the page shows
    // it; none for any other page. One thread at a time per document.
    static std::optional<QImage> embeddedImage(PhonePdf& pdf, int pageIndex);
    // Copies a file into the raw-scan archive ($XDG_CACHE_HOME/Paperloom/RawScans) and
    // keeps its 10 newest entries; the file itself stays. True when a copy was made.
    static bool keepRawCopy(const QString& filePath);

    // Messages. A new alert, toast or progress text replaces the one before.
    const std::optional<AppAlert>& alert() const { return alert_; }
    void setAlert(const std::optional<AppAlert>& alert);
    const std::optional<QString>& busy() const { return busy_; }
    void setBusy(const std::optional<QString>& text);
    const std::optional<QString>& toast() const { return toast_; }
    // Shows `message` as the toast and removes it `toastLifetime` later if the toast still
    // holds that text: a newer, different toast outlives an older one's timer, while a
    // repeat of the same text goes at the first one's deadline.
    void flash(const QString& message);

    // Saved state: a page is unsaved while its revision is not among these.
    const QSet<QUuid>& savedRevisions() const { return savedRevisions_; }
    void setSavedRevisions(const QSet<QUuid>& revisions);
    // Counted afresh on every read.
    int unsavedCount() const;

    // The main window sets the action that opens it again; `reopenWindowIfClosed` calls it
    // when no normal top-level window is visible.
    void setOpenMainWindow(std::function<void()> action) { openMainWindow_ = std::move(action); }
    void reopenWindowIfClosed();

    // The phone-capture anchors by their place, held weakly; the latest registration for
    // a place wins.
    const std::map<PhonePlace, WeakAnchor>& phoneAnchors() const { return phoneAnchors_; }
    void setPhoneAnchor(PhonePlace place, PhoneAnchor* anchor) {
        phoneAnchors_[place] = WeakAnchor(anchor);
    }
    // The living anchor registered for the place, or none.
    PhoneAnchor* phoneAnchor(PhonePlace place) const;
    // Opens the phone's capture menu at the place's anchor when it lives in a shown
    // window, else at the window's anchor; nothing when neither does.
    void scanWithPhone(PhonePlace place);

Q_SIGNALS:
    void settingsChanged();
    void profilesChanged();
    void exportOptionsChanged();
    void selectionChanged();
    void editingPageIDChanged();
    void showExportChanged();
    void alertChanged();
    void busyChanged();
    void toastChanged();
    void thumbnailSizeChanged();
    void cropModeChanged();
    void confirmClearChanged();
    void showScannerInfoChanged();
    void focusedPageIDChanged();
    void savedRevisionsChanged();
    void documentChanged();

private:
    void loadPersistedValues();
    void upgradeNameTemplate();
    void wireScanner();
    void forwardDocumentChanges();

    // Takes a page file the scanner wrote (ours from now on) into the document.
    void ingestScanFile(const QString& filePath, double dpi);

    void installKeyMonitor();
    void setToast(const std::optional<QString>& text);
    template <typename T> void assign(T& field, const T& value, void (AppState::*changed)());
    template <typename T> void assignStored(T& field, const T& value, void (AppState::*changed)());

    ScanSettings settings_;
    QList<ScanProfile> profiles_;
    ExportOptions exportOptions_;
    QSet<QUuid> selection_;
    std::optional<QUuid> editingPageID_;
    bool showExport_ = false;
    std::optional<AppAlert> alert_;
    std::optional<QString> busy_;
    std::optional<QString> toast_;
    double thumbnailSize_ = 170;
    bool cropMode_ = false;
    bool confirmClear_ = false;
    bool showScannerInfo_ = false;
    std::map<PhonePlace, WeakAnchor> phoneAnchors_;
    std::optional<QUuid> focusedPageID_;
    int gridColumns_ = 1;
    QSet<QUuid> savedRevisions_;
    std::function<void()> openMainWindow_;
    std::unique_ptr<ScanDocument> document_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ScannerController> scanner_;
    std::optional<QUuid> lastAnchor_;
    PageImaging imaging_;
    std::unique_ptr<KeyMonitor> keyMonitor_;
    OutputServices output_;
    std::unique_ptr<AutomationHooks> automation_;
    bool editDragging_ = false;
    OpenPanel openPanel_;
    // The pipeline goes first when the state object is destroyed.
    std::unique_ptr<VisionWarmUp> warmUp_;
    std::unique_ptr<RecognitionQueue> recognition_;
    std::unique_ptr<PageIngest> pageIngest_;
    std::unique_ptr<ScanIntake> intake_;
};
