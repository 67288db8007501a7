#include "common/TestRegistry.h"
#include "common/TestSupport.h"

#include <QProcess>
#include <QTest>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program with the test's environment less `removed`, plus `added`.
Outcome run(const QStringList& arguments, const QStringList& removed,
            const QList<std::pair<QString, QString>>& added = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : removed)
        environment.remove(name);
    for (const auto& [name, value] : added)
        environment.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(testing::paperloomBinary(), arguments);
    if (!process.waitForFinished(60000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

const QStringList displays = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                              QStringLiteral("QT_QPA_PLATFORM")};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutADisplayTheWindowSaysSoAndEnds_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::newRow("nothing set") << QString() << QString();
        QTest::newRow("X11 without DISPLAY") << QStringLiteral("xcb") << QString();
        QTest::newRow("X11 display that is not there")
            << QStringLiteral("xcb") << QStringLiteral(":97");
    }
    void withoutADisplayTheWindowSaysSoAndEnds() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QList<std::pair<QString, QString>> added;
        if (!platform.isEmpty())
            added.append({QStringLiteral("QT_QPA_PLATFORM"), platform});
        if (!display.isEmpty())
            added.append({QStringLiteral("DISPLAY"), display});
        const Outcome outcome = run({}, displays, added);
        QCOMPARE(outcome.err, QByteArray("cannot open a window: no display\n"));
        QCOMPARE(outcome.status, 1);
    }

    // The libraries behind the program's modules are loaded on first use, never with the
    // program: the dynamic loader's own list of what it loads at start names none of them.
    void startingLoadsNoModuleLibrary_data() {
        QTest::addColumn<QByteArray>("library");
        QTest::newRow("Tesseract") << QByteArray("libtesseract.so");
        QTest::newRow("Leptonica") << QByteArray("liblept.so");
        QTest::newRow("libheif") << QByteArray("libheif.so");
        QTest::newRow("QtPdf") << QByteArray("libQt6Pdf.so");
        QTest::newRow("Qt network") << QByteArray("libQt6Network.so");
    }
    void startingLoadsNoModuleLibrary() {
        QFETCH(QByteArray, library);
        const Outcome loaded =
            run({}, {}, {{QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1")}});
        QCOMPARE(loaded.status, 0);
        QVERIFY2(loaded.out.contains("libQt6Core.so"), loaded.out.constData());
        QVERIFY2(!loaded.out.contains(library), loaded.out.constData());
    }

    void commandLineModesKeepStandardErrorForTheUser() {
        // No session: Qt would complain about the missing runtime folder.
        const QStringList removed = displays + QStringList{QStringLiteral("XDG_RUNTIME_DIR")};
        const Outcome name =
            run({QStringLiteral("--name"), QStringLiteral("/nowhere/x.png")}, removed);
        QCOMPARE(name.status, 0);
        QCOMPARE(name.err, QByteArray());
        QVERIFY(!name.out.isEmpty());

        const Outcome usage = run({QStringLiteral("--rawscan")}, removed);
        QVERIFY(usage.status != 0);
        QVERIFY(usage.err.contains("--rawscan must be followed by an output folder"));
    }
};

PAPERLOOM_TEST(TestStartup)
#include "tst_startup.moc"
