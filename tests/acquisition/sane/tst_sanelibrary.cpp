#include "acquisition/sane/SaneLibrary.h"
#include "common/TestRegistry.h"

#include <QTest>

#include <ctime>
#include <thread>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Holds the program loader for the life of the object: a thread loads a module whose
// constructor waits until the object lets it go (see loaderhold/LoaderHold.cpp).
class LoaderHold {
public:
    LoaderHold() {
        if (pipe(release_) != 0 || pipe(held_) != 0)
            return;
        qputenv("PAPERLOOM_LOADER_HOLD_FDS",
                QByteArray::number(release_[0]) + ',' + QByteArray::number(held_[1]));
        loader_ = std::thread([this] {
            if (!dlopen(PAPERLOOM_LOADER_HOLD_MODULE, RTLD_NOW | RTLD_LOCAL)) {
                const char failed = 0; // the constructor writes 1
                [[maybe_unused]] const ssize_t written = write(held_[1], &failed, 1);
            }
        });
        char byte = 0;
        holding_ = read(held_[0], &byte, 1) == 1 && byte == 1;
    }
    ~LoaderHold() {
        const char byte = 1;
        if (release_[1] >= 0 && write(release_[1], &byte, 1) != 1)
            qWarning("could not let the loader go");
        if (loader_.joinable())
            loader_.join();
        for (int fd : {release_[0], release_[1], held_[0], held_[1]})
            if (fd >= 0)
                close(fd);
    }
    LoaderHold(const LoaderHold&) = delete;
    LoaderHold& operator=(const LoaderHold&) = delete;

    bool holding() const { return holding_; }

private:
    int release_[2] = {-1, -1};
    int held_[2] = {-1, -1};
    std::thread loader_;
    bool holding_ = false;
};

// Like a SANE backend's reader thread: asynchronous cancellation on, then pthread_exit.
void* endLikeABackendReader(void*) {
    int previous = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, &previous);
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, &previous);
    pthread_exit(nullptr);
}

} // namespace

class TestSaneLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A backend's reader thread may be cancelled at any instruction while it ends: once
    // SANE has started, ending it must not need the program loader, which another thread
    // may hold (a module being loaded) while the cancellation arrives. This file runs in a
    // process of its own, where no thread has ended before.
    void backendThreadsEndWithoutTheLoader() {
        QVERIFY(saneLibrary::acquire());
        pthread_t thread;
        bool ended = false;
        {
            const LoaderHold hold;
            QVERIFY(hold.holding());
            QCOMPARE(pthread_create(&thread, nullptr, endLikeABackendReader, nullptr), 0);
            // Long enough for any machine; without the unwinder loaded, the thread waits
            // for the loader until the hold ends.
            timespec deadline{};
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_sec += 20;
            ended = pthread_timedjoin_np(thread, nullptr, &deadline) == 0;
        }
        if (!ended)
            pthread_join(thread, nullptr); // free to end now that the loader is let go
        saneLibrary::release();
        QVERIFY2(ended, "a thread that ended waited for the program loader");
    }
};

PAPERLOOM_TEST(TestSaneLibrary)
#include "tst_sanelibrary.moc"
