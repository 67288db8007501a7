#pragma once

#include "acquisition/device/ScanDriver.h"
#include "acquisition/sane/SaneDevice.h"

#include <QList>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

class SaneConnection;
class SaneThread;

// The device layer on SANE. Devices are found by asking `sane_get_devices` again every few
// seconds on a thread of its own (the first answer can take seconds); each device with a
// session gets a thread of its own for all its calls. No SANE call runs on the main thread.
// A device's next session works on the thread of its last one while that one still closes
// the device, so a device is never opened before it was closed; listing devices waits for a
// moment without work on any device.
//
// Every call has a time limit; a call that overruns it ends the request with "The scanner
// is not responding", and its thread is left behind, so a hanging backend never holds up
// the window or the exit.
//
// Thread: main thread. Destroying it closes every session (waiting a few seconds at most).
class SaneDriver final : public ScanDriver {
    Q_OBJECT

public:
    struct Options {
        SaneDevice::Limits limits;
        std::chrono::milliseconds pollInterval{3000};
    };

    explicit SaneDriver(Options options, QObject* parent = nullptr);
    explicit SaneDriver(QObject* parent = nullptr) : SaneDriver(Options(), parent) {}
    ~SaneDriver() override;

    void startBrowsing() override;
    void openSession(const QString& deviceId) override;
    void closeSession(const QString& deviceId) override;
    bool hasOpenSession(const QString& deviceId) const override;
    void selectUnit(const QString& deviceId, ScanSource unit) override;
    void scan(const QString& deviceId, const ScanJob& job) override;
    bool scanInProgress(const QString& deviceId) const override;
    void cancelScan(const QString& deviceId) override;
    std::optional<DeviceSnapshot> snapshot(const QString& deviceId) const override;
    void readSensors(const QString& deviceId) override;

private:
    friend class SaneConnection;

    void poll();
    void listed(const QList<ScannerDevice>& devices);
    void watch();
    // Ends the connection; its thread finishes its queue and is reaped later.
    void retire(const QString& deviceId);
    SaneConnection* connection(const QString& deviceId) const;

    Options options_;
    std::unique_ptr<SaneThread> lister_;
    bool polling_ = false;
    bool enumerated_ = false;
    // Whether this driver holds SANE started; read and written on the listing thread only.
    std::shared_ptr<bool> started_ = std::make_shared<bool>(false);
    QList<ScannerDevice> devices_;
    std::map<QString, std::unique_ptr<SaneConnection>> connections_;
    // Workers of closed sessions, by device, until they have closed their device.
    struct Retiring {
        QString deviceId;
        std::shared_ptr<SaneThread> thread;
    };
    QList<Retiring> retiring_;
    QTimer pollTimer_;
    QTimer watchTimer_;
};
