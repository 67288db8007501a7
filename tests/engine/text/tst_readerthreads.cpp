#include "common/TestRegistry.h"
#include "engine/support/ThreadStarts.h"
#include "engine/text/ReaderThreads.h"

#include <QTest>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Set on a reader thread by a job that stands for making the thread's engines.
thread_local bool warm = false;

// Runs `job` on a reader thread and waits for it.
template <typename Job> void runOne(Job job) {
    ReaderThreads::start(job).get();
}

} // namespace

class TestReaderThreads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Readings one after the other keep to one thread: its job's future is ready only once
    // the thread is free again, so the next reading neither starts a thread nor waits.
    void readingsOneAfterTheOtherKeepToOneThread() {
        const int before = testing::threadsStarted();
        std::thread::id first;
        runOne([&first] { first = std::this_thread::get_id(); });
        for (int i = 0; i < 200; ++i) {
            std::thread::id id;
            runOne([&id] { id = std::this_thread::get_id(); });
            QCOMPARE(id, first);
        }
        QCOMPARE(testing::threadsStarted() - before, 1);
    }

    // With every thread started and free, a reading goes to the thread that read last, whose
    // engines are made, not to one that would have to make them first.
    void aReadingGoesToTheThreadThatReadLast() {
        testing::startEveryReaderThread();
        runOne([] { warm = true; });
        int cold = 0;
        for (int i = 0; i < 100; ++i)
            runOne([&cold] { cold += warm ? 0 : 1; });
        QCOMPARE(cold, 0);
    }

    // More jobs than threads: the ones beyond wait for a free thread, and all of them run.
    void moreJobsThanThreadsAllRun() {
        const int before = testing::threadsStarted();
        std::atomic<int> ran{0};
        std::vector<std::future<void>> jobs;
        for (int i = 0; i < 5 * ReaderThreads::count(); ++i)
            jobs.push_back(ReaderThreads::start([&ran] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++ran;
            }));
        for (std::future<void>& job : jobs)
            job.get();
        QCOMPARE(ran.load(), 5 * ReaderThreads::count());
        QVERIFY(testing::threadsStarted() - before <= ReaderThreads::count());
    }

    void aFailureReachesTheFuture() {
        std::future<void> failing =
            ReaderThreads::start([] { throw std::runtime_error("no engine"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failing.get());
        runOne([] {}); // the thread goes on taking jobs
    }
};

PAPERLOOM_TEST(TestReaderThreads)
#include "tst_readerthreads.moc"
