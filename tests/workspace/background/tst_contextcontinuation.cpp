#include "common/TestRegistry.h"
#include "workspace/background/ContextContinuation.h"
#include "workspace/support/TestWorkspace.h"

#include <QPromise>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <memory>

using testing::drainPostedEvents;

class TestContextContinuation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The result reaches the context's thread, from its event loop, and the returned
    // future carries what the continuation made of it.
    void resultArrivesOnTheContextsThread() {
        QObject context;
        QSemaphore go;
        QFuture<int> work = QtConcurrent::run([&go] {
            go.acquire();
            return 20;
        });
        QThread* ranOn = nullptr;
        QFuture<QString> applied = background::thenOn(&context, work, [&ranOn](int value) {
            ranOn = QThread::currentThread();
            return QString::number(value + 1);
        });
        go.release();
        work.waitForFinished();
        QVERIFY(!ranOn);
        QTRY_VERIFY(applied.isFinished());
        QCOMPARE(ranOn, QThread::currentThread());
        QCOMPARE(applied.result(), QStringLiteral("21"));
    }

    // A context destroyed before the work ends drops the continuation, whichever thread
    // ends the work, and the returned future is cancelled.
    void goneContextDropsTheContinuation_data() {
        QTest::addColumn<bool>("finishOnWorker");
        QTest::newRow("finished on this thread") << false;
        QTest::newRow("finished on a worker") << true;
    }
    void goneContextDropsTheContinuation() {
        QFETCH(bool, finishOnWorker);
        auto context = std::make_unique<QObject>();
        QPromise<int> promise;
        promise.start();
        bool ran = false;
        QFuture<void> applied =
            background::thenOn(context.get(), promise.future(), [&ran](int) { ran = true; });
        context.reset();
        if (finishOnWorker) {
            QtConcurrent::run([&promise] {
                promise.addResult(1);
                promise.finish();
            }).waitForFinished();
        } else {
            promise.addResult(1);
            promise.finish();
        }
        drainPostedEvents();
        QVERIFY(!ran);
        QVERIFY(applied.isFinished());
        QVERIFY(applied.isCanceled());
    }

    // Work that is cancelled, or ends without a result, is not continued.
    void cancelledWorkIsNotContinued() {
        QObject context;
        bool ran = false;
        QFuture<void> applied;
        {
            QPromise<int> promise;
            promise.start();
            applied = background::thenOn(&context, promise.future(), [&ran](int) { ran = true; });
        } // dropped unfinished: cancelled
        QTRY_VERIFY(applied.isFinished());
        QVERIFY(applied.isCanceled());
        QVERIFY(!ran);
    }
};

PAPERLOOM_TEST(TestContextContinuation)
#include "tst_contextcontinuation.moc"
