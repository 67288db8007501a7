#include "common/TestRegistry.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/support/ShellFixtures.h"
#include "workspace/support/TestWorkspace.h"

#include <QEvent>
#include <QProcessEnvironment>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// Notes how many warm-ups had begun when the watched window was first painted.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(const std::atomic<int>& warmUps) : warmUps_(warmUps) {}
    std::optional<int> warmUpsAtFirstPaint;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !warmUpsAtFirstPaint)
            warmUpsAtFirstPaint = warmUps_.load();
        return QObject::eventFilter(watched, event);
    }

private:
    const std::atomic<int>& warmUps_;
};

} // namespace

class TestStartOrder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::clearUserDefaults(); }
    void cleanup() { testing::clearUserDefaults(); }

    // The recognizer's warm-up loads libraries and models on other threads: it begins once
    // the window has been drawn, not while the window is made and shown.
    void warmUpBeginsOnceTheWindowIsDrawn() {
        auto warmUps = std::make_shared<std::atomic<int>>(0);
        testing::FakeScannerController* scanner = nullptr;
        testing::FakeScheduler* scheduler = nullptr;
        AppState::Dependencies dependencies = testing::fakeDependencies(scanner, scheduler);
        dependencies.recognition.warmUp = [warmUps] { ++*warmUps; };
        PaperloomApp app(std::move(dependencies));
        PaintWatch watch(*warmUps);
        app.mainWindow().installEventFilter(&watch);
        testing::drainPostedEvents();
        QTest::qWait(50);
        QCOMPARE(warmUps->load(), 0);
        QVERIFY(!app.state().visionReady());

        app.launch(QProcessEnvironment());
        QVERIFY(QTest::qWaitForWindowExposed(&app.mainWindow()));
        QTRY_VERIFY(watch.warmUpsAtFirstPaint.has_value());
        QCOMPARE(*watch.warmUpsAtFirstPaint, 0);
        QTRY_COMPARE(warmUps->load(), 1);
        QTRY_VERIFY(app.state().visionReady());
    }
};

PAPERLOOM_TEST(TestStartOrder)
#include "tst_startorder.moc"
