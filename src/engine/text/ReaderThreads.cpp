#include "engine/text/ReaderThreads.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <memory>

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

} // namespace

int count() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

std::future<void> start(std::function<void()> job) {
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(job));
    std::future<void> ended = task->get_future();
    pool().start([task] { (*task)(); });
    return ended;
}

} // namespace ReaderThreads
