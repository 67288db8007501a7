#include "engine/support/ThreadStarts.h"

#include "engine/text/ReaderThreads.h"

#include <atomic>
#include <future>
#include <latch>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>

namespace {

std::atomic<int> started{0};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

} // namespace

// Found before the C library's own by every library of the process; passes the call on
// to the next definition (a sanitizer's, or the C library's).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*run)(void*), void* argument) {
    static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int result = next(thread, attributes, run, argument);
    if (result == 0)
        started.fetch_add(1);
    return result;
}

namespace testing {

int threadsStarted() {
    return started.load();
}

void startEveryReaderThread() {
    std::latch all(ReaderThreads::count());
    std::vector<std::future<void>> running;
    for (int i = 0; i < ReaderThreads::count(); ++i)
        running.push_back(ReaderThreads::start([&all] { all.arrive_and_wait(); }));
    for (std::future<void>& thread : running)
        thread.get();
}

} // namespace testing
