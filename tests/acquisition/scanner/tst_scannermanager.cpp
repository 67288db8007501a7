// The scanner controller on SANE's own test backend and the tests' fake backend.
#include "acquisition/support/SaneTestEnvironment.h"
#include "acquisition/support/ScannerFixture.h"
#include "common/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QSettings>
#include <QTest>

using testing::ScannerFixture;

class TestScannerManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        testing::SaneTestEnvironment::instance().setFakeDevices(
            {QStringLiteral("device jammer model=Jammer sources=Flatbed|ADF pages=5 jam-after=2"),
             QStringLiteral("device jamstart model=Jammer sources=Flatbed|ADF pages=5 jam-after=0"),
             QStringLiteral(
                 "device jamread model=Jammer sources=Flatbed|ADF pages=5 jam-after=0 jam-on-read"),
             QStringLiteral(
                 "device duplex model=Duplex sources=Flatbed|ADF_Front|ADF_Duplex pages=2"),
             QStringLiteral("device stuck model=Stuck hang-open"),
             QStringLiteral(
                 "device slides model=Slides sources=Transparency_Adapter|Flatbed|ADF")});
    }

    void testDeviceBecomesReadyWithBothUnits() {
        ScannerFixture f;
        f.manager->start();
        QTRY_VERIFY_WITH_TIMEOUT(f.manager->phase().kind == ScannerPhase::Kind::ready, 10000);
        // Nothing stored: the first device listed is chosen.
        QCOMPARE(f.manager->selected()->id, f.manager->scanners().front().id);
        QVERIFY(f.readyWith(QStringLiteral("test:0")));
        QCOMPARE(f.manager->selected()->name, QStringLiteral("Noname frontend-tester"));
        QCOMPARE(f.manager->selected()->transportLabel, QStringLiteral("Local"));
        const ScannerCapabilities& caps = f.manager->capabilities();
        QCOMPARE(caps.units, (QList<ScanSource>{ScanSource::flatbed, ScanSource::feeder}));
        QCOMPARE(caps.unitName, QStringLiteral("Flatbed"));
        QCOMPARE(caps.resolutions, (QList<int>{100, 150, 200, 300, 400, 600, 1200}));
        QVERIFY(!f.manager->isScanning());
    }

    void testFlatbedPageArrivesAsTiff() {
        ScannerFixture f;
        f.settings.source = ScanSource::flatbed;
        f.settings.colorMode = ColorMode::gray;
        f.settings.paperSize = PaperSize::a4;
        QVERIFY(f.readyWith(QStringLiteral("test:0")));
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QCOMPARE(f.pages.size(), 1);
        QCOMPARE(f.dpis.front(), 300.0);
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
        QImageReader reader(f.pages.front());
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // A4 at 300 dpi; the backend sets the area in whole millimetres.
        QVERIFY(qAbs(image.width() - 2480) <= 2);
        QVERIFY(qAbs(image.height() - 3508) <= 2);
        QVERIFY(image.isGrayscale());
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), 300);
        // The incoming folder is the controller's own and private.
        const QFileInfo folder(QFileInfo(f.pages.front()).path());
        QVERIFY(folder.fileName().startsWith(QStringLiteral("Paperloom-incoming-")));
        QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    void testFeederRunEndsNormallyWhenEmpty() {
        ScannerFixture f;
        f.settings.source = ScanSource::feeder;
        f.settings.colorMode = ColorMode::gray;
        f.settings.resolution = 75;
        QVERIFY(f.readyWith(QStringLiteral("test:0")));
        const int totalBefore = f.manager->counter().total;
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 30000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QCOMPARE(f.pages.size(), 10);
        QCOMPARE(f.manager->counter().total - totalBefore, 10);
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
        QCOMPARE(f.manager->capabilities().unitName, QStringLiteral("Document Feeder"));
        // The phase counted the pages as they came.
        QVERIFY(f.phases.contains(ScannerPhase::scanning(10)));
        QVERIFY(f.phases.contains(ScannerPhase::scanning(11)));
    }

    // SANE's own test backend can report a jam on read only while its reader thread is
    // still drawing the page, and cancelling that thread then can deadlock inside the
    // backend; the fake backend jams the same two ways without a thread.
    void testJamBeforeFirstPageIsAnError_data() {
        QTest::addColumn<QString>("device");
        QTest::newRow("as the page starts") << QStringLiteral("plfake:jamstart");
        QTest::newRow("as the page is read") << QStringLiteral("plfake:jamread");
    }

    void testJamBeforeFirstPageIsAnError() {
        QFETCH(QString, device);
        ScannerFixture f;
        f.settings.source = ScanSource::feeder;
        QVERIFY(f.readyWith(device));
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.finished.front(), QStringLiteral("Paper jam in the document feeder"));
        QCOMPARE(f.manager->phase(),
                 ScannerPhase::failed(QStringLiteral("Paper jam in the document feeder")));
        QVERIFY(f.pages.isEmpty());
        QCOMPARE(QDir(f.manager->incomingFolder()).entryList(QDir::Files), QStringList());
        QTest::qWait(300);
        QCOMPARE(f.finished.size(), 1);
    }

    void testJamAfterPagesKeepsThemAndSaysSo() {
        ScannerFixture f;
        f.settings.source = ScanSource::feeder;
        QVERIFY(f.readyWith(QStringLiteral("plfake:jammer")));
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.pages.size(), 2);
        QVERIFY(f.finished.front().has_value());
        QVERIFY(f.finished.front()->startsWith(QStringLiteral("Paper jam in the document feeder")));
        QVERIFY(f.finished.front()->contains(QStringLiteral("2 pages")));
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
        for (const QString& page : std::as_const(f.pages))
            QVERIFY(QFileInfo::exists(page));
    }

    void testCancelMidPageReportsNoPartialPage() {
        ScannerFixture f;
        f.settings.source = ScanSource::flatbed;
        f.settings.colorMode = ColorMode::gray;
        f.settings.paperSize = PaperSize::a6;
        f.settings.resolution = 150;
        // Slow reads: a kilobyte every millisecond or so.
        f.settings.vendorValues =
            QMap<QString, double>{{QStringLiteral("read-limit"), 1},
                                  {QStringLiteral("read-limit-size"), 1024},
                                  {QStringLiteral("read-delay"), 1},
                                  {QStringLiteral("read-delay-duration"), 1000}};
        QVERIFY(f.readyWith(QStringLiteral("test:0")));
        f.manager->scan();
        QTRY_VERIFY_WITH_TIMEOUT(f.manager->isScanning(), 5000);
        QTest::qWait(400);
        f.manager->cancel();
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QVERIFY(f.pages.isEmpty());
        QCOMPARE(QDir(f.manager->incomingFolder()).entryList(QDir::Files), QStringList());
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::ready);
    }

    void testDuplexFeederScansBothSides() {
        ScannerFixture f;
        f.settings.source = ScanSource::feeder;
        f.settings.duplex = true;
        QVERIFY(f.readyWith(QStringLiteral("plfake:duplex")));
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 20000);
        QCOMPARE(f.finished.front(), std::nullopt);
        QCOMPARE(f.pages.size(), 4);
        QVERIFY(f.manager->capabilities().supportsDuplex);
        QCOMPARE(f.manager->capabilities().units,
                 (QList<ScanSource>{ScanSource::flatbed, ScanSource::feeder}));
    }

    void testUnpluggedDeviceGivesWayToAnother() {
        auto& sane = testing::SaneTestEnvironment::instance();
        sane.setFakeDevices(
            {QStringLiteral("device one model=Twin"), QStringLiteral("device two model=Twin")});
        ScannerFixture f;
        QVERIFY(f.readyWith(QStringLiteral("plfake:one")));
        f.phases.clear();
        sane.setFakeDevices({QStringLiteral("device two model=Twin")});
        QTRY_VERIFY_WITH_TIMEOUT(f.manager->selected() &&
                                     f.manager->selected()->id == QStringLiteral("plfake:two") &&
                                     f.manager->phase().kind == ScannerPhase::Kind::ready,
                                 10000);
        QVERIFY(f.phases.contains(ScannerPhase::failed(QStringLiteral("Scanner disconnected"))));
        QVERIFY(f.phases.contains(ScannerPhase()));
        QVERIFY(std::none_of(
            f.manager->scanners().cbegin(), f.manager->scanners().cend(),
            [](const ScannerDevice& d) { return d.id == QStringLiteral("plfake:one"); }));
        initTestCase();
    }

    void testHangingOpenEndsWithAnErrorAndDoesNotHoldUpTheExit() {
        ScannerFixture f(std::chrono::milliseconds(800));
        QVERIFY(!f.readyWith(QStringLiteral("plfake:stuck")));
        QTRY_COMPARE_WITH_TIMEOUT(
            f.manager->phase(),
            ScannerPhase::failed(QStringLiteral("The scanner is not responding")), 5000);
        // A second try is bounded too.
        f.manager->reconnect();
        QCOMPARE(f.manager->phase().kind, ScannerPhase::Kind::connecting);
        QTRY_COMPARE_WITH_TIMEOUT(f.manager->phase().kind, ScannerPhase::Kind::error, 5000);
        QElapsedTimer clock;
        clock.start();
        f.manager.reset();
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        // The stuck device is no one's choice afterwards: a controller that chose it by itself
        // would hold up every listing of devices while its opening runs.
        QSettings(QStringLiteral("Paperloom"), QStringLiteral("Paperloom"))
            .remove(ScannerManager::preferredScannerKey());
    }

    void testScanWhileScanningIsIgnored() {
        ScannerFixture f;
        f.settings.source = ScanSource::feeder;
        f.settings.resolution = 75;
        QVERIFY(f.readyWith(QStringLiteral("test:0")));
        f.manager->scan();
        QTRY_VERIFY_WITH_TIMEOUT(f.pages.size() >= 1, 20000);
        f.manager->scan();
        QTRY_COMPARE_WITH_TIMEOUT(f.finished.size(), 1, 30000);
        QCOMPARE(f.pages.size(), 10);
        QVERIFY(f.phases.contains(ScannerPhase::scanning(11)));
    }

    // Last: it leaves its device as the stored choice.
    void testTransparencyUnitIsNeverOffered() {
        ScannerFixture f;
        QVERIFY(f.readyWith(QStringLiteral("plfake:slides")));
        QCOMPARE(f.manager->capabilities().units,
                 (QList<ScanSource>{ScanSource::flatbed, ScanSource::feeder}));
        QCOMPARE(f.manager->capabilities().unitName, QStringLiteral("Flatbed"));
        QCOMPARE(f.manager->selectedSnapshot()->current.kind, ScanSource::flatbed);
    }
};

PAPERLOOM_TEST(TestScannerManager)
#include "tst_scannermanager.moc"
