#include "common/TestRegistry.h"
#include "engine/support/DrawnLines.h"
#include "engine/text/LineAlone.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

namespace {

constexpr int left = 60;
constexpr int baseline = 150;

// A line of capitals on a small white page, with a black bar below it that touches
// neither the line nor the page's edges.
QImage page(const QString& text) {
    QImage image = testing::drawnLinePage(text, left, baseline);
    QPainter painter(&image);
    painter.fillRect(QRect(left, baseline + 40, 600, 12), Qt::black);
    painter.end();
    return image;
}

// Where the line's capitals were drawn.
QRect letters(const QString& text) {
    const QFontMetrics metrics(testing::drawnLineFont());
    return QRect(left, baseline - metrics.capHeight(), metrics.horizontalAdvance(text),
                 metrics.capHeight());
}

} // namespace

class TestLineAlone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The line reads the same at its own size and scaled either way, and its words come
    // back where they stand on the page, whatever the scale it was read at.
    void readsTheLineWhereItStands_data() {
        QTest::addColumn<double>("letterHeight");
        QTest::newRow("as it is") << 0.0;
        QTest::newRow("larger") << 44.0;
        QTest::newRow("smaller") << 16.0;
    }
    void readsTheLineWhereItStands() {
        QFETCH(double, letterHeight);
        const QString text = QStringLiteral("GREEN VALLEY TRADING");
        const QRect drawn = letters(text);
        const std::optional<TesseractEngine::Line> line =
            LineAlone::read(drawn, {}, page(text), 300, testing::englishEngine(), letterHeight);
        QVERIFY(line);
        QCOMPARE(line->text, text);
        QCOMPARE(line->words.size(), 3);
        const QRect near = drawn.adjusted(-4, -4, 4, 4);
        QVERIFY2(near.contains(line->box), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(line->box.x())
                                                          .arg(line->box.y())
                                                          .arg(line->box.width())
                                                          .arg(line->box.height())));
        QVERIFY(line->box.width() > drawn.width() * 9 / 10);
        for (const TesseractEngine::Word& word : line->words)
            for (const QRect& letter : word.letters)
                QVERIFY(word.box.contains(letter));
    }

    // What is painted white is not read.
    void leavesBlanksUnread() {
        const QString text = QStringLiteral("GREEN VALLEY TRADING");
        const QRect drawn = letters(text);
        const QFontMetrics metrics(testing::drawnLineFont());
        const int valley = left + metrics.horizontalAdvance(QStringLiteral("GREEN "));
        const QRect blank(valley - 2, drawn.top() - 6,
                          metrics.horizontalAdvance(QStringLiteral("VALLEY")) + 4,
                          drawn.height() + 12);
        const std::optional<TesseractEngine::Line> line =
            LineAlone::read(drawn, {blank}, page(text), 300, testing::englishEngine());
        QVERIFY(line);
        QCOMPARE(line->text, QStringLiteral("GREEN TRADING"));
    }

    // An engine set to read pages in another mode than it was made for reads in that mode
    // again after a line alone, whatever the line's scale.
    void keepsTheModeTheEngineWasSetTo_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<double>("letterHeight");
        QTest::newRow("one block") << QByteArray("6") << 0.0;
        QTest::newRow("one column, larger") << QByteArray("4") << 44.0;
        QTest::newRow("as made") << QByteArray("3") << 0.0;
    }
    void keepsTheModeTheEngineWasSetTo() {
        QFETCH(QByteArray, mode);
        QFETCH(double, letterHeight);
        TesseractEngine engine(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        QVERIFY(engine.setVariable("tessedit_pageseg_mode", mode.constData()));
        const QString text = QStringLiteral("GREEN VALLEY");
        const std::optional<TesseractEngine::Line> line =
            LineAlone::read(letters(text), {}, page(text), 300, engine, letterHeight);
        QVERIFY(line);
        QCOMPARE(line->text, text);
        QCOMPARE(engine.variable("tessedit_pageseg_mode"), mode);
    }

    // A box too small to hold a line, or outside the page, reads nothing.
    void emptyAreasReadNothing_data() {
        QTest::addColumn<QRect>("box");
        QTest::newRow("outside the page") << QRect(2000, 2000, 300, 30);
        QTest::newRow("a sliver") << QRect(60, 100, 2, 2);
    }
    void emptyAreasReadNothing() {
        QFETCH(QRect, box);
        QVERIFY(!LineAlone::read(box, {}, page(QStringLiteral("GREEN")), 300,
                                 testing::englishEngine(), 40));
    }
};

PAPERLOOM_TEST(TestLineAlone)
#include "tst_linealone.moc"
