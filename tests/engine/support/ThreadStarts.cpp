#include "engine/support/ThreadStarts.h"

#include <atomic>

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

} // namespace testing
