#include "acquisition/sane/SaneGate.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable listed;
    bool listing = false;
    std::vector<SaneThread::Link> working; // one entry per piece of device work
};

Gate& gate() {
    static Gate g;
    return g;
}

} // namespace

namespace saneGate {

DeviceWork::DeviceWork(SaneThread::Link thread, std::chrono::milliseconds limit)
    : thread_(std::move(thread)) {
    SaneThread::Call call(thread_, limit);
    Gate& g = gate();
    std::unique_lock lock(g.mutex);
    g.listed.wait(lock, [&] { return !g.listing; });
    g.working.push_back(thread_);
}

DeviceWork::~DeviceWork() {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    const auto it = std::find(g.working.begin(), g.working.end(), thread_);
    if (it != g.working.end())
        g.working.erase(it);
}

Listing::Listing() {
    Gate& g = gate();
    std::lock_guard lock(g.mutex);
    listing_ = std::none_of(g.working.cbegin(), g.working.cend(),
                            [](const SaneThread::Link& t) { return !SaneThread::isHung(t); });
    g.listing = listing_;
}

Listing::~Listing() {
    if (!listing_)
        return;
    Gate& g = gate();
    {
        std::lock_guard lock(g.mutex);
        g.listing = false;
    }
    g.listed.notify_all();
}

} // namespace saneGate
