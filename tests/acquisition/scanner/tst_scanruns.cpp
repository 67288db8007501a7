// Scan runs end whatever ends their session, a press for a scan is never lost, a unit
// switch keeps the run's phase, and a session is opened again only after the old one is
// closed. On the tests' fake backend, whose slow devices keep a run going long enough to
// step in.
#include "acquisition/support/SaneTestEnvironment.h"
#include "acquisition/support/ScannerFixture.h"
#include "common/TestRegistry.h"
#include "engine/platform/BusyActivity.h"
#include "engine/platform/Log.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using testing::ScannerFixture;

namespace {

const QString kSlow = QStringLiteral("plfake:slow");
const QString kOther = QStringLiteral("plfake:other");

// A small grey feeder run: a few reads a page, each slowed by the device.
void slowFeederSettings(ScannerFixture& f) {
    f.settings.source = ScanSource::feeder;
    f.settings.colorMode = ColorMode::gray;
    f.settings.resolution = 150;
}

bool isReady(const ScannerFixture& f) {
    return f.manager->phase().kind == ScannerPhase::Kind::ready;
}

// Ready with the slow device and a run on it that has delivered its first page.
bool runUnderWay(ScannerFixture& f) {
    slowFeederSettings(f);
    if (!f.readyWith(kSlow))
        return false;
    f.manager->scan();
    return QTest::qWaitFor([&] { return !f.pages.isEmpty(); }, 20000);
}

// The run under way delivers a page after the ones counted, and then ends on cancel.
bool deliversAndCancels(ScannerFixture& f, qsizetype pagesBefore) {
    const qsizetype finishedBefore = f.finished.size();
    if (!f.manager->isScanning() ||
        !QTest::qWaitFor([&] { return f.pages.size() > pagesBefore; }, 20000))
        return false;
    f.manager->cancel();
    return QTest::qWaitFor([&] { return f.finished.size() > finishedBefore; }, 10000) &&
           f.finished.back() == std::nullopt && isReady(f);
}

} // namespace

class TestScanRuns : public QObject {
    Q_OBJECT

    QTemporaryDir xdg_;

private Q_SLOTS:
    void initTestCase() {
        testing::SaneTestEnvironment::instance().setFakeDevices(
            {QStringLiteral("device slow vendor=Fakemaker model=S100 sources=ADF pages=200 "
                            "read-delay=40 close-delay=300"),
             QStringLiteral("device other model=Other sources=ADF pages=200 read-delay=40"),
             QStringLiteral("device twounits model=Twin sources=Flatbed|ADF pages=2"),
             QStringLiteral("device slowclose model=Slowclose close-delay=400"),
             QStringLiteral("device three model=Three sources=ADF pages=3")});
        // The maker's maintenance utility of the slow device: a program that starts and ends.
        const QString entry = xdg_.filePath(QStringLiteral("user/applications/"
                                                           "fakemaker-utility.desktop"));
        QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Fakemaker Utility\nExec=true\n");
        file.close();
        qputenv("XDG_DATA_HOME", xdg_.filePath(QStringLiteral("user")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", xdg_.filePath(QStringLiteral("system")).toLocal8Bit());
    }

    void testRunEndsWhenItsSessionCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("reconnect") << QStringLiteral("reconnect");
        QTest::newRow("another scanner") << QStringLiteral("another scanner");
        QTest::newRow("maintenance utility") << QStringLiteral("maintenance utility");
    }

    void testRunEndsWhenItsSessionCloses() {
        QFETCH(QString, how);
        ScannerFixture f;
        const int held = BusyActivity::shared().count();
        QVERIFY(runUnderWay(f));
        QCOMPARE(BusyActivity::shared().count(), held + 1);

        if (how == QLatin1String("reconnect"))
            f.manager->reconnect();
        else if (how == QLatin1String("another scanner"))
            f.manager->select(kOther);
        else
            f.manager->openMaintenanceApp();

        // The run ends with its session, as a cancelled run: its pages stay, no error.
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 10000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QVERIFY(!f.manager->isScanning());
        QCOMPARE(BusyActivity::shared().count(), held);
        const qsizetype kept = f.pages.size();

        if (how == QLatin1String("maintenance utility"))
            Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_VERIFY_WITH_TIMEOUT(isReady(f), 10000);
        QVERIFY(std::none_of(f.phases.cbegin(), f.phases.cend(), [](const ScannerPhase& p) {
            return p.kind == ScannerPhase::Kind::error;
        }));
        // Nothing of the ended run comes afterwards ...
        QCOMPARE(f.pages.size(), kept);
        QCOMPARE(f.finished.size(), 1);

        // ... and the next press scans.
        f.manager->scan();
        QVERIFY(deliversAndCancels(f, kept));
        QCOMPARE(BusyActivity::shared().count(), held);
    }

    void testScanRightAfterCancelIsNotLost() {
        ScannerFixture f;
        const int held = BusyActivity::shared().count();
        QVERIFY(runUnderWay(f));
        f.manager->cancel();
        QVERIFY(isReady(f));
        // Pressed while the cancelled page is still being drained: taken at once ...
        f.manager->scan();
        QVERIFY(f.manager->isScanning());
        QCOMPARE(BusyActivity::shared().count(), held + 1);
        // ... and run once the cancelled run has ended.
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 10000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QVERIFY(deliversAndCancels(f, f.pages.size()));
        QCOMPARE(BusyActivity::shared().count(), held);
    }

    void testCancelAlsoDropsTheWaitingPress() {
        ScannerFixture f;
        QVERIFY(runUnderWay(f));
        f.manager->cancel();
        f.manager->scan();
        f.manager->cancel();
        QVERIFY(isReady(f));
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 10000);
        const qsizetype kept = f.pages.size();
        // Another reading of the idle scanner shows nothing was started meanwhile.
        QVERIFY(f.advance(std::chrono::milliseconds(600)));
        QCOMPARE(f.pages.size(), kept);
        QCOMPARE(f.finished.size(), 1);
        QVERIFY(isReady(f));
    }

    void testUnitSwitchKeepsTheRunsPhase_data() {
        QTest::addColumn<int>("presses");
        QTest::newRow("one press") << 1;
        QTest::newRow("two presses") << 2;
    }

    void testUnitSwitchKeepsTheRunsPhase() {
        QFETCH(int, presses);
        ScannerFixture f;
        f.settings.source = ScanSource::flatbed;
        QVERIFY(f.readyWith(QStringLiteral("plfake:twounits")));
        QCOMPARE(f.manager->capabilities().unitName, QStringLiteral("Flatbed"));
        f.settings.source = ScanSource::feeder;
        const int held = BusyActivity::shared().count();
        f.phases.clear();
        for (int i = 0; i < presses; ++i)
            f.manager->scan();
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::connecting);
        // The switch is followed by the scan without a further press.
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QCOMPARE(f.pages.size(), 2);
        const QList<ScannerPhase> expected{{ScannerPhase::Kind::connecting, 0, {}},
                                           ScannerPhase::scanning(1),
                                           ScannerPhase::scanning(2),
                                           ScannerPhase::scanning(3),
                                           {ScannerPhase::Kind::ready, 0, {}}};
        QCOMPARE(f.phases, expected);
        QCOMPARE(f.manager->capabilities().unitName, QStringLiteral("Document Feeder"));
        QCOMPARE(BusyActivity::shared().count(), held);
    }

    void testReconnectOpensAfterTheOldSessionClosed() {
        ScannerFixture f;
        QVERIFY(f.readyWith(QStringLiteral("plfake:slowclose")));
        for (int i = 0; i < 3; ++i) {
            f.phases.clear();
            f.manager->reconnect();
            QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::connecting);
            QTRY_VERIFY_WITH_TIMEOUT(
                isReady(f) || f.manager->phase().kind == ScannerPhase::Kind::error, 10000);
            QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
        }
    }

    void testListingNeverDisturbsADeviceAtWork() {
        // Every listing takes a while, and the device fails a call made meanwhile.
        testing::SaneTestEnvironment::instance().setFakeDevices(
            {QStringLiteral("device busylist model=Busylist sources=ADF pages=3 list-delay=1000")});
        {
            ScannerFixture f;
            slowFeederSettings(f);
            QVERIFY(f.readyWith(QStringLiteral("plfake:busylist")));
            for (int run = 1; run <= 3; ++run) {
                f.manager->scan();
                QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), run, 20000);
                QCOMPARE(f.finished.back(), std::nullopt);
                QCOMPARE(f.pages.size(), 3 * run);
                f.manager->reconnect();
                QTRY_VERIFY_WITH_TIMEOUT(
                    isReady(f) || f.manager->phase().kind == ScannerPhase::Kind::error, 10000);
                QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
            }
        }
        initTestCase();
    }

    void testFeederRunCountsPagesAndRemindsOfCleaning() {
        ScannerFixture f;
        slowFeederSettings(f);
        QVERIFY(f.readyWith(QStringLiteral("plfake:three")));
        f.manager->markCleaned();
        f.manager->setCleaningReminder(2);
        QFile log(logFilePath());
        const qint64 logBefore = log.exists() ? log.size() : 0;
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.pages.size(), 3);
        // Due at the second page since cleaning, and not again at the third.
        QCOMPARE(f.cleaningDue.size(), 1);
        QCOMPARE(f.cleaningDue.front().sinceCleaning, 2);
        QCOMPARE(f.cleaningDue.front().reminderInterval, 2);
        QCOMPARE(f.manager->counter().sinceCleaning, 3);
        // The feeder's scan request is in the diagnostic log, with what was asked of it.
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logBefore);
        const QString written = QString::fromUtf8(log.readAll());
        QVERIFY2(written.contains(QStringLiteral(" scan request gray res 150 pixelType 1 bitDepth "
                                                 "8 docType ")),
                 qPrintable(written));
        QVERIFY(written.contains(QStringLiteral(" scan complete 3 pages no error")));
    }
};

PAPERLOOM_TEST(TestScanRuns)
#include "tst_scanruns.moc"
