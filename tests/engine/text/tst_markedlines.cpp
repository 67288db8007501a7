#include "common/TestRegistry.h"
#include "engine/support/DrawnLines.h"
#include "engine/text/LineFilter.h"
#include "engine/text/MarkedLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

Q_DECLARE_METATYPE(TesseractEngine::Line)

namespace {

using LineFilter::lineOf;
using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

// A word of 20-pixel-wide letters `height` pixels tall from `left`, their bottoms at
// 130, read with `confidence`.
Word word(const QString& text, int left, int height, float confidence = 0.9f) {
    Word result{text, QRect(left, 130 - height, 24 * int(text.size()), height), confidence, {}};
    for (int i = 0; i < text.size(); ++i)
        result.letters.append(QRect(left + 24 * i, 130 - height, 20, height));
    return result;
}

constexpr int baseline = 150;

// A printed line of capitals and, half a letter after it, a handwritten-like scribble
// three times as tall, on a small white page.
QImage markedLine(const QString& text) {
    QImage page = testing::drawnLinePage(text, 40, baseline);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    const double end = 40 + QFontMetrics(testing::drawnLineFont()).horizontalAdvance(text);
    QPainterPath scribble(QPointF(end + 14, baseline + 2));
    scribble.lineTo(end + 22, baseline - 80);
    scribble.lineTo(end + 30, baseline - 10);
    scribble.lineTo(end + 46, baseline - 90);
    scribble.lineTo(end + 54, baseline);
    scribble.cubicTo(end + 66, baseline - 110, end + 86, baseline + 10, end + 102, baseline - 86);
    painter.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(scribble);
    painter.end();
    return page;
}

// The line as the recognizer garbles it when it takes the scribble in: its words boxed
// where they were drawn, the last printed word misread with little confidence, and the
// scribble read as a word of its own.
Line garbledReading(const QString& text) {
    QList<Word> words = testing::drawnReading(text, text, 40, baseline, 0.93f).words;
    words.last().text = QStringLiteral("so.");
    words.last().confidence = 0.45f;
    const QRect scribble(words.last().box.right() + 13, baseline - 112, 94, 116);
    words.append(Word{QStringLiteral("WC"), scribble, 0.38f, {scribble}});
    return lineOf(words);
}

} // namespace

class TestMarkedLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A word far taller than its line's letters and read with little confidence is a
    // mark; large print read with confidence is not, and a line of marks alone has no
    // print to read again.
    void findsMarks_data() {
        QTest::addColumn<Line>("line");
        QTest::addColumn<QStringList>("marks");
        const Word first = word(QStringLiteral("GREEN"), 100, 30);
        const Word second = word(QStringLiteral("VALLEY"), 240, 32);
        QTest::newRow("print alone") << lineOf({first, second}) << QStringList();
        QTest::newRow("scribble after the print")
            << lineOf({first, second, word(QStringLiteral("Wc"), 400, 80, 0.3f)})
            << QStringList{QStringLiteral("Wc")};
        QTest::newRow("large print read with confidence")
            << lineOf({first, second, word(QStringLiteral("CASH"), 400, 80)}) << QStringList();
        QTest::newRow("twice as tall is no mark")
            << lineOf({first, word(QStringLiteral("BIG"), 240, 60, 0.3f)}) << QStringList();
        QTest::newRow("scribbles alone")
            << lineOf({word(QStringLiteral("Wc"), 400, 80, 0.3f)}) << QStringList();
    }
    void findsMarks() {
        QFETCH(Line, line);
        QFETCH(QStringList, marks);
        QStringList found;
        for (const Word& mark : MarkedLines::marksOf(line))
            found.append(mark.text);
        QCOMPARE(found, marks);
    }

    // A line garbled by a scribble beside it is read again without the scribble: the
    // print comes out right, and the scribble follows as a line of its own.
    void readsThePrintAgainWithoutTheMark() {
        const QString print = QStringLiteral("GREEN VALLEY TRADING");
        const Line garbled = garbledReading(print);
        QCOMPARE(MarkedLines::marksOf(garbled).size(), 1);
        const QList<Line> lines =
            MarkedLines::withoutMarks({garbled}, markedLine(print), 300, testing::englishEngine());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].text, print);
        QVERIFY(garbled.box.contains(lines[0].box.center()));
        QCOMPARE(lines[1].text, QStringLiteral("WC"));
    }

    // A line without marks is left as it was read, without reading it again.
    void leavesUnmarkedLinesAlone() {
        Line line = garbledReading(QStringLiteral("GREEN VALLEY TRADING"));
        line.words.removeLast();
        const QList<Line> lines =
            MarkedLines::withoutMarks({line}, QImage(), 300, testing::englishEngine());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].text, line.text);
    }
};

PAPERLOOM_TEST(TestMarkedLines)
#include "tst_markedlines.moc"
