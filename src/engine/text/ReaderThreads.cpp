#include "engine/text/ReaderThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace ReaderThreads {
namespace {

QThreadPool& pool() {
    // The threads finish their jobs and take their engines with them when the application
    // object goes, while the recognizer's own caches (statics of its module) still exist:
    // ended later, among the program's statics, an engine could outlive them.
    static QThreadPool threads;
    static const bool configured = [] {
        threads.setMaxThreadCount(count());
        threads.setExpiryTimeout(-1); // threads never end early, so their engines stay made
        threads.setObjectName(QStringLiteral("text readers"));
        qAddPostRoutine([] { threads.waitForDone(); });
        return true;
    }();
    Q_UNUSED(configured);
    return threads;
}

// Counts jobs down to zero and wakes whoever waits for that.
class Countdown {
public:
    explicit Countdown(size_t count) : left_(count) {}
    void done() {
        const std::lock_guard lock(mutex_);
        if (--left_ == 0)
            ended_.notify_all();
    }
    // Waits until all are done.
    void wait() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [&] { return left_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    size_t left_;
};

} // namespace

int count() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void runAll(const std::vector<std::function<void()>>& jobs) {
    std::vector<std::exception_ptr> failures(jobs.size());
    Countdown countdown(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        pool().start([&, i] {
            try {
                jobs[i]();
            } catch (...) {
                failures[i] = std::current_exception();
            }
            countdown.done();
        });
    countdown.wait();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

std::future<void> start(std::function<void()> job) {
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(job));
    std::future<void> ended = task->get_future();
    pool().start([task] { (*task)(); });
    return ended;
}

} // namespace ReaderThreads
