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

// A line of `words` words of five 24-pixel letters, read with `confidence`, its letters
// `height` pixels tall with their tops at `top`.
TesseractEngine::Line line(const QString& text, int top, int height, float confidence,
                           int words = 3) {
    TesseractEngine::Line result{text, QRect(), confidence, {}};
    for (int w = 0; w < words; ++w) {
        QList<QRect> letters;
        for (int i = 0; i < 5; ++i)
            letters.append(QRect(100 + 140 * w + 24 * i, top, 20, height));
        const QRect box(letters.first().topLeft(), letters.last().bottomRight());
        result.words.append({text.section(QLatin1Char(' '), w, w), box, confidence, letters});
        result.box = result.box.united(box);
    }
    return result;
}

// A line read as `text` with `confidence`, each word boxed around its letters and digits
// of 20 × `height` pixels, their tops at `top`.
TesseractEngine::Line spelled(const QString& text, int top, int height, float confidence) {
    TesseractEngine::Line result{text, QRect(), confidence, {}};
    int x = 100;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        TesseractEngine::Word read{word, QRect(), confidence, {}};
        for (const QChar c : word) {
            const QRect box(x, top, 20, height);
            if (c.isLetterOrNumber())
                read.letters.append(box);
            read.box = read.box.united(box);
            x += 24;
        }
        x += 24;
        result.words.append(read);
        result.box = result.box.united(read.box);
    }
    return result;
}

// The body of a receipt below `top`: eight lines of 24-pixel print read with confidence.
QList<TesseractEngine::Line> receiptBody(int top) {
    QList<TesseractEngine::Line> lines;
    for (int i = 0; i < 8; ++i)
        lines.append(line(QStringLiteral("SHOP LINE %1").arg(i), top + 40 * i, 24, 0.9f));
    return lines;
}

QStringList texts(const QList<TesseractEngine::Line>& lines) {
    QStringList result;
    for (const TesseractEngine::Line& l : lines)
        result.append(l.text);
    return result;
}

} // namespace

Q_DECLARE_METATYPE(TesseractEngine::Line)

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

    // A line whose words lie far apart is cut there, so that a shop's name is not read
    // together with a column of the next sheet or a price across the receipt.
    void cutsAtWideGaps_data() {
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QStringList>("expected");
        // Words of 100 × 28 pixels starting at these x positions.
        QTest::newRow("ordinary spacing")
            << QList<int>{60, 172, 284} << QStringList{QStringLiteral("w0 w1 w2")};
        QTest::newRow("column of the next sheet")
            << QList<int>{60, 172, 284, 500}
            << QStringList{QStringLiteral("w0 w1 w2"), QStringLiteral("w3")};
        QTest::newRow("price across the receipt")
            << QList<int>{60, 400} << QStringList{QStringLiteral("w0"), QStringLiteral("w1")};
        QTest::newRow("single word") << QList<int>{60} << QStringList{QStringLiteral("w0")};
    }
    void cutsAtWideGaps() {
        QFETCH(QList<int>, lefts);
        QFETCH(QStringList, expected);
        TesseractEngine::Line line{{}, {}, 0.8f, {}};
        QStringList words;
        for (qsizetype i = 0; i < lefts.size(); ++i) {
            const QRect box(lefts[i], 200, 100, 28);
            words.append(QStringLiteral("w%1").arg(i));
            line.words.append({words.last(), box, 0.5f + 0.1f * float(i), {box}});
            line.box = line.box.united(box);
        }
        line.text = words.join(QLatin1Char(' '));
        const QList<TesseractEngine::Line> pieces = LineFilter::pieces(line);
        QCOMPARE(texts(pieces), expected);
        if (pieces.size() == 1) {
            QCOMPARE(pieces.first().confidence, line.confidence);
            return;
        }
        for (const TesseractEngine::Line& piece : pieces) {
            QCOMPARE(piece.box.left(), piece.words.first().box.left());
            QCOMPARE(piece.box.right(), piece.words.last().box.right());
            QVERIFY(piece.confidence >= piece.words.first().confidence &&
                    piece.confidence <= piece.words.last().confidence);
        }
    }

    // Lines read from a logo, a stamp or handwriting are left out; text read with little
    // confidence that may be the page's own stays, and so does everything on a page
    // without any reliably read line. Handwriting, torn edges and a neighbouring sheet's
    // print above the text are read as fragments of words.
    void dropsNoiseLines_data() {
        QTest::addColumn<TesseractEngine::Line>("extra");
        QTest::addColumn<bool>("onlyLine");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("logo above the company")
            << line(QStringLiteral("Aosos"), 100, 76, 0.4f, 1) << false << true;
        QTest::newRow("number written over the name")
            << spelled(QStringLiteral("AOS Be"), 200, 60, 0.55f) << false << true;
        QTest::newRow("large print among the text read with some doubt")
            << line(QStringLiteral("TOTAL"), 420, 60, 0.55f, 1) << false << false;
        QTest::newRow("large print read well")
            << line(QStringLiteral("NORTHWIND"), 100, 76, 0.95f, 1) << false << false;
        QTest::newRow("handwriting above the text")
            << line(QStringLiteral("Yay 7 os, A He"), 200, 22, 0.3f, 4) << false << true;
        // Fragments, however sure the recognizer is of them, do not start the page's text.
        QTest::newRow("fragments read with confidence above the text")
            << spelled(QStringLiteral("-L U; Ly, S op"), 200, 24, 0.9f) << false << true;
        QTest::newRow("short words of a name above the text")
            << spelled(QStringLiteral("MR. D.I.Y. (M) SDN BHD"), 200, 24, 0.55f) << false << false;
        QTest::newRow("fragments among the text")
            << spelled(QStringLiteral("SR @6 . 00% 2"), 400, 24, 0.9f) << false << false;
        QTest::newRow("one doubtful word above the text")
            << line(QStringLiteral("datecline"), 200, 24, 0.37f, 1) << false << false;
        QTest::newRow("doubtful line among the text")
            << line(QStringLiteral("ITE QTY U/P AMOUNT"), 400, 24, 0.3f, 4) << false << false;
        QTest::newRow("logo on a page read without confidence")
            << line(QStringLiteral("Aosos"), 100, 76, 0.4f, 1) << true << false;
    }
    void dropsNoiseLines() {
        QFETCH(TesseractEngine::Line, extra);
        QFETCH(bool, onlyLine);
        QFETCH(bool, dropped);
        QList<TesseractEngine::Line> lines =
            onlyLine ? QList<TesseractEngine::Line>() : receiptBody(300);
        lines.insert(onlyLine ? 0 : 4, extra);
        const QStringList kept = texts(LineFilter::cleaned(lines));
        QCOMPARE(kept.contains(extra.text), !dropped);
        QCOMPARE(kept.size(), lines.size() - (dropped ? 1 : 0));
    }

    // Above the text, where handwriting or a neighbouring sheet left more fragments than
    // words, a line of a word or two that is no less a fragment goes with them; a run of
    // words stays, and so does a short line above a clean top of the page.
    void dropsShortLinesAmidScribbles_data() {
        QTest::addColumn<TesseractEngine::Line>("extra");
        QTest::addColumn<bool>("scribbled");
        QTest::addColumn<bool>("dropped");
        const TesseractEngine::Line mark = spelled(QStringLiteral("C ETIR"), 150, 60, 0.64f);
        QTest::newRow("mark amid scribbles") << mark << true << true;
        QTest::newRow("mark above a clean top") << mark << false << false;
        QTest::newRow("run of words amid scribbles")
            << spelled(QStringLiteral("AEON CO. (M) BHD (126926-4)"), 240, 24, 0.57f) << true
            << false;
    }
    void dropsShortLinesAmidScribbles() {
        QFETCH(TesseractEngine::Line, extra);
        QFETCH(bool, scribbled);
        QFETCH(bool, dropped);
        QList<TesseractEngine::Line> lines = receiptBody(300);
        lines.prepend(extra);
        if (scribbled) {
            lines.prepend(spelled(QStringLiteral("a AS u, Un"), 70, 24, 0.6f));
            lines.prepend(spelled(QStringLiteral("-L U; Ly, S op"), 40, 24, 0.5f));
        }
        const QStringList kept = texts(LineFilter::cleaned(lines));
        QCOMPARE(kept.contains(extra.text), !dropped);
        QCOMPARE(kept.size(), 9 - (dropped ? 1 : 0));
    }

    // The words of a line read with hardly any confidence count as fragments, however
    // many letters the recognizer made of them: a number written over the shop's name,
    // which the line finder breaks into lines of a doubtful word each, is left out, also
    // where a bar it is sure of stands beside a word; a name read with some doubt stays, even
    // beside scribbles or with one doubtful word, and so does a lone doubtful line above a clean
    // top.
    void dropsDoubtfulWordsAmidScribbles_data() {
        QTest::addColumn<QList<TesseractEngine::Line>>("above");
        QTest::addColumn<QStringList>("kept");
        const TesseractEngine::Line digit = spelled(QStringLiteral("3"), 170, 35, 0.25f);
        const TesseractEngine::Line top = spelled(QStringLiteral("TAN"), 174, 20, 0.28f);
        const TesseractEngine::Line bottom = spelled(QStringLiteral("Eai |"), 195, 21, 0.37f);
        QTest::newRow("written number read as three lines")
            << QList<TesseractEngine::Line>{digit, top, bottom} << QStringList();
        QTest::newRow("written number read as two words")
            << QList<TesseractEngine::Line>{top, bottom} << QStringList();
        TesseractEngine::Line barred = spelled(QStringLiteral("Epon |"), 195, 20, 0.11f);
        barred.words[1].confidence = 0.82f;
        QTest::newRow("written word beside a sure bar")
            << QList<TesseractEngine::Line>{top, barred} << QStringList();
        QTest::newRow("lone doubtful word")
            << QList<TesseractEngine::Line>{bottom} << QStringList{bottom.text};
        const TesseractEngine::Line name = spelled(QStringLiteral("POLOZ,"), 175, 34, 0.45f);
        const TesseractEngine::Line mark = spelled(QStringLiteral("Nan"), 236, 13, 0.35f);
        QTest::newRow("name read with some doubt over a mark")
            << QList<TesseractEngine::Line>{name, mark} << QStringList{name.text, mark.text};
        TesseractEngine::Line inks = spelled(QStringLiteral("tung\" inks"), 120, 24, 0.52f);
        inks.words[1].confidence = 0.39f;
        const QList<TesseractEngine::Line> scribbles{
            spelled(QStringLiteral("5 u Ag leyg ehe"), 150, 30, 0.29f),
            spelled(QStringLiteral("PINOS = Eai ogor E"), 190, 40, 0.27f)};
        QTest::newRow("name with a doubtful word over scribbles")
            << QList<TesseractEngine::Line>{inks} + scribbles << QStringList{inks.text};
        TesseractEngine::Line sushi = spelled(QStringLiteral("Sushi Q"), 240, 30, 0.97f);
        sushi.words[0].confidence = 0.37f;
        QTest::newRow("name with a doubtful word")
            << QList<TesseractEngine::Line>{sushi} << QStringList{sushi.text};
    }
    void dropsDoubtfulWordsAmidScribbles() {
        QFETCH(QList<TesseractEngine::Line>, above);
        QFETCH(QStringList, kept);
        QList<TesseractEngine::Line> lines = above + receiptBody(300);
        QStringList expected = kept + texts(receiptBody(300));
        QCOMPARE(texts(LineFilter::cleaned(lines)), expected);
    }
};

PAPERLOOM_TEST(TestLineFilter)
#include "tst_linefilter.moc"
