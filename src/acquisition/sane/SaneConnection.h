#pragma once

#include "acquisition/device/DeviceRecords.h"
#include "acquisition/sane/SaneDevice.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class SaneDriver;
class SaneThread;

// One device's session as the SANE driver keeps it on the main thread: the device's worker
// thread, what is under way on it, and the last reading of the device. Requests become jobs
// on the worker; their results come back through the driver and are dropped when the
// connection they belong to has ended meanwhile.
//
// Thread: main thread; owned by the driver.
class SaneConnection {
public:
    enum class State { opening, open };

    // Works on `thread` when given: the worker of the device's last session, so that the
    // new session is opened only after the old one is closed.
    SaneConnection(SaneDriver& driver, QString deviceId, QString deviceType,
                   std::shared_ptr<SaneThread> thread = nullptr);
    ~SaneConnection();
    SaneConnection(const SaneConnection&) = delete;
    SaneConnection& operator=(const SaneConnection&) = delete;

    void open();
    void selectUnit(ScanSource unit);
    void scan(const ScanJob& job);
    void cancel() { *cancel_ = true; }
    void readSensors();

    // Closes the device on its worker and hands the worker over, to be reaped once idle.
    std::shared_ptr<SaneThread> close();

    // When a call overran its limit: reports it as the end of what was under way and
    // answers true; the connection is then dead.
    bool reportIfHung();

    State state() const { return state_; }
    bool isScanning() const { return scanning_; }
    bool isBusy() const;
    const std::optional<DeviceSnapshot>& snapshot() const { return snapshot_; }

private:
    struct Slot {
        std::shared_ptr<SaneDevice> device; // worker thread only
    };
    // Queues a job whose result is applied to this connection if it still exists.
    template <typename Work, typename Apply> void run(Work work, Apply apply);
    // Reports a reading: the paper, the buttons that went down and the status that changed
    // since the reading before.
    void sensed(const SensorReading& reading);

    SaneDriver& driver_;
    QString id_;
    QString type_;
    quint64 serial_;
    std::shared_ptr<SaneThread> thread_;
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    State state_ = State::opening;
    bool scanning_ = false;
    bool sensing_ = false;
    int pagesThisRun_ = 0;
    std::optional<DeviceSnapshot> snapshot_;
    std::optional<SensorReading> lastReading_;
};
