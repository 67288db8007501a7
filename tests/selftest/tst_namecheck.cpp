#include "common/TestRegistry.h"
#include "selftest/SelfTestPages.h"
#include "selftest/support/CheckFixtures.h"
#include "selftest/support/PaperloomProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString arrow(const QString& fileName) {
    return fileName + QStringLiteral("  ->  ");
}

} // namespace

class TestNameCheck : public QObject {
    Q_OBJECT

    fixtures::Folder files_;

    QString path(const QString& name) const { return files_.path(name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(files_.dir.isValid());
        const QImage invoice = fixtures::invoicePage();
        QVERIFY(invoice.save(path(QStringLiteral("invoice.png"))));
        QVERIFY(invoice.transformed(QTransform().rotate(180))
                    .save(path(QStringLiteral("upside-down.png"))));
        QVERIFY(fixtures::writePdf({invoice, fixtures::printedPage(QSize(1000, 800), {})},
                                   path(QStringLiteral("Scan.PDF"))));
        // Image data under a PDF name: not a PDF, so the image reader takes it.
        QVERIFY(invoice.save(path(QStringLiteral("photo.pdf")), "PNG"));
        QVERIFY(SelfTest::makeSkewedDocument().save(path(QStringLiteral("skewed.png"))));
    }

    // One line per upright page without an outline; files in command-line order, and a
    // file that cannot be read named as it was written.
    void namesEachFileInOrder() {
        const QString missing = path(QStringLiteral("missing.png"));
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--name"), path(QStringLiteral("invoice.png")), missing,
             path(QStringLiteral("Scan.PDF")), path(QStringLiteral("photo.pdf"))});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.size() == 4, qPrintable(run.lines.join(u'\n')));
        QVERIFY2(run.lines[0].startsWith(arrow(QStringLiteral("invoice.png")) +
                                         QStringLiteral("2026-03-14 Acme")),
                 qPrintable(run.lines[0]));
        QCOMPARE(run.lines[1], QStringLiteral("cannot read ") + missing);
        QVERIFY2(run.lines[2].startsWith(arrow(QStringLiteral("Scan.PDF")) +
                                         QStringLiteral("2026-03-14 Acme")),
                 qPrintable(run.lines[2]));
        QVERIFY2(run.lines[3].startsWith(arrow(QStringLiteral("photo.pdf")) +
                                         QStringLiteral("2026-03-14 Acme")),
                 qPrintable(run.lines[3]));
    }

    void relativePathsAsWritten() {
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--name"), QStringLiteral("nothing/here.tif")}, files_.dir.path());
        QCOMPARE(run.lines, QStringList{QStringLiteral("cannot read nothing/here.tif")});
    }

    void emptyListPrintsNothing() {
        const testing::PaperloomRun run = testing::runPaperloom({QStringLiteral("--name")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList());
    }

    void upsideDownPageIsTurned() {
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("--name"), path(QStringLiteral("upside-down.png"))});
        QVERIFY2(run.lines.size() == 2, qPrintable(run.lines.join(u'\n')));
        QCOMPARE(run.lines[0], QString::fromUtf8("   (auto-rotated 180°)"));
        QVERIFY2(run.lines[1].startsWith(arrow(QStringLiteral("upside-down.png")) +
                                         QStringLiteral("2026-03-14")),
                 qPrintable(run.lines[1]));
    }

    void outlinedPageIsCorrected() {
        const testing::PaperloomRun run =
            testing::runPaperloom({QStringLiteral("--name"), path(QStringLiteral("skewed.png"))});
        QVERIFY(!run.lines.isEmpty());
        static const QRegularExpression corrected(
            QStringLiteral("^   \\(edge-corrected\\) \\d+ x \\d+$"));
        QVERIFY2(run.lines.first().contains(corrected), qPrintable(run.lines.join(u'\n')));
        QVERIFY2(run.lines.last().startsWith(arrow(QStringLiteral("skewed.png")) +
                                             QStringLiteral("2026-03-14")),
                 qPrintable(run.lines.last()));
    }

    // Verbose lists the recognized lines from the top of the page down. The recognizer
    // reads these two columns one after the other; their lines sit half a line apart, so
    // the listing alternates between them.
    void verboseListsLinesTopDown() {
        const QStringList words = {
            QStringLiteral("apples"),  QStringLiteral("bananas"), QStringLiteral("cherries"),
            QStringLiteral("dates"),   QStringLiteral("figs"),    QStringLiteral("grapes"),
            QStringLiteral("lemons"),  QStringLiteral("mangoes"), QStringLiteral("oranges"),
            QStringLiteral("peaches"),
        };
        QList<fixtures::PrintedLine> printed;
        QStringList expected;
        for (int i = 0; i < words.size(); ++i) {
            const QString left = QStringLiteral("Left has ") + words[i] + QStringLiteral(" today");
            const QString right =
                QStringLiteral("Right sells ") + words[i] + QStringLiteral(" now");
            printed.append({left, 26, QPointF(60, 120 + 40 * i)});
            printed.append({right, 26, QPointF(760, 140 + 40 * i)});
            expected << left << right;
        }
        const QString file = path(QStringLiteral("columns.png"));
        QVERIFY(fixtures::printedPage(QSize(1400, 900), printed).save(file));
        const testing::PaperloomRun run = testing::runPaperloom(
            {QStringLiteral("-v"), QStringLiteral("--name"), QStringLiteral("-v"), file});
        QVERIFY2(run.lines.size() == 21, qPrintable(run.lines.join(u'\n')));
        static const QRegularExpression format(
            QStringLiteral("^   y=(\\d\\.\\d{3}) x=\\d\\.\\d{3} h=\\d\\.\\d{4}  (.+)$"));
        QStringList texts;
        double previousY = 1;
        for (const QString& line : run.lines.first(20)) {
            const QRegularExpressionMatch match = format.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            texts.append(match.captured(2));
            QVERIFY2(match.captured(1).toDouble() < previousY, qPrintable(line));
            previousY = match.captured(1).toDouble();
        }
        QVERIFY2(texts == expected, qPrintable(run.lines.join(u'\n')));
        QVERIFY(run.lines[20].startsWith(arrow(QStringLiteral("columns.png"))));
    }
};

PAPERLOOM_TEST(TestNameCheck)
#include "tst_namecheck.moc"
