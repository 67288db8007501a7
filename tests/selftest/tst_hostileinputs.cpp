#include "common/ImageFileFixtures.h"
#include "common/TestRegistry.h"
#include "common/TestSupport.h"
#include "selftest/support/CheckFixtures.h"
#include "selftest/support/PaperloomProcess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

// Files that a careless or hostile user may hand to the check modes: each ends quickly,
// with a message, and without a crash.
class TestHostileInputs : public QObject {
    Q_OBJECT

    fixtures::Folder files_;

    QString path(const QString& name) const { return files_.path(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(files_.dir.isValid());
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0600) ==
                0);
        QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.pdf"))).constData(), 0600) ==
                0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.png"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), path(QStringLiteral("random.pdf"))));
        QFile bomb(path(QStringLiteral("bomb.tif")));
        QVERIFY(bomb.open(QIODevice::WriteOnly));
        bomb.write(fixtures::tiffHeaders(QSize(10000, 10000), 200));
    }

    void namesNoFileThatIsNone_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("fifo named png") << path(QStringLiteral("pipe.png"));
        QTest::newRow("fifo named pdf") << path(QStringLiteral("pipe.pdf"));
        QTest::newRow("device named png") << path(QStringLiteral("zero.png"));
        QTest::newRow("device named pdf") << path(QStringLiteral("random.pdf"));
        QTest::newRow("folder") << files_.dir.path();
    }
    void namesNoFileThatIsNone() {
        QFETCH(QString, file);
        const testing::PaperloomRun run = testing::runPaperloom({QStringLiteral("--name"), file});
        QVERIFY(run.finished);
        QCOMPARE(run.lines, QStringList{QStringLiteral("cannot read ") + file});
        const testing::PaperloomRun blank =
            testing::runPaperloom({QStringLiteral("--blankcheck"), file});
        QVERIFY(blank.finished);
        QCOMPARE(blank.exitCode, 0);
    }

    // Two hundred pages of 100 megapixels in a few kilobytes: five are tried, the rest
    // are named as left out.
    void decodingBudgetNamesWhatIsLeftOut() {
        const QString bomb = path(QStringLiteral("bomb.tif"));
        const testing::PaperloomRun run =
            testing::runPaperloom({QStringLiteral("--blankcheck"), bomb});
        QVERIFY(run.finished);
        QCOMPARE(run.lines,
                 QStringList{QStringLiteral("left out ") + bomb +
                             QStringLiteral(" pages 6\u2013200: too large to open whole")});
    }

    // A PDF of a thousand bytes whose page tree lists its one page a million times: the
    // page is checked once, and the repeats are named.
    void pageListedAMillionTimesIsCheckedOnce() {
        const QString pdf = path(QStringLiteral("million.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixtures::pdfRepeatingOnePage(10, 6));
        file.close();
        const testing::PaperloomRun run =
            testing::runPaperloom({QStringLiteral("--blankcheck"), pdf});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.filter(QStringLiteral("million.pdf p")).size() == 1,
                 qPrintable(run.lines.join(QLatin1Char('\n'))));
        QVERIFY(run.lines.filter(QStringLiteral("million.pdf p1  ")).size() == 1);
        QCOMPARE(run.lines.last(), QStringLiteral("left out ") + pdf +
                                       QStringLiteral(" 999999 pages: listed more than once"));
    }

    void namesThatAreNotUtf8KeepTheirBytes() {
        QVERIFY(fixtures::invoicePage().save(path(QStringLiteral("plain.png"))));
        QProcess shell;
        const QString script = QStringLiteral(
            "cp \"$1/plain.png\" \"$1/$(printf 'caf\\351.png')\" && "
            "exec \"$0\" --name \"$1/$(printf 'caf\\351.png')\" \"$1/$(printf 'gone\\377.png')\"");
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), script, testing::paperloomBinary(), files_.dir.path()});
        QVERIFY(shell.waitForFinished(300'000));
        const QList<QByteArray> lines = shell.readAllStandardOutput().split('\n');
        QVERIFY2(lines.size() >= 2, shell.readAllStandardError().constData());
        QVERIFY2(lines[0].startsWith("caf\xE9.png  ->  2026-03-14 Acme"), lines[0].constData());
        QCOMPARE(lines[1], "cannot read " + QFile::encodeName(files_.dir.path()) + "/gone\xFF.png");
    }

    void selfTestFolderThatIsNotUtf8() {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("exec \"$0\" --selftest \"$1/$(printf 'out\\351')\""),
                     testing::paperloomBinary(), files_.dir.path()});
        QVERIFY(shell.waitForFinished(300'000));
        QCOMPARE(shell.exitCode(), 0);
        const QByteArray folder = QFile::encodeName(files_.dir.path()) + "/out\xE9";
        struct stat info {};
        const QByteArray pdf = folder + "/selftest.pdf";
        QVERIFY(::stat(pdf.constData(), &info) == 0 && info.st_size > 0);
    }

    void fileNamesCannotForgeLogLines() {
        const QString state = path(QStringLiteral("state"));
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
        const QString forged = path(QStringLiteral("gone.png\n2026-01-01T00:00:00Z forged"));
        QVERIFY(
            testing::runPaperloom({QStringLiteral("--name"), forged}, {}, environment).finished);
        QFile log(state + QStringLiteral("/Paperloom/Paperloom.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("gone.png\\n2026")), qPrintable(text));
        static const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT[^\\n]*$"));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(stamped.match(line).hasMatch() &&
                         !line.startsWith(QStringLiteral("2026-01-01")),
                     qPrintable(line));
    }
};

PAPERLOOM_TEST(TestHostileInputs)
#include "tst_hostileinputs.moc"
