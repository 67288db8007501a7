#include "workspace/support/FakeScheduler.h"

#include <algorithm>

namespace testing {

void FakeScheduler::schedule(std::chrono::milliseconds delay, QObject* context,
                             std::function<void()> action) {
    entries_.push_back(Entry{now_ + delay, nextOrder_++, context, std::move(action)});
}

void FakeScheduler::advance(std::chrono::milliseconds step) {
    const std::chrono::milliseconds target = now_ + step;
    for (;;) {
        const auto next =
            std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == entries_.end() || next->due > target)
            break;
        Entry entry = std::move(*next);
        entries_.erase(next);
        now_ = entry.due;
        if (entry.context)
            entry.action();
    }
    now_ = target;
}

} // namespace testing
