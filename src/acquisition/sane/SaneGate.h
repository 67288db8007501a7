#pragma once

#include "acquisition/sane/SaneThread.h"

#include <chrono>

// Looking for devices and working with a device never overlap: some backends lose track
// of a device in use while they list devices. Work on a device holds the gate, shared, for
// as long as it runs, a whole scan included; a listing takes it alone, and only when no
// device work runs, so the listing never waits for a device and a device waits at most for
// one listing. Work stuck in a backend call that overran its limit no longer counts: its
// thread is given up, and devices are listed again.
//
// Thread: the SANE threads (listing and devices), never the main thread.
namespace saneGate {

// Held by one piece of device work. Waiting for a listing counts as a call of the device's
// thread with the given limit, so a listing that hangs shows as a device that does not
// respond instead of holding it up unseen.
class DeviceWork {
public:
    DeviceWork(SaneThread::Link thread, std::chrono::milliseconds limit);
    ~DeviceWork();
    DeviceWork(const DeviceWork&) = delete;
    DeviceWork& operator=(const DeviceWork&) = delete;

private:
    SaneThread::Link thread_;
};

// Held by one listing; `listing()` is false (list nothing now) while device work runs.
class Listing {
public:
    Listing();
    ~Listing();
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    bool listing() const { return listing_; }

private:
    bool listing_ = false;
};

} // namespace saneGate
