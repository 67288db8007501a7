#include "acquisition/scanner/ScannerManager.h"

#include "acquisition/maintenance/MaintenanceUtility.h"
#include "acquisition/sane/SaneDriver.h"
#include "engine/platform/BusyActivity.h"
#include "engine/platform/Log.h"

#include <QGuiApplication>
#include <QSettings>

namespace {

QSettings userDefaults() {
    return QSettings(QStringLiteral("Paperloom"), QStringLiteral("Paperloom"));
}

} // namespace

ScannerManager::ScannerManager(std::unique_ptr<ScanDriver> driver,
                               std::shared_ptr<ScannerClock> clock, QObject* parent)
    : ScannerController(parent), driver_(std::move(driver)), clock_(std::move(clock)) {
    if (!driver_)
        driver_ = std::make_unique<SaneDriver>();
    if (!clock_)
        clock_ = ScannerClock::system();
    ScanDriver* d = driver_.get();
    connect(d, &ScanDriver::deviceAdded, this, &ScannerManager::deviceAdded);
    connect(d, &ScanDriver::deviceRemoved, this, &ScannerManager::deviceRemoved);
    connect(d, &ScanDriver::enumerated, this, &ScannerManager::autoSelectIfNeeded);
    connect(d, &ScanDriver::deviceGone, this, &ScannerManager::deviceGone);
    connect(d, &ScanDriver::sessionOpened, this, &ScannerManager::sessionOpened);
    connect(d, &ScanDriver::deviceReady, this, &ScannerManager::deviceReady);
    connect(d, &ScanDriver::unitSelected, this, &ScannerManager::unitSelected);
    connect(d, &ScanDriver::pageWritten, this, &ScannerManager::pageWritten);
    connect(d, &ScanDriver::scanCompleted, this, &ScannerManager::scanCompleted);
    connect(d, &ScanDriver::deviceError, this, &ScannerManager::deviceError);
    connect(d, &ScanDriver::sensorsRead, this, &ScannerManager::sensorsRead);
    connect(d, &ScanDriver::buttonPressed, this, &ScannerManager::buttonPressed);
    connect(d, &ScanDriver::statusReported, this, &ScannerManager::statusReported);
    connect(d, &ScanDriver::selectRequested, this, &ScannerManager::selectRequested);
}

ScannerManager::~ScannerManager() {
    if (isScanning())
        BusyActivity::shared().end();
    paperWatch_.reset();
    insertDelay_.reset();
    feed_.reset();
    // Sessions close before the incoming folder goes.
    driver_.reset();
}

void ScannerManager::start() {
    if (started_)
        return;
    started_ = true;
    driver_->startBrowsing();
    startPaperWatch();
    // Coming back to the application reopens a session that was let go (to the maker's
    // utility, for instance).
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive && selected() && !opening_ &&
                        !driver_->hasOpenSession(selected()->id) && !isScanning())
                        reconnect();
                });
}

std::optional<DeviceSnapshot> ScannerManager::selectedSnapshot() const {
    return selected() ? driver_->snapshot(selected()->id) : std::nullopt;
}

QString ScannerManager::incomingFolder() const {
    return incoming_ ? incoming_->path() : QString();
}

bool ScannerManager::isSelected(const QString& id) const {
    return selected() && selected()->id == id;
}

// Discovery ---------------------------------------------------------------------------------

void ScannerManager::deviceAdded(const ScannerDevice& device, bool moreComing) {
    QList<ScannerDevice> list = scanners();
    if (std::none_of(list.cbegin(), list.cend(),
                     [&](const ScannerDevice& d) { return d.id == device.id; })) {
        list.append(device);
        setScanners(list);
    }
    if (!moreComing)
        autoSelectIfNeeded();
}

void ScannerManager::deviceRemoved(const QString& id) {
    QList<ScannerDevice> list = scanners();
    list.removeIf([&](const ScannerDevice& d) { return d.id == id; });
    setScanners(list);
    if (!isSelected(id))
        return;
    setSelected(std::nullopt);
    snapshot_.reset();
    opening_ = false;
    pendingScan_ = false;
    changePhase({});
    autoSelectIfNeeded();
}

void ScannerManager::deviceGone(const QString& id) {
    if (!isSelected(id))
        return;
    endRunWithoutDevice();
    changePhase(ScannerPhase::failed(QStringLiteral("Scanner disconnected")));
}

void ScannerManager::autoSelectIfNeeded() {
    if (selected() || scanners().isEmpty())
        return;
    const QVariant stored = userDefaults().value(preferredScannerKey());
    const QString preferred = stored.isValid() ? stored.toString() : QString();
    const QList<ScannerDevice>& list = scanners();
    const auto match = std::find_if(list.cbegin(), list.cend(),
                                    [&](const ScannerDevice& d) { return d.name == preferred; });
    select(match != list.cend() ? match->id : list.front().id);
}

void ScannerManager::select(const QString& deviceId) {
    if (isSelected(deviceId))
        return;
    const QList<ScannerDevice>& list = scanners();
    const auto device = std::find_if(list.cbegin(), list.cend(),
                                     [&](const ScannerDevice& d) { return d.id == deviceId; });
    if (device == list.cend())
        return;
    if (selected())
        closeSession();
    pendingScan_ = false;
    snapshot_.reset();
    setSelected(*device);
    setCapabilities({});
    if (device->name.isEmpty())
        userDefaults().remove(preferredScannerKey());
    else
        userDefaults().setValue(preferredScannerKey(), device->name);
    changePhase({ScannerPhase::Kind::connecting, 0, {}});
    openSession();
}

void ScannerManager::reconnect() {
    if (!selected())
        return;
    pendingScan_ = false;
    changePhase({ScannerPhase::Kind::connecting, 0, {}});
    // An opening under way is answered in time (or ends as not responding): no second one.
    if (opening_)
        return;
    closeSession();
    openSession();
}

void ScannerManager::openSession() {
    opening_ = true;
    driver_->openSession(selected()->id);
}

void ScannerManager::closeSession() {
    endInterruptedRun();
    driver_->closeSession(selected()->id);
}

// Sessions ----------------------------------------------------------------------------------

void ScannerManager::sessionOpened(const QString& id, const std::optional<QString>& error) {
    if (!isSelected(id))
        return;
    opening_ = false;
    if (error)
        changePhase(ScannerPhase::failed(*error));
}

void ScannerManager::deviceReady(const QString& id, const DeviceSnapshot& snapshot) {
    if (!isSelected(id))
        return;
    snapshot_ = snapshot;
    const ScanSource wanted = wantedUnit(snapshot);
    if (wanted != snapshot.current.kind) {
        driver_->selectUnit(id, wanted);
        return;
    }
    refreshCapabilities(snapshot);
    changePhase({ScannerPhase::Kind::ready, 0, {}});
}

void ScannerManager::unitSelected(const QString& id, const DeviceSnapshot& snapshot,
                                  const std::optional<QString>& error) {
    if (!isSelected(id))
        return;
    // A switch asked for again while the first one's run already goes on: the run keeps
    // its phase.
    if (runActive_)
        return;
    snapshot_ = snapshot;
    if (error) {
        pendingScan_ = false;
        changePhase(ScannerPhase::failed(*error));
        return;
    }
    refreshCapabilities(snapshot);
    if (pendingScan_) {
        pendingScan_ = false;
        startScan();
        return;
    }
    changePhase({ScannerPhase::Kind::ready, 0, {}});
}

void ScannerManager::deviceError(const QString& id, const QString& message) {
    if (isSelected(id))
        changePhase(ScannerPhase::failed(message));
}

void ScannerManager::changePhase(const ScannerPhase& phase) {
    // Continuous feeding lasts only as long as its phase: whatever ends the phase (a scan,
    // cancel, an error, another scanner, a lost device) ends the feeding.
    if (phase.kind != ScannerPhase::Kind::waitingForPaper)
        stopFeeding();
    // A paper insert waiting to ask for a scan asks nothing once the scanner is not ready.
    if (phase.kind != ScannerPhase::Kind::ready) {
        insertDelay_.reset();
        confirmInsert_ = false;
    }
    const ScannerPhase old = setPhase(phase);
    if (phase.isScanning() && !old.isScanning())
        BusyActivity::shared().begin();
    else if (!phase.isScanning() && old.isScanning())
        BusyActivity::shared().end();
}

// Maintenance utility -------------------------------------------------------------------------

std::optional<QString> ScannerManager::maintenanceApp() const {
    if (!selected())
        return std::nullopt;
    return maintenanceUtility::find(selected()->vendor, selected()->name);
}

void ScannerManager::openMaintenanceApp() {
    const std::optional<QString> entry = maintenanceApp();
    if (!entry)
        return;
    // Started before the session is let go: a utility that cannot start leaves the scanner
    // as it was, and one that starts needs a moment before it looks for the scanner.
    if (const std::optional<QString> failure = maintenanceUtility::launch(*entry)) {
        scanLog("maintenance utility failed", *entry, *failure);
        if (onMaintenanceAppFailed)
            onMaintenanceAppFailed(*failure);
        return;
    }
    // The utility needs the scanner: let go of it until the user comes back.
    if (selected() && driver_->hasOpenSession(selected()->id)) {
        closeSession();
        changePhase({ScannerPhase::Kind::connecting, 0, {}});
    }
}
