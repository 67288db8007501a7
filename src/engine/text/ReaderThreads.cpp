#include "engine/text/ReaderThreads.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ReaderThreads {
namespace {

// A job and the promise its caller's future waits on.
struct Job {
    std::function<void()> work;
    std::promise<void> ended;
};

// Threads that take jobs, started as the jobs need them up to count(), and kept until
// end(). A job goes to the thread that became free last, and a thread counts as free
// before its job's future is ready: a caller that reads one piece after the other keeps to
// one thread, whose engines are made, instead of waking one that has still to make them
// (some seconds each) or starting another. Jobs find a free thread, else a new one up to
// count(), else wait in a queue that the threads empty before they count as free.
// The threads are joined, not only waited for: a thread's engines are thread-local
// objects, destroyed after its last job has returned. QThread::wait (and so a QThreadPool)
// returns before that, as Qt's threads are detached; at exit the engines would then still
// be destroying themselves while the program's statics end, the recognizer module's caches
// among them, and Qt's record of the thread, released after them, would be left behind.
class Threads {
public:
    ~Threads() { end(); }

    void start(Job job) {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            Worker* worker = free_.back();
            free_.pop_back();
            worker->given.emplace(std::move(job));
            worker->wake.notify_one();
            return;
        }
        if (int(workers_.size()) < count()) {
            auto worker = std::make_unique<Worker>();
            worker->given.emplace(std::move(job));
            Worker* self = worker.get();
            worker->thread = std::thread([this, self] { work(*self); });
            workers_.push_back(std::move(worker));
            return;
        }
        queued_.push_back(std::move(job));
    }

    // Lets the threads finish the jobs queued and waits until each thread has ended, its
    // engines destroyed. Jobs started later start threads again.
    void end() {
        std::vector<std::unique_ptr<Worker>> ending;
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            // Free threads end now; none is handed a job any more.
            for (Worker* worker : free_)
                worker->wake.notify_one();
            free_.clear();
            ending.swap(workers_);
        }
        for (const std::unique_ptr<Worker>& worker : ending)
            worker->thread.join();
        std::lock_guard lock(mutex_);
        ending_ = false;
    }

private:
    struct Worker {
        std::thread thread;
        std::condition_variable wake;
        std::optional<Job> given; // the next job, handed over while the thread is free
    };

    void work(Worker& self) {
        pthread_setname_np(pthread_self(), "text readers");
        std::unique_lock lock(mutex_);
        while (self.given) {
            Job job = std::move(*self.given);
            self.given.reset();
            lock.unlock();
            std::exception_ptr failure;
            try {
                job.work();
            } catch (...) {
                failure = std::current_exception();
            }
            job.work = nullptr; // what it holds goes without the lock held
            lock.lock();
            if (!queued_.empty()) {
                self.given.emplace(std::move(queued_.front()));
                queued_.pop_front();
            } else if (!ending_) {
                free_.push_back(&self);
            }
            if (failure)
                job.ended.set_exception(failure);
            else
                job.ended.set_value();
            self.wake.wait(lock, [&] { return self.given || ending_; });
        }
    }

    std::mutex mutex_;
    std::deque<Job> queued_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> free_; // the one that became free last at the back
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
    Job started{std::move(job), {}};
    std::future<void> ended = started.ended.get_future();
    threads().start(std::move(started));
    return ended;
}

} // namespace ReaderThreads
