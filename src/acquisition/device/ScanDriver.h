#pragma once

#include "acquisition/device/DeviceRecords.h"
#include "workspace/state/ScannerRecords.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

// The device layer under the scanner controller: it finds scanners, keeps sessions with
// them and runs their scans, and reports back through its signals. The program's one is
// SANE's; the controller knows nothing of SANE.
//
// Reports arrive on the main thread, queued, in the order a device produces them: session
// opened, device ready, unit selected, pages written, scan completed. Requests return at
// once; none blocks the main thread. A request for a device that is not listed, or whose
// session is not in the state the request needs, is dropped.
//
// Thread: main thread. Ownership: owned by its controller.
class ScanDriver : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScanDriver() override = default;

    // Starts looking for devices: `deviceAdded` for each one found, `enumerated` once the
    // first look is complete, `deviceRemoved` when one is gone.
    virtual void startBrowsing() = 0;

    // Opens a session: `sessionOpened`, then `deviceReady` with the current unit. A second
    // request while one is pending or open is dropped.
    virtual void openSession(const QString& deviceId) = 0;
    // Closes the session at once: nothing more of it is reported, not even the end of a
    // scan that was running on it (the caller ends that itself). A session opened again
    // afterwards opens the device only once it has been closed.
    virtual void closeSession(const QString& deviceId) = 0;
    virtual bool hasOpenSession(const QString& deviceId) const = 0;

    // Makes the unit of that kind current: `unitSelected`.
    virtual void selectUnit(const QString& deviceId, ScanSource unit) = 0;

    // Configures the device and scans: `pageWritten` for every complete page file, then
    // `scanCompleted`.
    virtual void scan(const QString& deviceId, const ScanJob& job) = 0;
    virtual bool scanInProgress(const QString& deviceId) const = 0;
    // Asks a running scan to stop; its `scanCompleted` reports the cancel. A page cut short
    // is never reported.
    virtual void cancelScan(const QString& deviceId) = 0;

    // The device as last read, while its session is open.
    virtual std::optional<DeviceSnapshot> snapshot(const QString& deviceId) const = 0;

    // Reads the current unit's sensors (paper, buttons, status) again: `sensorsRead`, then
    // `buttonPressed` for each button that went down since the reading before and
    // `statusReported` with the values that changed. The first reading of a session only
    // records. Dropped while a scan runs, while a reading is under way, or without an open
    // session.
    virtual void readSensors(const QString& deviceId) = 0;

Q_SIGNALS:
    void deviceAdded(const ScannerDevice& device, bool moreComing);
    void deviceRemoved(const QString& deviceId);
    void enumerated();
    // The device itself went away (unplugged, switched off, unreachable).
    void deviceGone(const QString& deviceId);
    void sessionOpened(const QString& deviceId, const std::optional<QString>& error);
    void deviceReady(const QString& deviceId, const DeviceSnapshot& snapshot);
    void unitSelected(const QString& deviceId, const DeviceSnapshot& snapshot,
                      const std::optional<QString>& error);
    void pageWritten(const QString& deviceId, const QString& filePath);
    void scanCompleted(const QString& deviceId, const ScanOutcome& outcome);
    // The device failed outside a scan (it stopped answering, a call failed).
    void deviceError(const QString& deviceId, const QString& message);
    // The paper sensor as just read; none when the device has none.
    void sensorsRead(const QString& deviceId, std::optional<bool> paperLoaded);
    // One of the device's buttons was pressed (its option's name).
    void buttonPressed(const QString& deviceId, const QString& button);
    // Values the device reports about itself changed (by name, as text); never empty.
    void statusReported(const QString& deviceId, const QMap<QString, QString>& status);
    // A device asks to be the selected one (a button pressed on a scanner that is not in
    // use). SANE reads a device's buttons only through an open session, and the program
    // keeps one with the selected scanner alone, so its driver never sends this.
    void selectRequested(const QString& deviceId);
};
