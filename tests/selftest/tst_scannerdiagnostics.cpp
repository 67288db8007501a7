// --caps and --rawscan, run as the program on a SANE configuration of the test's own.
#include "common/TestRegistry.h"
#include "common/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

class TestScannerDiagnostics : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

    void configure(const QByteArray& backends, const QByteArray& fakeDevices) {
        const auto write = [&](const char* name, const QByteArray& text) {
            QFile file(config_.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("dll.conf", backends);
        write("test.conf", "number_of_devices 2\ngeometry_max 300\n");
        write("plfake.conf", fakeDevices);
    }

    void setFakeDevices(const QByteArray& fakeDevices) {
        QSaveFile file(config_.filePath(QStringLiteral("plfake.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fakeDevices);
        QVERIFY(file.commit());
    }

    void start(QProcess& process, const QStringList& arguments, const QString& device = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SANE_CONFIG_DIR"), config_.path());
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(PAPERLOOM_FAKE_SANE_DIR));
        if (!device.isEmpty())
            env.insert(QStringLiteral("PL_DEVICE"), device);
        process.setProcessEnvironment(env);
        process.start(testing::paperloomBinary(), arguments);
    }

    // Runs the program; its standard output and exit status.
    std::pair<QString, int> run(const QStringList& arguments, const QString& device = {}) {
        QProcess process;
        start(process, arguments, device);
        process.waitForFinished(60000);
        return {QString::fromUtf8(process.readAllStandardOutput()), process.exitCode()};
    }

    // The line of the output that starts with `start`; empty when there is none.
    static QString lineStarting(const QString& out, const QString& start) {
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line;
        return {};
    }

private Q_SLOTS:
    void testCapsReportsTheTestDevice() {
        configure("test\n", "");
        const auto [out, status] = run({QStringLiteral("--caps")}, QStringLiteral("test:1"));
        QCOMPARE(status, 0);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7); // the flatbed: no feeder lines
        QCOMPARE(lines[0], QStringLiteral("device Noname frontend-tester units [0, 3]"));
        QVERIFY(
            lines[2].startsWith(QStringLiteral("resolutions [1-1200 step 1] preferred [100, 150")));
        QVERIFY(lines[5].contains(QStringLiteral("[read-return-value]")));
        QCOMPARE(lines[6], QStringLiteral("device props: serial - location Local uuid test:1"));
    }

    void testRawScanCopiesThePages() {
        configure("plfake\n", "device feeder model=Feeder sources=ADF pages=2 paper=1\n");
        QTemporaryDir out;
        const auto [text, status] = run({QStringLiteral("--rawscan"), out.path()});
        QCOMPARE(status, 0);
        QCOMPARE(text.count(QStringLiteral("PAGE ")), 2);
        QVERIFY(text.contains(QStringLiteral("FINISHED ok")));
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.tif")}, QDir::Files).size(), 2);
    }

    void testCapsSaysTheFeedersDocumentType_data() {
        QTest::addColumn<QByteArray>("area");
        QTest::addColumn<QString>("current");
        QTest::newRow("A4") << QByteArray("area=210x297") << QStringLiteral("1");
        QTest::newRow("US Letter") << QByteArray("area=216x279") << QStringLiteral("3");
        QTest::newRow("no paper's size") << QByteArray("area=100x100") << QStringLiteral("0");
    }
    void testCapsSaysTheFeedersDocumentType() {
        QFETCH(QByteArray, area);
        QFETCH(QString, current);
        configure("plfake\n", "device feeder model=Feeder sources=ADF " + area + "\n");
        const auto [out, status] = run({QStringLiteral("--caps")}, QStringLiteral("plfake:feeder"));
        QCOMPARE(status, 0);
        const QString line = lineStarting(out, QStringLiteral("docTypes "));
        QVERIFY2(line.contains(QStringLiteral(" current ") + current + QStringLiteral(" ")),
                 qPrintable(out));
    }

    void testRawScanSaysTheFilesBitsPerComponent_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("8 bits") << 8;
        QTest::newRow("16 bits") << 16;
    }
    void testRawScanSaysTheFilesBitsPerComponent() {
        QFETCH(int, depth);
        configure("plfake\n", "device feeder model=Feeder sources=ADF pages=1 paper=1 depth=" +
                                  QByteArray::number(depth) + "\n");
        QTemporaryDir out;
        const auto [text, status] = run({QStringLiteral("--rawscan"), out.path()});
        QCOMPARE(status, 0);
        const QString line = lineStarting(text, QStringLiteral("image "));
        QVERIFY2(line.contains(QStringLiteral(" bpc %1 ").arg(depth)), qPrintable(text));
    }

    void testRawScanWaitsForAScannerGoneForAWhile() {
        configure("plfake\n", "device feeder model=Feeder sources=ADF pages=1 paper=0\n");
        QTemporaryDir out;
        QProcess process;
        start(process, {QStringLiteral("--rawscan"), out.path()});
        QString text;
        const auto waitFor = [&](const std::function<bool()>& done) {
            QDeadlineTimer deadline(60000);
            while (!done() && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
                process.waitForReadyRead(500);
                text += QString::fromUtf8(process.readAllStandardOutput());
            }
            return done();
        };
        QVERIFY2(waitFor([&] { return text.contains(QStringLiteral("phase: ready")); }),
                 qPrintable(text));
        // The scanner is gone for longer than the wait for a first scanner lasts ...
        setFakeDevices("");
        QVERIFY2(waitFor([&] { return text.count(QStringLiteral("phase: searching")) >= 3; }),
                 qPrintable(text));
        // ... and comes back with paper in its feeder.
        setFakeDevices("device feeder model=Feeder sources=ADF pages=1 paper=1\n");
        QVERIFY(process.waitForFinished(60000));
        text += QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(!text.contains(QStringLiteral("no scanner found")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("PAGE ")), 1);
    }

    void testNoScannerEndsWithAClearLine() {
        configure("", "");
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("--caps")},
              QStringList{QStringLiteral("--rawscan"), config_.filePath(QStringLiteral("out"))}}) {
            const auto [out, status] = run(arguments);
            QCOMPARE(status, 1);
            QVERIFY2(out.trimmed().endsWith(QStringLiteral("no scanner found")), qPrintable(out));
        }
    }
};

PAPERLOOM_TEST(TestScannerDiagnostics)
#include "tst_scannerdiagnostics.moc"
