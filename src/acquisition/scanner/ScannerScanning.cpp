// ScannerManager: scan runs, their configuration and their pages, and the page counters.
#include "acquisition/scanner/ScannerManager.h"

#include "acquisition/counters/PageCounters.h"
#include "acquisition/scanner/ScanPlanning.h"
#include "acquisition/vendor/MakerOptions.h"
#include "engine/platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

// The message of a run that failed after pages came: the error and that the pages stay.
QString keptPagesMessage(const QString& error, int pages) {
    return error + QStringLiteral(". ") + QString::number(pages) +
           (pages == 1 ? QStringLiteral(" page was scanned before it and is kept.")
                       : QStringLiteral(" pages were scanned before it and are kept."));
}

} // namespace

ScanSource ScannerManager::wantedUnit(const DeviceSnapshot& snapshot) const {
    return scanPlanning::desiredUnit(settingsProvider().source, snapshot.units,
                                     snapshot.current.kind, snapshot.current.paperLoaded);
}

void ScannerManager::scan() {
    // A second press while pages come in would restart the count mid-run.
    if (isScanning())
        return;
    if (!selected() || !driver_->hasOpenSession(selected()->id) || !snapshot_) {
        reconnect();
        return;
    }
    if (runActive_) {
        // A cancelled run still ends (its page is read to the end before the device is
        // told): the press is taken now, and its run starts once that one has ended.
        scanAfterCancel_ = true;
        changePhase(ScannerPhase::scanning(1));
        return;
    }
    beginRun();
}

void ScannerManager::beginRun() {
    cancelled_ = false;
    pageCounter_ = 0;
    const ScanSource wanted = wantedUnit(*snapshot_);
    if (wanted == snapshot_->current.kind) {
        startScan();
        return;
    }
    pendingScan_ = true;
    changePhase({ScannerPhase::Kind::connecting, 0, {}});
    driver_->selectUnit(selected()->id, wanted);
}

void ScannerManager::startScan() {
    if (!selected() || !snapshot_)
        return;
    const ScanSettings settings = settingsProvider();
    const ScanJob job = configure(settings, *snapshot_);
    changePhase(ScannerPhase::scanning(pageCounter_ + 1));
    runActive_ = true;
    driver_->scan(selected()->id, job);
}

ScanJob ScannerManager::configure(const ScanSettings& settings, const DeviceSnapshot& snapshot) {
    const UnitState& unit = snapshot.current;
    ScanJob job;
    job.unit = unit.kind == ScanSource::feeder ? ScanSource::feeder : ScanSource::flatbed;
    job.resolution = scanPlanning::nearestResolution(settings.resolution, unit.resolutions);
    currentDPI_ = job.resolution;
    // Black-and-white pages are scanned in grey and turned to black and white later.
    job.color = settings.colorMode == ColorMode::color;
    job.makerValues = makerOptions::valuesToApply(unit.makerOptions, settings.vendorValues);
    if (!incoming_) {
        incoming_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                    QStringLiteral("/Paperloom-incoming-XXXXXX"));
    }
    job.folder = incoming_->path();
    job.baseName =
        QStringLiteral("scan-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (job.unit == ScanSource::flatbed) {
        job.areaMm = scanPlanning::flatbedArea(settings.paperSize, unit);
        return job;
    }
    PaperSize chosen = PaperSize::automatic;
    job.pageSizeMm = scanPlanning::feederPageSize(settings.paperSize, unit, &chosen);
    job.duplex = unit.supportsDuplex ? settings.duplex : unit.duplexEnabled;
    scanLog("scan request", rawValue(settings.colorMode), "res", job.resolution, "pixelType",
            job.color ? 2 : 1, "bitDepth", 8, "docType", rawValue(chosen), "duplex", job.duplex);
    return job;
}

void ScannerManager::refreshCapabilities(const DeviceSnapshot& snapshot) {
    setCapabilities(scanPlanning::capabilities(snapshot));
    setVendorOptions(makerOptions::shown(snapshot.current.makerOptions));
    loadCounter();
}

void ScannerManager::pageWritten(const QString&, const QString& filePath) {
    scanLog("page file", QFileInfo(filePath).fileName());
    ++pageCounter_;
    countPage();
    changePhase(ScannerPhase::scanning(pageCounter_ + 1));
    if (onPageScanned)
        onPageScanned(filePath, currentDPI_);
}

void ScannerManager::scanCompleted(const QString& id, const ScanOutcome& outcome) {
    if (!runActive_)
        return;
    runActive_ = false;
    if (isSelected(id))
        if (const std::optional<DeviceSnapshot> fresh = driver_->snapshot(id))
            snapshot_ = fresh;
    scanLog("scan complete", pageCounter_, "pages",
            outcome.error.value_or(QStringLiteral("no error")));
    finishRun(outcome.cancelled ? std::nullopt : outcome.error);
}

void ScannerManager::finishRun(const std::optional<QString>& error) {
    if (error && !cancelled_) {
        if (pageCounter_ <= 0) {
            changePhase(ScannerPhase::failed(*error));
            if (onScanFinished)
                onScanFinished(*error);
        } else {
            // The pages that came stay; the user learns why the run stopped early.
            changePhase({ScannerPhase::Kind::ready, 0, {}});
            if (onScanFinished)
                onScanFinished(keptPagesMessage(*error, pageCounter_));
        }
        return;
    }
    if (onScanFinished)
        onScanFinished(std::nullopt);
    if (scanAfterCancel_) {
        scanAfterCancel_ = false;
        if (selected() && snapshot_ && driver_->hasOpenSession(selected()->id)) {
            beginRun();
            return;
        }
    }
    const ScanSettings settings = settingsProvider();
    if (settings.continuousFeed && !cancelled_ && snapshot_ &&
        snapshot_->current.kind == ScanSource::feeder) {
        waitForNextSheet();
        return;
    }
    changePhase({ScannerPhase::Kind::ready, 0, {}});
}

void ScannerManager::endRunWithoutDevice() {
    scanAfterCancel_ = false;
    if (!runActive_)
        return;
    runActive_ = false;
    scanLog("scan complete", pageCounter_, "pages", "Scanner disconnected");
    finishRun(QStringLiteral("Scanner disconnected"));
}

void ScannerManager::endInterruptedRun() {
    scanAfterCancel_ = false;
    if (!runActive_)
        return;
    runActive_ = false;
    cancelled_ = true;
    scanLog("scan complete", pageCounter_, "pages", "session closed");
    if (onScanFinished)
        onScanFinished(std::nullopt);
}

void ScannerManager::cancel() {
    cancelled_ = true;
    pendingScan_ = false;
    scanAfterCancel_ = false;
    stopFeeding();
    if (selected() && driver_->scanInProgress(selected()->id))
        driver_->cancelScan(selected()->id);
    changePhase({ScannerPhase::Kind::ready, 0, {}});
}

// Counters ----------------------------------------------------------------------------------

std::optional<QString> ScannerManager::counterKey() const {
    if (!selected())
        return std::nullopt;
    return pageCounters::counterKey(serialNumber(), selected()->name);
}

void ScannerManager::loadCounter() {
    const std::optional<QString> key = counterKey();
    setCounter(key ? pageCounters::load(*key) : ScannerCounter());
}

void ScannerManager::countPage() {
    if (const std::optional<QString> key = counterKey())
        setCounter(pageCounters::countPage(*key));
    if (pageCounters::reminderDue(counter()) && onCleaningDue)
        onCleaningDue(counter());
}

void ScannerManager::markCleaned() {
    if (const std::optional<QString> key = counterKey())
        setCounter(pageCounters::markCleaned(*key, Instant::now()));
}

void ScannerManager::setCleaningReminder(int pages) {
    if (const std::optional<QString> key = counterKey())
        setCounter(pageCounters::setReminder(*key, pages));
}
