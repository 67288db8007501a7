#include "engine/text/ItemTakers.h"

void ItemTakers::expect(qsizetype items, int takers) {
    const std::lock_guard lock(mutex_);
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

void ItemTakers::done(std::exception_ptr failed) {
    const std::lock_guard lock(mutex_);
    if (failed && !failure_)
        failure_ = failed;
    --left_;
    changed_.notify_all();
}

void ItemTakers::leave() {
    const std::lock_guard lock(mutex_);
    --takers_;
    changed_.notify_all();
}

void ItemTakers::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return left_ == 0 || takers_ == 0; });
    if (failure_)
        std::rethrow_exception(failure_);
    if (left_ > 0 && noEngine_)
        std::rethrow_exception(noEngine_);
}
