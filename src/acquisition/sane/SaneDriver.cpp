#include "acquisition/sane/SaneDriver.h"

#include "acquisition/device/ConnectionLabel.h"
#include "acquisition/sane/SaneConnection.h"
#include "acquisition/sane/SaneGate.h"
#include "acquisition/sane/SaneLibrary.h"
#include "acquisition/sane/SaneThread.h"

#include <sane/sane.h>

namespace {

constexpr std::chrono::milliseconds kWatchInterval{200};

QString text(const char* s) {
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

ScannerDevice deviceFrom(const SANE_Device& d) {
    ScannerDevice device;
    device.id = text(d.name);
    device.vendor = text(d.vendor);
    device.model = text(d.model);
    device.kind = text(d.type);
    // "Canon CanoScan LiDE 220": the maker once, then the model.
    if (device.model.startsWith(device.vendor, Qt::CaseInsensitive))
        device.name = device.model;
    else
        device.name = QStringList{device.vendor, device.model}.join(QLatin1Char(' ')).trimmed();
    if (device.name.isEmpty())
        device.name = device.id;
    device.transportLabel = connectionLabel(device.id, device.kind);
    return device;
}

// The devices SANE lists now, network ones included; none when SANE cannot start or a
// device is at work.
std::optional<QList<ScannerDevice>> listDevices(bool& started, const SaneThread::Link& link,
                                                std::chrono::milliseconds limit) {
    if (!started)
        started = saneLibrary::acquire();
    if (!started)
        return std::nullopt;
    const saneGate::Listing gate;
    if (!gate.listing())
        return std::nullopt;
    const SANE_Device** list = nullptr;
    SANE_Status status;
    {
        SaneThread::Call call(link, limit);
        status = sane_get_devices(&list, SANE_FALSE);
    }
    QList<ScannerDevice> devices;
    if (status != SANE_STATUS_GOOD || !list)
        return devices;
    for (const SANE_Device** d = list; *d; ++d)
        if ((*d)->name && *(*d)->name)
            devices.append(deviceFrom(**d));
    return devices;
}

} // namespace

SaneDriver::SaneDriver(Options options, QObject* parent)
    : ScanDriver(parent), options_(options), lister_(std::make_unique<SaneThread>(this)) {
    pollTimer_.setInterval(options_.pollInterval);
    connect(&pollTimer_, &QTimer::timeout, this, &SaneDriver::poll);
    watchTimer_.setInterval(kWatchInterval);
    connect(&watchTimer_, &QTimer::timeout, this, &SaneDriver::watch);
}

SaneDriver::~SaneDriver() {
    pollTimer_.stop();
    watchTimer_.stop();
    for (auto& [id, connection] : connections_)
        retiring_.append({id, connection->close()});
    connections_.clear();
    // Each worker closes its device first (a few seconds at most, or it is left behind);
    // SANE itself ends last, on the listing thread.
    retiring_.clear();
    lister_->post([started = started_] {
        if (*started)
            saneLibrary::release();
    });
    lister_.reset();
}

void SaneDriver::startBrowsing() {
    if (pollTimer_.isActive())
        return;
    pollTimer_.start();
    watchTimer_.start();
    poll();
}

void SaneDriver::poll() {
    // Listing while a device is busy can disturb it on some backends: wait for a quiet moment
    // (the listing itself makes sure of it, see saneGate).
    if (polling_)
        return;
    for (const auto& [id, connection] : connections_)
        if (connection->isBusy())
            return;
    polling_ = true;
    lister_->post([this, link = lister_->link(), started = started_, limit = options_.limits.call] {
        std::optional<QList<ScannerDevice>> devices = listDevices(*started, link, limit);
        SaneThread::deliver(link, [this, devices = std::move(devices)] {
            polling_ = false;
            if (devices)
                listed(*devices);
        });
    });
}

void SaneDriver::listed(const QList<ScannerDevice>& devices) {
    QList<ScannerDevice> added;
    for (const ScannerDevice& device : devices)
        if (std::none_of(devices_.cbegin(), devices_.cend(),
                         [&](const ScannerDevice& known) { return known.id == device.id; }))
            added.append(device);
    QStringList removed;
    for (const ScannerDevice& known : devices_)
        if (std::none_of(devices.cbegin(), devices.cend(),
                         [&](const ScannerDevice& device) { return known.id == device.id; }))
            removed.append(known.id);
    devices_ = devices;
    for (const QString& id : removed) {
        const bool hadSession = connections_.count(id) > 0;
        retire(id);
        if (hadSession)
            Q_EMIT deviceGone(id);
        Q_EMIT deviceRemoved(id);
    }
    for (qsizetype i = 0; i < added.size(); ++i)
        Q_EMIT deviceAdded(added[i], i + 1 < added.size());
    if (!enumerated_) {
        enumerated_ = true;
        Q_EMIT enumerated();
    }
}

void SaneDriver::watch() {
    QStringList ids;
    for (const auto& [id, connection] : connections_)
        ids.append(id);
    for (const QString& id : ids)
        if (SaneConnection* c = connection(id))
            c->reportIfHung();
    // Workers of closed sessions go once their queue is done.
    retiring_.removeIf([](const Retiring& r) { return !r.thread->isBusy(); });
}

void SaneDriver::retire(const QString& deviceId) {
    const auto it = connections_.find(deviceId);
    if (it == connections_.end())
        return;
    retiring_.append({deviceId, it->second->close()});
    connections_.erase(it);
}

SaneConnection* SaneDriver::connection(const QString& deviceId) const {
    const auto it = connections_.find(deviceId);
    return it == connections_.end() ? nullptr : it->second.get();
}

void SaneDriver::openSession(const QString& deviceId) {
    const auto device = std::find_if(devices_.cbegin(), devices_.cend(),
                                     [&](const ScannerDevice& d) { return d.id == deviceId; });
    if (device == devices_.cend() || connections_.count(deviceId))
        return;
    // Still closing the device's last session: open it after that, on the same worker.
    std::shared_ptr<SaneThread> worker;
    const auto closing = std::find_if(retiring_.begin(), retiring_.end(),
                                      [&](const Retiring& r) { return r.deviceId == deviceId; });
    if (closing != retiring_.end()) {
        worker = closing->thread;
        retiring_.erase(closing);
    }
    auto& c = connections_[deviceId];
    c = std::make_unique<SaneConnection>(*this, deviceId, device->kind, std::move(worker));
    c->open();
}

void SaneDriver::closeSession(const QString& deviceId) {
    retire(deviceId);
}

bool SaneDriver::hasOpenSession(const QString& deviceId) const {
    const SaneConnection* c = connection(deviceId);
    return c && c->state() == SaneConnection::State::open;
}

void SaneDriver::selectUnit(const QString& deviceId, ScanSource unit) {
    if (SaneConnection* c = connection(deviceId);
        c && c->state() == SaneConnection::State::open && !c->isScanning())
        c->selectUnit(unit);
}

void SaneDriver::scan(const QString& deviceId, const ScanJob& job) {
    if (SaneConnection* c = connection(deviceId);
        c && c->state() == SaneConnection::State::open && !c->isScanning())
        c->scan(job);
}

bool SaneDriver::scanInProgress(const QString& deviceId) const {
    const SaneConnection* c = connection(deviceId);
    return c && c->isScanning();
}

void SaneDriver::cancelScan(const QString& deviceId) {
    if (SaneConnection* c = connection(deviceId))
        c->cancel();
}

std::optional<DeviceSnapshot> SaneDriver::snapshot(const QString& deviceId) const {
    const SaneConnection* c = connection(deviceId);
    return c && c->state() == SaneConnection::State::open ? c->snapshot() : std::nullopt;
}

void SaneDriver::readSensors(const QString& deviceId) {
    if (SaneConnection* c = connection(deviceId))
        c->readSensors();
}
