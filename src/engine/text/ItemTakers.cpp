/*
 * Hands out item indices through an atomic counter, while a mutex guards the tallies and failures
 * that wait sleeps on. expect must come before the threads start, as take reads items_ without the
 * lock.
 */
#include "engine/text/ItemTakers.h"

void ItemTakers::expect(qsizetype items, int takers) {
    const std::lock_guard lock(mutex_);
    items_ = items;
    next_ = 0;
    left_ = items;
    takers_ = takers;
}

TesseractEngine* ItemTakers::engine(const std::function<TesseractEngine&()>& engineOf) {
    try {
        return &engineOf();
    } catch (...) {
        const std::lock_guard lock(mutex_);
        noEngine_ = std::current_exception();
        --takers_;
        changed_.notify_all();
        return nullptr;
    }
}

void ItemTakers::take(const std::function<void(qsizetype)>& read, const std::atomic<bool>* stop) {
    // Unless stopped, each thread draws one index past the end: 2 items and 2 threads leave next_
    // at 4.
    for (qsizetype i = next_++; i < items_ && !(stop && *stop); i = next_++) {
        std::exception_ptr failed;
        try {
            read(i);
        } catch (...) {
            failed = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        if (failed && !failure_)
            failure_ = failed;
        // A failed item counts as done too, and the loop goes on to the next.
        --left_;
        changed_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    --takers_;
    changed_.notify_all();
}

void ItemTakers::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return left_ == 0 || takers_ == 0; });
    if (failure_)
        std::rethrow_exception(failure_);
    // A missing engine matters only if items stayed unread.
    if (left_ > 0 && noEngine_)
        std::rethrow_exception(noEngine_);
}
