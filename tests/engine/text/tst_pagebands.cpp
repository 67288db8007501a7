#include "common/TestRegistry.h"
#include "engine/text/BandReading.h"
#include "engine/text/PageBands.h"

#include <QFont>
#include <QPainter>
#include <QTest>

namespace {

using Line = TesseractEngine::Line;

// A line of text 100 pixels wide (x from `left`) and 30 high from `top`.
QRect line(int top, int left = 10, int width = 100) {
    return QRect(left, top, width, 30);
}

// The rows where the bands begin, but the first.
QList<int> cutRows(const QList<QRect>& bands) {
    QList<int> rows;
    for (qsizetype i = 1; i < bands.size(); ++i)
        rows.append(bands[i].top());
    return rows;
}

// A page of printed lines: a heading across it, then two columns of short lines, then
// lines across it again.
QImage printedPage() {
    QImage page(1400, 1500, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(60, 80, QStringLiteral("Quarterly statement of the harbour office"));
    for (int i = 0; i < 8; ++i) {
        painter.drawText(60, 180 + 50 * i, QStringLiteral("Left column line %1 reads").arg(i));
        painter.drawText(760, 180 + 50 * i, QStringLiteral("Right column item %1 here").arg(i));
    }
    for (int i = 0; i < 14; ++i)
        painter.drawText(
            60, 640 + 55 * i,
            QStringLiteral("Across the page, line %1 of the closing remarks follows").arg(i + 1));
    return page;
}

// The words of the lines, each with the middle of its box to 8 pixels, in page order.
QStringList placedWords(const QList<Line>& lines) {
    QStringList words;
    for (const Line& line : lines)
        for (const TesseractEngine::Word& word : line.words)
            words.append(QStringLiteral("%1 %2 %3")
                             .arg(word.box.center().y() / 8, 4, 10, QLatin1Char('0'))
                             .arg(word.box.center().x() / 8, 4, 10, QLatin1Char('0'))
                             .arg(word.text));
    words.sort();
    return words;
}

} // namespace

class TestPageBands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bands_data() {
        QTest::addColumn<QList<QRect>>("lines");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("cuts");
        const QList<QRect> four = {line(100), line(200), line(300), line(400)};
        QTest::newRow("one line") << QList<QRect>{line(100)} << 4 << QList<int>{};
        QTest::newRow("one band wanted") << four << 1 << QList<int>{};
        // Line 2 ends at row 229, line 3 starts at 300: cut in the middle of the gap.
        QTest::newRow("halves") << four << 2 << QList<int>{265};
        QTest::newRow("a band a line") << four << 8 << QList<int>{165, 265, 365};
        QTest::newRow("lines overlapping")
            << QList<QRect>{line(100), line(125), line(150)} << 3 << QList<int>{};
        // Read column by column: no cut keeps that order but the one below the heading.
        QTest::newRow("two columns under a heading")
            << QList<QRect>{line(20, 10, 300), line(100),      line(200),     line(300),
                            line(100, 200),    line(200, 200), line(300, 200)}
            << 4 << QList<int>{75};
        // A line read out of order (a page number read first) allows no cut above it.
        QTest::newRow("line out of order")
            << QList<QRect>{line(400), line(100), line(200), line(300)} << 4 << QList<int>{};
        // A wide line weighs as much as several short ones.
        QTest::newRow("by area") << QList<QRect>{line(100, 10, 600), line(200), line(300),
                                                 line(400),          line(500), line(600)}
                                 << 2 << QList<int>{165};
    }
    void bands() {
        QFETCH(QList<QRect>, lines);
        QFETCH(int, count);
        QFETCH(QList<int>, cuts);
        const QSize page(700, 1000);
        const QList<QRect> bands = PageBands::split(lines, page, count);
        QCOMPARE(cutRows(bands), cuts);
        // The bands cover the page from top to bottom, full width, without overlap.
        QCOMPARE(bands.first().top(), 0);
        QCOMPARE(bands.last().bottom(), page.height() - 1);
        for (qsizetype i = 0; i < bands.size(); ++i) {
            QCOMPARE(bands[i].left(), 0);
            QCOMPARE(bands[i].width(), page.width());
            if (i > 0)
                QCOMPARE(bands[i].top(), bands[i - 1].bottom() + 1);
        }
    }

    // A page read in bands gives the words of the page read whole, at the same places.
    // (Where a band holds only part of a layout, the recognizer may group the words into
    // lines otherwise: here the rows of two columns, which it joins into one line on the
    // whole page, come as two columns in the band that holds half of them.)
    void bandsReadTheWordsOfThePageWhole() {
        const QImage page = printedPage();
        TesseractEngine whole(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        const QStringList expected = placedWords(whole.recognizeLines(page, 300));
        QVERIFY(expected.size() >= 150);
        // The page does divide into bands.
        QVERIFY(PageBands::split(whole.lineBoxes(page, 300), page.size(), 4).size() > 1);
        const auto engineOf = []() -> TesseractEngine& {
            return TesseractEngine::forThisThread(QStringLiteral("eng"),
                                                  TesseractEngine::PageMode::automatic);
        };
        const QList<Line> lines = BandReading::read(
            page, 300, engineOf, [](QList<Line> band, TesseractEngine&) { return band; });
        QCOMPARE(placedWords(lines), expected);
    }
};

PAPERLOOM_TEST(TestPageBands)
#include "tst_pagebands.moc"
