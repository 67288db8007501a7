#pragma once

#include "acquisition/device/ScanDriver.h"
#include "acquisition/timing/ScannerClock.h"
#include "workspace/state/ScannerController.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

// The scanner controller: finds scanners through its device layer, chooses one by itself
// (the one chosen last time, else the first) or at the user's request, keeps a session with
// it, runs scans from the current settings and hands every page file to the owner. It
// publishes the found scanners, the selected one, its phase, the current unit's
// capabilities, the maker's options and the page counter, and holds the busy activity while
// it scans.
//
// Page files go into a private incoming folder of this controller (mode 0700), made when
// the first scan starts and removed with the controller.
//
// Hands-free scanning: from `start()` on, the selected scanner's sensors are read every
// 0.6 s while its session is open and no scan runs. Paper put into the feeder of a ready
// scanner, or a press of its button, asks the owner for a scan (`onButtonPress`); after a
// feeder run with continuous feeding on, the next sheet starts the next scan by itself.
// All timing comes from the clock given (the system's when none is).
//
// Ownership: owned by `AppState` in the application, by the diagnostics in their modes.
// Thread: main thread; the device layer does its work elsewhere and reports here.
class ScannerManager : public ScannerController {
    Q_OBJECT

public:
    // Uses SANE when no driver is given, the system's clock when no clock is.
    explicit ScannerManager(std::unique_ptr<ScanDriver> driver = nullptr,
                            std::shared_ptr<ScannerClock> clock = nullptr,
                            QObject* parent = nullptr);
    ~ScannerManager() override;

    void start() override;
    void scan() override;
    void cancel() override;
    void select(const QString& deviceId) override;
    void reconnect() override;
    void markCleaned() override;
    void setCleaningReminder(int pages) override;
    std::optional<QString> maintenanceApp() const override;
    void openMaintenanceApp() override;

    // The selected scanner as last read (for the diagnostics); none without a session.
    std::optional<DeviceSnapshot> selectedSnapshot() const;
    // Where page files go; empty until the first scan.
    QString incomingFolder() const;

    static QString preferredScannerKey() { return QStringLiteral("Paperloom.preferredScanner"); }

private:
    // Discovery and sessions.
    void deviceAdded(const ScannerDevice& device, bool moreComing);
    void deviceRemoved(const QString& id);
    void deviceGone(const QString& id);
    void autoSelectIfNeeded();
    void sessionOpened(const QString& id, const std::optional<QString>& error);
    void deviceReady(const QString& id, const DeviceSnapshot& snapshot);
    void unitSelected(const QString& id, const DeviceSnapshot& snapshot,
                      const std::optional<QString>& error);
    void deviceError(const QString& id, const QString& message);
    void openSession();
    // Closes the selected scanner's session, ending the run on it first.
    void closeSession();
    bool isSelected(const QString& id) const;

    // Scanning.
    ScanSource wantedUnit(const DeviceSnapshot& snapshot) const;
    // A new run: its count and cancel flag reset, the unit switched first when needed.
    void beginRun();
    void startScan();
    ScanJob configure(const ScanSettings& settings, const DeviceSnapshot& snapshot);
    void refreshCapabilities(const DeviceSnapshot& snapshot);
    void pageWritten(const QString& id, const QString& filePath);
    void scanCompleted(const QString& id, const ScanOutcome& outcome);
    // Ends the run under way, if any, when its device went away.
    void endRunWithoutDevice();
    // Ends the run under way, if any, when its session is closed: like a cancelled run, its
    // delivered pages stay and nothing more of it comes.
    void endInterruptedRun();
    void finishRun(const std::optional<QString>& error);

    // Paper watch, continuous feeding and the scanner's button.
    void startPaperWatch();
    void checkPaper();
    bool paperWatchActive() const;
    void sensorsRead(const QString& id, std::optional<bool> paperLoaded);
    void paperRead(bool loaded);
    void confirmInsertedPaper(bool loaded);
    void waitForNextSheet();
    void feedTick();
    void stopFeeding();
    void buttonPressed(const QString& id, const QString& button);
    void statusReported(const QString& id, const QMap<QString, QString>& status);
    void selectRequested(const QString& id);
    void handleButton(const QString& id);
    QString deviceName(const QString& id) const;

    // Counters.
    std::optional<QString> counterKey() const;
    void loadCounter();
    void countPage();

    void changePhase(const ScannerPhase& phase);

    // Continuous feeding: its timer, its ticks and the device it feeds.
    struct Feeding {
        std::unique_ptr<ScannerTimer> timer;
        int ticks = 0;
        QString deviceId;
    };

    std::unique_ptr<ScanDriver> driver_;
    std::shared_ptr<ScannerClock> clock_;
    std::optional<DeviceSnapshot> snapshot_;
    std::unique_ptr<QTemporaryDir> incoming_;
    bool started_ = false;
    bool opening_ = false; // a session of the selected scanner is being opened
    bool pendingScan_ = false;
    int pageCounter_ = 0;
    double currentDPI_ = 300.0;
    bool cancelled_ = false;
    bool runActive_ = false; // a scan was requested from the device and has not completed
    // A press that came while a cancelled run was still ending: it starts the next run as
    // soon as that one has ended.
    bool scanAfterCancel_ = false;

    std::unique_ptr<ScannerTimer> paperWatch_;
    std::optional<bool> lastLoaded_; // the paper watch's last reading; none: not kept
    std::unique_ptr<ScannerTimer> insertDelay_;
    bool confirmInsert_ = false; // the delayed paper-insert action waits for a fresh reading
    std::optional<Feeding> feed_;
    std::optional<ScannerClock::TimePoint> lastButton_; // none: the distant past
};
