#include "acquisition/sane/SaneConnection.h"

#include "acquisition/sane/SaneDriver.h"
#include "acquisition/sane/SaneGate.h"
#include "acquisition/sane/SaneLibrary.h"
#include "acquisition/sane/SaneStatus.h"
#include "acquisition/sane/SaneThread.h"

#include <QPointer>

namespace {

quint64 nextSerial() {
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

SaneConnection::SaneConnection(SaneDriver& driver, QString deviceId, QString deviceType,
                               std::shared_ptr<SaneThread> thread)
    : driver_(driver), id_(std::move(deviceId)), type_(std::move(deviceType)),
      serial_(nextSerial()),
      thread_(thread ? std::move(thread) : std::make_shared<SaneThread>(&driver)) {}

SaneConnection::~SaneConnection() = default;

template <typename Work, typename Apply> void SaneConnection::run(Work work, Apply apply) {
    SaneDriver* driver = &driver_;
    thread_->post([work = std::move(work), apply = std::move(apply), link = thread_->link(), driver,
                   id = id_, serial = serial_, limit = driver_.options_.limits.call]() mutable {
        auto result = [&] {
            saneGate::DeviceWork hold(link, limit);
            return work(link);
        }();
        SaneThread::deliver(link, [driver, id, serial, apply = std::move(apply),
                                   result = std::move(result)]() mutable {
            SaneConnection* self = driver->connection(id);
            if (self && self->serial_ == serial)
                apply(*self, std::move(result));
        });
    });
}

void SaneConnection::open() {
    const SaneDevice::Limits limits = driver_.options_.limits;
    run(
        [slot = slot_, id = id_, type = type_, limits](SaneThread::Link link) {
            std::variant<std::shared_ptr<SaneDevice>, QString> opened =
                SaneDevice::open(id, type, link, limits);
            if (const QString* error = std::get_if<QString>(&opened))
                return std::variant<DeviceSnapshot, QString>(*error);
            slot->device = std::get<std::shared_ptr<SaneDevice>>(opened);
            return std::variant<DeviceSnapshot, QString>(slot->device->describe());
        },
        [](SaneConnection& self, std::variant<DeviceSnapshot, QString> result) {
            SaneDriver& driver = self.driver_;
            const QString id = self.id_;
            if (const QString* error = std::get_if<QString>(&result)) {
                driver.retire(id); // self is gone
                Q_EMIT driver.sessionOpened(id, *error);
                return;
            }
            self.state_ = State::open;
            self.snapshot_ = std::get<DeviceSnapshot>(result);
            const DeviceSnapshot snapshot = *self.snapshot_;
            Q_EMIT driver.sessionOpened(id, std::nullopt);
            if (driver.connection(id))
                Q_EMIT driver.deviceReady(id, snapshot);
        });
}

void SaneConnection::selectUnit(ScanSource unit) {
    run(
        [slot = slot_, unit](SaneThread::Link) {
            std::optional<QString> error = slot->device->selectUnit(unit);
            return std::make_pair(slot->device->describe(), error);
        },
        [](SaneConnection& self, std::pair<DeviceSnapshot, std::optional<QString>> result) {
            self.snapshot_ = result.first;
            Q_EMIT self.driver_.unitSelected(self.id_, result.first, result.second);
        });
}

void SaneConnection::scan(const ScanJob& job) {
    scanning_ = true;
    pagesThisRun_ = 0;
    *cancel_ = false;
    SaneDriver* driver = &driver_;
    const quint64 serial = serial_;
    run(
        [slot = slot_, job, cancel = cancel_, driver, id = id_, serial](SaneThread::Link link) {
            const auto pageDone = [&](const QString& path) {
                SaneThread::deliver(link, [driver, id, serial, path] {
                    SaneConnection* self = driver->connection(id);
                    if (!self || self->serial_ != serial)
                        return;
                    ++self->pagesThisRun_;
                    Q_EMIT driver->pageWritten(id, path);
                });
            };
            ScanOutcome outcome = slot->device->scan(job, *cancel, pageDone);
            return std::make_pair(outcome, slot->device->describe());
        },
        [](SaneConnection& self, std::pair<ScanOutcome, DeviceSnapshot> result) {
            self.scanning_ = false;
            self.snapshot_ = result.second;
            Q_EMIT self.driver_.scanCompleted(self.id_, result.first);
        });
}

void SaneConnection::readSensors() {
    if (sensing_ || scanning_ || state_ != State::open)
        return;
    sensing_ = true;
    run([slot = slot_](SaneThread::Link) { return slot->device->readSensors(); },
        [](SaneConnection& self, SensorReading reading) { self.sensed(reading); });
}

void SaneConnection::sensed(const SensorReading& reading) {
    sensing_ = false;
    if (snapshot_)
        snapshot_->current.paperLoaded = reading.paperLoaded;
    QStringList pressed;
    QMap<QString, QString> changed;
    if (lastReading_) {
        for (const QString& button : reading.buttonsDown)
            if (!lastReading_->buttonsDown.contains(button))
                pressed.append(button);
        for (auto it = reading.status.cbegin(); it != reading.status.cend(); ++it)
            if (lastReading_->status.value(it.key()) != it.value())
                changed.insert(it.key(), it.value());
    }
    lastReading_ = reading;
    // Each report may end this connection (a receiver closes the session): check before the
    // next one.
    SaneDriver& driver = driver_;
    const QString id = id_;
    const quint64 serial = serial_;
    const auto alive = [&] {
        const SaneConnection* c = driver.connection(id);
        return c && c->serial_ == serial;
    };
    Q_EMIT driver.sensorsRead(id, reading.paperLoaded);
    for (const QString& button : std::as_const(pressed))
        if (alive())
            Q_EMIT driver.buttonPressed(id, button);
    if (!changed.isEmpty() && alive())
        Q_EMIT driver.statusReported(id, changed);
}

std::shared_ptr<SaneThread> SaneConnection::close() {
    *cancel_ = true;
    thread_->post([slot = slot_, link = thread_->link(), limit = driver_.options_.limits.call] {
        saneGate::DeviceWork hold(link, limit);
        slot->device.reset();
    });
    return thread_;
}

bool SaneConnection::isBusy() const {
    return thread_->isBusy();
}

bool SaneConnection::reportIfHung() {
    if (!thread_->isHung())
        return false;
    saneLibrary::markAbandoned();
    SaneDriver& driver = driver_;
    const QString id = id_;
    const State state = state_;
    const bool scanning = scanning_;
    ScanOutcome outcome;
    outcome.pages = pagesThisRun_;
    outcome.error = scannerNotRespondingMessage();
    driver.retire(id); // self is gone
    if (state == State::opening)
        Q_EMIT driver.sessionOpened(id, scannerNotRespondingMessage());
    else if (scanning)
        Q_EMIT driver.scanCompleted(id, outcome);
    else
        Q_EMIT driver.deviceError(id, scannerNotRespondingMessage());
    return true;
}
