#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>
#include <utility>

namespace background {

// Runs `apply(result)` on `context`'s thread, from its event loop, once `future` has its
// result; the returned future carries what `apply` answers. When `context` is destroyed
// first, `apply` never runs and the returned future is cancelled; so is it when `future`
// is cancelled or ends without a result.
//
// Use this instead of QFuture::then(context, …): with Qt 6.4 that continuation runs on the
// thread that finishes `future` and only then looks at `context`, so a context destroyed
// meanwhile fails an assertion, or is used while the main thread destroys it. Here a watcher
// owned by `context` waits, and goes with it.
//
// Thread: call on `context`'s thread. T is not void.
template <typename T, typename Apply>
auto thenOn(QObject* context, const QFuture<T>& future, Apply apply) {
    using Applied = std::invoke_result_t<Apply&, const T&>;
    auto promise = std::make_shared<QPromise<Applied>>();
    promise->start();
    QFuture<Applied> applied = promise->future();
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, apply = std::move(apply), promise]() mutable {
                         const QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         if (done.isCanceled() || done.resultCount() < 1) {
                             promise->future().cancel();
                         } else if constexpr (std::is_void_v<Applied>) {
                             apply(done.result());
                         } else {
                             promise->addResult(apply(done.result()));
                         }
                         promise->finish();
                     });
    watcher->setFuture(future);
    return applied;
}

} // namespace background
