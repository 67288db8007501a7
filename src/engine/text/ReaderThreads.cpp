#include "engine/text/ReaderThreads.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ReaderThreads {
namespace {

// Threads that take jobs from one queue, started as the jobs need them up to count(), and
// kept until end(). They are joined, not only waited for: a thread's engines are
// thread-local objects, destroyed after its last job has returned. QThread::wait (and so a
// QThreadPool) returns before that, as Qt's threads are detached; at exit the engines
// would then still be destroying themselves while the program's statics end, the
// recognizer module's caches among them, and Qt's record of the thread, released after
// them, would be left behind.
class Threads {
public:
    ~Threads() { end(); }

    void start(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (waiting_ >= jobs_.size() || running_ >= count()) {
            ready_.notify_one();
            return;
        }
        ++running_;
        threads_.emplace_back([this] { work(); });
    }

    // Lets the threads finish the jobs queued and waits until each thread has ended, its
    // engines destroyed. Jobs started later start threads again.
    void end() {
        std::vector<std::thread> ending;
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            ending.swap(threads_);
        }
        ready_.notify_all();
        for (std::thread& thread : ending)
            thread.join();
        std::lock_guard lock(mutex_);
        ending_ = false;
    }

private:
    void work() {
        pthread_setname_np(pthread_self(), "text readers");
        std::unique_lock lock(mutex_);
        while (!jobs_.empty() || !ending_) {
            if (jobs_.empty()) {
                ++waiting_;
                ready_.wait(lock, [this] { return !jobs_.empty() || ending_; });
                --waiting_;
                continue;
            }
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it holds goes without the lock held
            lock.lock();
        }
        --running_;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t waiting_ = 0;
    int running_ = 0;
    bool ending_ = false;
};

Threads& threads() {
    // The threads end with the application object, while the recognizer module's own
    // caches (statics of its module) still exist; without one, among the program's statics.
    static Threads threads;
    static const bool ended = [] {
        qAddPostRoutine([] { threads.end(); });
        return true;
    }();
    Q_UNUSED(ended);
    return threads;
}

} // namespace

int count() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

std::future<void> start(std::function<void()> job) {
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(job));
    std::future<void> ended = task->get_future();
    threads().start([task] { (*task)(); });
    return ended;
}

} // namespace ReaderThreads
