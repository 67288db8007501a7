#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// One thread on which SANE calls run, one job after another, and a watch on the call under
// way so its owner can tell a backend that hangs. Jobs hand results back through `deliver`,
// which runs a function on the owner's (main) thread, queued; results for an owner that is
// gone are dropped.
//
// Ownership: made and destroyed on the main thread by its owner. Destroying it asks the
// thread to finish its queue and stop; when a call hangs the thread is left to itself
// (detached) rather than waited for, so the window and the exit never wait on a backend.
class SaneThread {
public:
    using Clock = std::chrono::steady_clock;
    // How long destruction waits for the queued jobs to finish.
    static constexpr std::chrono::milliseconds finishLimit{3000};

    // `receiver` lives on the main thread; deliveries go to it.
    explicit SaneThread(QObject* receiver);
    ~SaneThread();
    SaneThread(const SaneThread&) = delete;
    SaneThread& operator=(const SaneThread&) = delete;

    // What jobs keep of their thread: it outlives the `SaneThread` when a job hangs.
    struct Shared;
    using Link = std::shared_ptr<Shared>;
    Link link() const { return shared_; }

    // Queues a job. Any thread.
    void post(std::function<void()> job);

    // Runs `result` on the receiver's thread unless the receiver or the thread's owner is
    // gone. Any thread (jobs call it).
    static void deliver(const Link& link, std::function<void()> result);

    // Marks one SANE call under way for the watch; `limit` is how long it may take.
    class Call {
    public:
        Call(Link link, std::chrono::milliseconds limit);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        Link link_;
    };

    // True when a call has run longer than its limit. Any thread.
    bool isHung() const { return isHung(shared_); }
    static bool isHung(const Link& link);
    // Whether a job runs or waits.
    bool isBusy() const;

private:
    Link shared_;
    std::thread thread_;
};
