#include "common/TestRegistry.h"
#include "selftest/support/CheckFixtures.h"
#include "selftest/support/PaperloomProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// A white sheet lying square on dark scanner backing.
QImage sheetOnBacking() {
    QImage image = filled(QSize(1000, 1300), QColor(30, 30, 30));
    const QImage sheet = fixtures::invoicePage().transformed(QTransform().rotate(90));
    QPainter(&image).drawImage(QPoint(100, 150), sheet);
    return image;
}

const QRegularExpression& pageLineFormat() {
    static const QRegularExpression format(
        QStringLiteral("^(.+) p(\\d+)  (\\d+)x(\\d+)  quadArea=(\\d\\.\\d\\d)  ink=(\\d\\.\\d{4})  "
                       "blank=(YES|no)$"));
    return format;
}

} // namespace

class TestBlankCheck : public QObject {
    Q_OBJECT

    fixtures::Folder files_;

    QString path(const QString& name) const { return files_.path(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(files_.dir.isValid());
        QVERIFY(fixtures::invoicePage().save(path(QStringLiteral("text.png"))));
        QVERIFY(filled(QSize(850, 1100), Qt::white).save(path(QStringLiteral("white.png"))));
        QVERIFY(
            filled(QSize(850, 1100), QColor(25, 25, 25)).save(path(QStringLiteral("dark.png"))));
        QVERIFY(sheetOnBacking().save(path(QStringLiteral("backing.png"))));
        QVERIFY(fixtures::writePdf({fixtures::invoicePage(), filled(QSize(850, 1100), Qt::white)},
                                   path(QStringLiteral("two.pdf"))));
    }

    // The report of one single-page file: its trim lines and its page line.
    void reportsOnePage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("trimLines");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<bool>("fullArea");
        const QString nil = QStringLiteral("  padding trim: nil");
        QTest::newRow("text page")
            << QStringLiteral("text.png")
            << QStringList{nil, QStringLiteral("  backing trim: nil allBacking: false")}
            << QStringLiteral("1000x800") << QStringLiteral("no") << true;
        QTest::newRow("white page")
            << QStringLiteral("white.png")
            << QStringList{nil, QStringLiteral("  backing trim: nil allBacking: false")}
            << QStringLiteral("850x1100") << QStringLiteral("YES") << true;
        QTest::newRow("only backing")
            << QStringLiteral("dark.png")
            << QStringList{nil, QStringLiteral("  backing trim: nil allBacking: true")}
            << QStringLiteral("850x1100") << QStringLiteral("YES") << true;
    }
    void reportsOnePage() {
        QFETCH(QString, file);
        QFETCH(QStringList, trimLines);
        QFETCH(QString, size);
        QFETCH(QString, blank);
        QFETCH(bool, fullArea);
        const testing::PaperloomRun run =
            testing::runPaperloom({QStringLiteral("--blankcheck"), path(file)});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.size() == 3, qPrintable(run.lines.join(u'\n')));
        QCOMPARE(run.lines.first(2), trimLines);
        const QRegularExpressionMatch match = pageLineFormat().match(run.lines[2]);
        QVERIFY2(match.hasMatch(), qPrintable(run.lines[2]));
        QCOMPARE(match.captured(1), file);
        QCOMPARE(match.captured(2), QStringLiteral("1"));
        QCOMPARE(match.captured(3) + QLatin1Char('x') + match.captured(4), size);
        QCOMPARE(match.captured(7), blank);
        if (fullArea)
            QCOMPARE(match.captured(5), QStringLiteral("1.00"));
    }

    void backingIsTrimmed() {
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--blankcheck"), path(QStringLiteral("backing.png"))});
        QVERIFY2(run.lines.size() == 4, qPrintable(run.lines.join(u'\n')));
        QCOMPARE(run.lines[0], QStringLiteral("  padding trim: nil"));
        static const QRegularExpression backing(
            QStringLiteral("^  backing trim: (\\d+x\\d+) allBacking: false$"));
        const QRegularExpressionMatch trimmed = backing.match(run.lines[1]);
        QVERIFY2(trimmed.hasMatch(), qPrintable(run.lines[1]));
        QCOMPARE(run.lines[2], QStringLiteral("  trimmed 1000x1300 -> ") + trimmed.captured(1));
        const QRegularExpressionMatch page = pageLineFormat().match(run.lines[3]);
        QVERIFY2(page.hasMatch(), qPrintable(run.lines[3]));
        QCOMPARE(page.captured(3) + QLatin1Char('x') + page.captured(4), trimmed.captured(1));
        QCOMPARE(page.captured(7), QStringLiteral("no"));
    }

    // Every page of a PDF is numbered; files that cannot be read print nothing.
    void numbersThePagesOfEachFile() {
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--blankcheck"), path(QStringLiteral("missing.pdf")),
             path(QStringLiteral("two.pdf")), QStringLiteral("-v")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QStringList pages;
        for (const QString& line : run.lines)
            if (const QRegularExpressionMatch match = pageLineFormat().match(line);
                match.hasMatch())
                pages.append(match.captured(1) + QLatin1Char(' ') + match.captured(2) +
                             QLatin1Char(' ') + match.captured(7));
        QCOMPARE(pages,
                 QStringList({QStringLiteral("two.pdf 1 no"), QStringLiteral("two.pdf 2 YES")}));
        QVERIFY2(run.lines.size() == 6, qPrintable(run.lines.join(u'\n')));
    }

    void emptyListPrintsNothing() {
        const testing::PaperloomRun run = testing::runPaperloom({QStringLiteral("--blankcheck")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList());
    }

    // PL_DUMP writes each page beside its file: one dump per page of a multi-page file.
    void dumpsEveryPage() {
        QTemporaryDir work;
        QVERIFY(
            QFile::copy(path(QStringLiteral("two.pdf")), work.filePath(QStringLiteral("two.pdf"))));
        QVERIFY(QFile::copy(path(QStringLiteral("text.png")),
                            work.filePath(QStringLiteral("text.png"))));
        QProcessEnvironment dump;
        dump.insert(QStringLiteral("PL_DUMP"), QString());
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--blankcheck"), QStringLiteral("two.pdf"), QStringLiteral("text.png")},
            work.path(), dump);
        QCOMPARE(run.exitCode, 0);
        QStringList dumps = QDir(work.path()).entryList({QStringLiteral("*.final.png")});
        dumps.sort();
        QCOMPARE(dumps, QStringList({QStringLiteral("text.png.final.png"),
                                     QStringLiteral("two.pdf.p1.final.png"),
                                     QStringLiteral("two.pdf.p2.final.png")}));
        const QImage first(work.filePath(QStringLiteral("two.pdf.p1.final.png")));
        QCOMPARE(qMax(first.width(), first.height()), 900);
        QCOMPARE(first.dotsPerMeterX(), 2835);

        const testing::PaperloomRun plain = testing::runPaperloom(
            {QStringLiteral("--blankcheck"), QStringLiteral("white.png")}, files_.dir.path());
        QCOMPARE(plain.exitCode, 0);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("white.png.final.png"))));
    }
};

PAPERLOOM_TEST(TestBlankCheck)
#include "tst_blankcheck.moc"
