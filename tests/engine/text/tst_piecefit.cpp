#include "common/TestRegistry.h"
#include "engine/text/PieceFit.h"

#include <QTest>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;
using Symbol = TesseractEngine::Symbol;

// A piece read as one line of one word whose symbols (all letters) were read at `boxes`,
// in the frame of the piece's area.
TesseractEngine::PieceReading readingOf(const QString& text, const QList<QRect>& boxes) {
    TesseractEngine::PieceReading reading;
    Word word{text, QRect(), 0.9f, boxes};
    for (const QRect& box : boxes)
        word.box = word.box.united(box);
    reading.lines.append(Line{text, word.box, 0.9f, {word}});
    for (qsizetype i = 0; i < boxes.size(); ++i)
        reading.symbols.append(Symbol{0, 0, i, boxes[i]});
    return reading;
}

} // namespace

class TestPieceFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lettersTakeTheirOwnBlobs_data() {
        QTest::addColumn<QList<QRect>>("read");
        QTest::addColumn<QList<QRect>>("blobs");
        QTest::addColumn<QList<QRect>>("letters");
        // Read boxes widened by ink of the line above: each letter still gets its blob.
        QTest::newRow("widened by a neighbour")
            << QList<QRect>{QRect(0, 0, 40, 30), QRect(20, 10, 10, 20)}
            << QList<QRect>{QRect(2, 12, 8, 16), QRect(21, 12, 8, 16)}
            << QList<QRect>{QRect(2, 12, 8, 16), QRect(21, 12, 8, 16)};
        // A blob whose middle is the pixel edge after the last column of one read box
        // belongs to the next, as the recognizer halves blobs.
        QTest::newRow("middle at a box's edge")
            << QList<QRect>{QRect(0, 0, 12, 36), QRect(6, 10, 12, 16)}
            << QList<QRect>{QRect(6, 10, 12, 16)}
            << QList<QRect>{QRect(6, 10, 6, 16), QRect(6, 10, 12, 16)};
        // A blob across no read box goes to the nearest.
        QTest::newRow("between boxes")
            << QList<QRect>{QRect(0, 0, 10, 30), QRect(30, 0, 10, 30)}
            << QList<QRect>{QRect(1, 5, 8, 20), QRect(12, 5, 4, 20), QRect(31, 5, 8, 20)}
            << QList<QRect>{QRect(1, 5, 15, 20), QRect(31, 5, 8, 20)};
        // A letter without a blob keeps where it was read across, as high as its word's
        // ink and moved within it.
        QTest::newRow("no blob of its own")
            << QList<QRect>{QRect(0, 0, 10, 40), QRect(10, 0, 10, 40), QRect(45, 0, 10, 40)}
            << QList<QRect>{QRect(1, 8, 8, 20)}
            << QList<QRect>{QRect(1, 8, 8, 20), QRect(8, 8, 1, 20), QRect(8, 8, 1, 20)};
    }

    void lettersTakeTheirOwnBlobs() {
        QFETCH(QList<QRect>, read);
        QFETCH(QList<QRect>, blobs);
        QFETCH(QList<QRect>, letters);
        const QPoint offset(100, 200);
        QList<QRect> onPage;
        for (const QRect& blob : blobs)
            onPage.append(blob.translated(offset));
        const std::optional<Line> line = PieceFit::fitted(
            readingOf(QStringLiteral("word").left(read.size()), read), offset, onPage);
        QVERIFY(line);
        QCOMPARE(line->words.size(), 1);
        QList<QRect> expected;
        QRect word;
        for (const QRect& letter : letters) {
            expected.append(letter.translated(offset));
            word = word.united(letter.translated(offset));
        }
        QCOMPARE(line->words.first().letters, expected);
        QCOMPARE(line->words.first().box, word);
    }

    void nothingReadIsNoLine() {
        QVERIFY(!PieceFit::fitted({}, QPoint(3, 4), {QRect(0, 0, 5, 5)}));
    }

    // Pieces of one line make one line: their texts and words in order, the layout's box,
    // the mean confidence of all their words.
    void piecesJoinIntoTheirLine() {
        const Word a{QStringLiteral("a"), QRect(0, 0, 5, 5), 0.5f, {}};
        const Word b{QStringLiteral("b"), QRect(10, 0, 5, 5), 0.8f, {}};
        const Word c{QStringLiteral("c"), QRect(60, 0, 5, 5), 0.2f, {}};
        const QList<Line> pieces{Line{QStringLiteral("a b"), QRect(0, 0, 15, 5), 0.6f, {a, b}},
                                 Line{QStringLiteral("c"), QRect(60, 0, 5, 5), 0.3f, {c}}};
        const Line line = PieceFit::joined(pieces, QRect(0, 0, 70, 8));
        QCOMPARE(line.text, QStringLiteral("a b c"));
        QCOMPARE(line.box, QRect(0, 0, 70, 8));
        QCOMPARE(line.words.size(), 3);
        QCOMPARE(line.words.last().text, QStringLiteral("c"));
        QVERIFY(qAbs(line.confidence - 0.5f) < 1e-6f);
    }
};

PAPERLOOM_TEST(TestPieceFit)
#include "tst_piecefit.moc"
