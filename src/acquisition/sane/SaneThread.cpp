#include "acquisition/sane/SaneThread.h"

#include "acquisition/sane/SaneLibrary.h"

#include <QMetaObject>

#include <condition_variable>
#include <deque>

struct SaneThread::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    bool running = false;  // a job is under way
    bool finished = false; // the thread has left its loop
    std::optional<Clock::time_point> callDeadline;
    QPointer<QObject> receiver; // read and cleared under `mutex`
};

namespace {

void runJobs(const std::shared_ptr<SaneThread::Shared>& shared);

} // namespace

SaneThread::SaneThread(QObject* receiver) : shared_(std::make_shared<Shared>()) {
    shared_->receiver = receiver;
    thread_ = std::thread([shared = shared_] { runJobs(shared); });
}

SaneThread::~SaneThread() {
    bool hung = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->receiver = nullptr;
        hung = shared_->callDeadline && Clock::now() > *shared_->callDeadline;
    }
    shared_->wake.notify_all();
    if (!hung) {
        // Closing a device normally takes moments; a backend that hangs on the way is left
        // behind all the same.
        std::unique_lock lock(shared_->mutex);
        hung = !shared_->wake.wait_for(lock, finishLimit, [&] { return shared_->finished; });
    }
    if (!hung) {
        thread_.join();
        return;
    }
    // A thread stuck or slow in a backend call ends with the process. What it has not begun
    // is dropped, and SANE is not ended any more: ending it later, from this thread, could
    // fall into the process's own exit and find the backends' data already gone.
    {
        std::lock_guard lock(shared_->mutex);
        shared_->jobs.clear();
    }
    saneLibrary::markAbandoned();
    thread_.detach();
}

void SaneThread::post(std::function<void()> job) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping)
            return;
        shared_->jobs.push_back(std::move(job));
    }
    shared_->wake.notify_one();
}

void SaneThread::deliver(const Link& link, std::function<void()> result) {
    std::lock_guard lock(link->mutex);
    // The receiver cannot be destroyed meanwhile: its owner takes this lock first.
    if (QObject* receiver = link->receiver.data())
        QMetaObject::invokeMethod(receiver, std::move(result), Qt::QueuedConnection);
}

SaneThread::Call::Call(Link link, std::chrono::milliseconds limit) : link_(std::move(link)) {
    std::lock_guard lock(link_->mutex);
    link_->callDeadline = Clock::now() + limit;
}

SaneThread::Call::~Call() {
    std::lock_guard lock(link_->mutex);
    link_->callDeadline.reset();
}

bool SaneThread::isHung(const Link& link) {
    std::lock_guard lock(link->mutex);
    return link->callDeadline && Clock::now() > *link->callDeadline;
}

bool SaneThread::isBusy() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->running || !shared_->jobs.empty();
}

namespace {

void runJobs(const std::shared_ptr<SaneThread::Shared>& shared) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(shared->mutex);
            shared->running = false;
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
            if (shared->jobs.empty()) {
                shared->finished = true;
                shared->wake.notify_all();
                return;
            }
            job = std::move(shared->jobs.front());
            shared->jobs.pop_front();
            shared->running = true;
        }
        job();
    }
}

} // namespace
