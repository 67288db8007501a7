#include "acquisition/sane/SaneLibrary.h"

#include <sane/sane.h>

#include <mutex>

#include <pthread.h>

namespace {

std::mutex mutex;
int users = 0;
bool started = false;   // sane_init done and no sane_exit since
bool abandoned = false; // SANE must not be ended any more

// The C library unwinds a thread that ends (pthread_exit) or is cancelled with the
// unwinder, which it loads through the program loader the first time either happens in
// the process. Backends that read through a thread of their own (sanei_thread) run it
// with asynchronous cancellation, end it with pthread_exit and cancel it when they stop
// reading, at a frame's end too: stopped while it loads the unwinder, it dies inside the
// loader and leaves the loader's locks taken (or their waiters asleep) for good, so every
// thread started afterwards and every dlopen hangs. Ending one thread of our own before
// SANE starts loads the unwinder first, so that no backend thread enters the loader when
// it ends.
void loadThreadUnwinder() {
    static std::once_flag once;
    std::call_once(once, [] {
        pthread_t thread;
        const auto endAtOnce = [](void*) -> void* { pthread_exit(nullptr); };
        if (pthread_create(&thread, nullptr, endAtOnce, nullptr) == 0)
            pthread_join(thread, nullptr);
    });
}

} // namespace

namespace saneLibrary {

bool acquire() {
    loadThreadUnwinder();
    std::lock_guard lock(mutex);
    if (!started) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
            return false;
        started = true;
    }
    ++users;
    return true;
}

void release() {
    std::lock_guard lock(mutex);
    if (users > 0 && --users == 0 && !abandoned) {
        sane_exit();
        started = false;
    }
}

void markAbandoned() {
    std::lock_guard lock(mutex);
    abandoned = true;
}

} // namespace saneLibrary
