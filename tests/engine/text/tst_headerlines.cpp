#include "common/TestRegistry.h"
#include "engine/support/DrawnLines.h"
#include "engine/text/HeaderLines.h"
#include "engine/text/ReaderThreads.h"

#include <QPainter>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

constexpr int left = 60;
constexpr int pageWidth = 900;
constexpr int pageHeight = 1000;

// A receipt-like page: `texts` drawn from the top, one every 60 pixels, the first at
// `firstBaseline`.
QImage page(const QStringList& texts, int firstBaseline) {
    QImage image(pageWidth, pageHeight, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(testing::drawnLineFont());
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < texts.size(); ++i)
        painter.drawText(QPointF(left, firstBaseline + 60 * int(i)), texts[i]);
    painter.end();
    return image;
}

// What the recognizer read of `drawn` on the line at `baseline` (see testing::drawnReading).
Line reading(const QString& drawn, const QString& read, int baseline, float confidence) {
    return testing::drawnReading(drawn, read, left, baseline, confidence);
}

// Another reading of the head line drawn at `baseline`: the words of `read`, each boxed
// where the drawn word of the same index lies; a word of `read` that joins two drawn
// words ("VALLEYTRADING") is boxed across both.
Line spelled(const QString& read, int baseline, float confidence);

const QStringList printed{QStringLiteral("GREEN VALLEY TRADING"), QStringLiteral("12 HILL ROAD"),
                          QStringLiteral("PORT LOUIS"),           QStringLiteral("RECEIPT 4471"),
                          QStringLiteral("TEA 2 4.50"),           QStringLiteral("CAKE 1 3.20"),
                          QStringLiteral("MILK 3 2.10"),          QStringLiteral("TOTAL 9.80")};

Line spelled(const QString& read, int baseline, float confidence) {
    const Line drawn = reading(printed.first(), printed.first(), baseline, confidence);
    QList<Word> words;
    qsizetype next = 0;
    for (const QString& text : read.split(QLatin1Char(' '))) {
        Word word{text, QRect(), confidence, {}};
        const qsizetype letters =
            std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        for (qsizetype covered = 0; covered < letters && next < drawn.words.size(); ++next) {
            word.box = word.box.united(drawn.words[next].box);
            word.letters += drawn.words[next].letters;
            covered += drawn.words[next].text.size();
        }
        words.append(word);
    }
    Line line{read, QRect(), confidence, words};
    for (const Word& word : words)
        line.box = line.box.united(word.box);
    return line;
}

// The page's reading of the head line drawn at `baseline`: the words of `read`, each
// boxed where the drawn word of the same index lies; a word split by "|" ("GRE|EN") is
// read in pieces, each boxed over as many of the drawn word's letters as it has.
Line inPieces(const QString& read, int baseline, float confidence) {
    const Line drawn = reading(printed.first(), printed.first(), baseline, confidence);
    QList<Word> words;
    const QStringList readWords = read.split(QLatin1Char(' '));
    for (qsizetype w = 0; w < readWords.size() && w < drawn.words.size(); ++w) {
        qsizetype next = 0;
        for (const QString& piece : readWords[w].split(QLatin1Char('|'))) {
            Word word{piece, QRect(), confidence, {}};
            for (qsizetype i = 0; i < piece.size() && next < drawn.words[w].letters.size(); ++i) {
                word.letters.append(drawn.words[w].letters[next++]);
                word.box = word.box.united(word.letters.last());
            }
            words.append(word);
        }
    }
    Line line{QString(read).replace(QLatin1Char('|'), QLatin1Char(' ')), QRect(), confidence,
              words};
    for (const Word& word : words)
        line.box = line.box.united(word.box);
    return line;
}

} // namespace

class TestHeaderLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What two other readings of a line read alike where one of its words lies replaces
    // that word, or the pieces it was read in; a word they read differently, or that
    // either reads across two words, or not at all, stays as it was.
    void votesWordByWord_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("alone");
        QTest::addColumn<QString>("larger");
        QTest::addColumn<QString>("expected");
        const QString misread = QStringLiteral("GREEN VAILEY TRAOING");
        QTest::newRow("both read it alike")
            << misread << QStringLiteral("GREEN VALLEY TRAOING")
            << QStringLiteral("GREEN VALLEY TRADING") << QStringLiteral("GREEN VALLEY TRAOING");
        QTest::newRow("they differ") << misread << QStringLiteral("GREEN VALLEY TRADING")
                                     << QStringLiteral("GREEN VALIEY TRADINC") << misread;
        QTest::newRow("one reads two words as one")
            << misread << QStringLiteral("GREEN VALLEY TRADING")
            << QStringLiteral("GREEN VALLEYTRADING") << misread;
        QTest::newRow("other punctuation only")
            << misread << QStringLiteral("GREEN. VAILEY TRAOING")
            << QStringLiteral("GREEN. VAILEY TRAOING") << misread;
        QTest::newRow("alike with the page") << misread << misread << misread << misread;
        QTest::newRow("alike but for punctuation")
            << misread << QStringLiteral("GREEN VALLEY. TRADING")
            << QStringLiteral("GREEN VALLEY TRADING") << QStringLiteral("GREEN VALLEY. TRADING");
        QTest::newRow("a word read in pieces")
            << QStringLiteral("G|REEN VAL|L|EY TRADING") << QStringLiteral("GREEN VALLEY TRADING")
            << QStringLiteral("GREEN VALLEY TRADING") << QStringLiteral("GREEN VALLEY TRADING");
        QTest::newRow("pieces misread")
            << QStringLiteral("GRE|FN VAILEY TRAOING") << QStringLiteral("GREEN VALLEY TRADING")
            << QStringLiteral("GREEN VALLEY TRADING") << QStringLiteral("GREEN VALLEY TRADING");
        QTest::newRow("pieces, words read differently")
            << QStringLiteral("GRE|EN VAILEY TRAOING") << QStringLiteral("GREEN VALLEY TRADING")
            << QStringLiteral("CREEN VALIEY TRADINC") << QStringLiteral("GRE EN VAILEY TRAOING");
    }
    void votesWordByWord() {
        QFETCH(QString, page);
        QFETCH(QString, alone);
        QFETCH(QString, larger);
        QFETCH(QString, expected);
        const Line line = inPieces(page, 80, 0.6f);
        const Line voted =
            HeaderLines::voted(line, spelled(alone, 80, 0.9f), spelled(larger, 80, 0.8f));
        QCOMPARE(voted.text, expected);
        QCOMPARE(voted.box, line.box);
    }

    // A misread line at the head of the page, where the issuer's name stands, is read
    // again by itself and put to the vote; lines further down are left as they were read.
    void readsTheHeadAgain_data() {
        QTest::addColumn<int>("firstBaseline");
        QTest::addColumn<QString>("expected");
        QTest::newRow("head misread") << 80 << printed.first();
        QTest::newRow("name below the head") << 620 << QStringLiteral("GREEN VAILEY TRAOING");
    }
    void readsTheHeadAgain() {
        QFETCH(int, firstBaseline);
        QFETCH(QString, expected);
        QList<Line> lines;
        lines.append(
            reading(printed.first(), QStringLiteral("GREEN VAILEY TRAOING"), firstBaseline, 0.9f));
        const int body = firstBaseline < pageHeight / 2 ? int(printed.size()) : 3;
        for (qsizetype i = 1; i < body; ++i)
            lines.append(reading(printed[i], printed[i], firstBaseline + 60 * int(i), 0.9f));
        const QList<Line> result = HeaderLines::readAgain(
            lines, page(printed.mid(0, body), firstBaseline), 300, testing::englishEngine);
        QCOMPARE(result.size(), lines.size());
        QCOMPARE(result.first().text, expected);
        QVERIFY(lines.first().box.adjusted(-4, -4, 4, 4).contains(result.first().box));
        for (qsizetype i = 1; i < result.size(); ++i)
            QCOMPARE(result[i].text, lines[i].text);
    }

    // Lines that cannot name the issuer (labels, numbers) do not take the place of the
    // name among the lines read again, however prominent they are.
    void readsTheNameBelowLabels() {
        const QStringList labels{QStringLiteral("TAX INVOICE"), QStringLiteral("TEL 555 0100"),
                                 QStringLiteral("RECEIPT 4471"), QStringLiteral("CASHIER: ANN")};
        const int firstBaseline = 80;
        QList<Line> lines;
        for (qsizetype i = 0; i < labels.size(); ++i)
            lines.append(reading(labels[i], labels[i], firstBaseline + 60 * int(i), 0.9f));
        const int nameBaseline = firstBaseline + 60 * int(labels.size());
        lines.append(inPieces(QStringLiteral("GREEN VAILEY TRAOING"), nameBaseline, 0.9f));
        const QList<Line> result = HeaderLines::readAgain(
            lines, page(labels + QStringList{printed.first()}, firstBaseline), 300,
            testing::englishEngine);
        QCOMPARE(result.size(), lines.size());
        QCOMPARE(result.last().text, printed.first());
        for (qsizetype i = 0; i < labels.size(); ++i)
            QCOMPARE(result[i].text, labels[i]);
    }

    // A reader thread still making its engine is not waited for: the threads that are
    // ready read the head.
    void aThreadMakingItsEngineIsNotWaitedFor() {
        if (ReaderThreads::count() < 2)
            QSKIP("one reader thread");
        QList<Line> lines;
        lines.append(reading(printed.first(), QStringLiteral("GREEN VAILEY TRAOING"), 80, 0.9f));
        for (qsizetype i = 1; i < printed.size(); ++i)
            lines.append(reading(printed[i], printed[i], 80 + 60 * int(i), 0.9f));
        auto calls = std::make_shared<std::atomic<int>>(0);
        auto go = std::make_shared<std::atomic<bool>>(false);
        const auto slowFirst = [calls, go]() -> TesseractEngine& {
            if ((*calls)++ == 0)
                while (!*go)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return testing::englishEngine();
        };
        const QList<Line> result = HeaderLines::readAgain(lines, page(printed, 80), 300, slowFirst);
        const bool held = !*go;
        *go = true;
        QVERIFY(held);
        QCOMPARE(result.first().text, printed.first());
    }

    // No lines, or a page without pixels, give back what was read.
    void emptyInput() {
        QVERIFY(
            HeaderLines::readAgain({}, page(printed, 80), 300, testing::englishEngine).isEmpty());
        const Line line = reading(printed.first(), printed.first(), 80, 0.5f);
        const QList<Line> result =
            HeaderLines::readAgain({line}, QImage(), 300, testing::englishEngine);
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.first().text, line.text);
    }
};

PAPERLOOM_TEST(TestHeaderLines)
#include "tst_headerlines.moc"
