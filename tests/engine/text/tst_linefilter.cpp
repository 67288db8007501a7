#include "common/TestRegistry.h"
#include "engine/text/LineFilter.h"

#include <QTest>

namespace {

// Letters of 20 × `height` pixels side by side from x = 100, their tops at `top`.
QList<QRect> letterRow(int count, int top, int height) {
    QList<QRect> letters;
    for (int i = 0; i < count; ++i)
        letters.append(QRect(100 + 24 * i, top, 20, height));
    return letters;
}

} // namespace

class TestLineFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The box holds the line's letters and digits: not the punctuation or the paper's
    // edge that the recognizer took into the line, nor a speck fused with one letter.
    void boxesTheLetters_data() {
        QTest::addColumn<QList<QRect>>("letters");
        QTest::addColumn<QRect>("lineBox");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> row = letterRow(6, 400, 24);
        QTest::newRow("plain") << row << QRect(100, 400, 140, 24) << QRect(100, 400, 140, 24);
        QList<QRect> speck = row;
        speck[4] = QRect(196, 388, 20, 37);
        QTest::newRow("speck fused with a letter")
            << speck << QRect(100, 388, 140, 37) << QRect(100, 400, 140, 24);
        // "| Best": the bar of the paper's edge is a word without letters.
        QTest::newRow("edge of the paper before the text")
            << row << QRect(0, 380, 240, 59) << QRect(100, 400, 140, 24);
        // "Shop": capital, x-height letters and a descender all count.
        const QList<QRect> mixed = {QRect(100, 400, 20, 24), QRect(124, 407, 20, 17),
                                    QRect(148, 407, 20, 17), QRect(172, 407, 20, 24)};
        QTest::newRow("capital and descender")
            << mixed << QRect(100, 400, 92, 31) << QRect(100, 400, 92, 31);
        QTest::newRow("no letters")
            << QList<QRect>() << QRect(50, 60, 70, 20) << QRect(50, 60, 70, 20);
    }
    void boxesTheLetters() {
        QFETCH(QList<QRect>, letters);
        QFETCH(QRect, lineBox);
        QFETCH(QRect, expected);
        TesseractEngine::Line line{QStringLiteral("line"), lineBox, 0.9f, {}};
        line.words.append(
            {QStringLiteral("|"), QRect(lineBox.topLeft(), QSize(4, lineBox.height())), 0.9f, {}});
        line.words.append({QStringLiteral("word"), lineBox, 0.9f, letters});
        QCOMPARE(LineFilter::letterBox(line), expected);
        QCOMPARE(LineFilter::cleaned({line}).value(0).box, expected);
    }
};

PAPERLOOM_TEST(TestLineFilter)
#include "tst_linefilter.moc"
