#include "common/TestRegistry.h"
#include "engine/text/LineReading.h"
#include "engine/text/ReaderThreads.h"

#include <QFont>
#include <QPainter>
#include <QTest>
#include <QTransform>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Line = TesseractEngine::Line;

struct Text {
    QPoint place;
    QString text;
};

QImage printed(QSize size, int pixelSize, const QList<Text>& texts) {
    QImage page(size, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Text& text : texts)
        painter.drawText(text.place, text.text);
    return page;
}

// A heading across the page, two columns of short lines, then lines across it again.
QImage columnsPage() {
    QList<Text> texts = {{QPoint(60, 80), QStringLiteral("Quarterly statement of the harbour")}};
    for (int i = 0; i < 6; ++i) {
        texts.append(
            {QPoint(60, 180 + 50 * i), QStringLiteral("Left column line %1 reads").arg(i)});
        texts.append({QPoint(760, 180 + 50 * i), QStringLiteral("Right item %1 here").arg(i)});
    }
    for (int i = 0; i < 8; ++i)
        texts.append(
            {QPoint(60, 540 + 55 * i),
             QStringLiteral("Across the page, line %1 of the closing remarks").arg(i + 1)});
    return printed(QSize(1400, 1000), 28, texts);
}

// Lines so close that the area read for each line takes in the descenders of the line
// above and the capitals of the line below, with words far apart on one line.
QImage crowdedPage() {
    QList<Text> texts;
    for (int i = 0; i < 10; ++i)
        texts.append({QPoint(50, 70 + 34 * i),
                      QStringLiteral("Jiggly jumpy quay %1 (Qty) gap             pJyq %2,99")
                          .arg(i + 1)
                          .arg(10 + i)});
    return printed(QSize(1100, 460), 30, texts);
}

QString boxText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each line's text and box, its words' texts and boxes and how many letters they have.
QStringList described(const QList<Line>& lines) {
    QStringList result;
    for (const Line& line : lines) {
        result.append(QStringLiteral("line \"%1\" %2").arg(line.text, boxText(line.box)));
        for (const TesseractEngine::Word& word : line.words)
            result.append(QStringLiteral("  \"%1\" %2, %3 letters")
                              .arg(word.text, boxText(word.box))
                              .arg(word.letters.size()));
    }
    return result;
}

TesseractEngine& englishEngine() {
    return TesseractEngine::forThisThread(QStringLiteral("eng"),
                                          TesseractEngine::PageMode::automatic);
}

QList<Line> readByLines(const QImage& page) {
    return LineReading(page, 300, englishEngine,
                       [](QList<Line> lines, const QImage&, TesseractEngine&) { return lines; })
        .lines();
}

} // namespace

class TestLineReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhatThePageReadWholeReads_data() {
        QTest::addColumn<QImage>("page");
        QTest::newRow("columns") << columnsPage();
        // Turned a quarter: read whole, as only reading it whole finds its lines.
        QTest::newRow("turned") << columnsPage().transformed(QTransform().rotate(90));
    }

    // The page read line by line on the reader threads gives the lines, words and boxes
    // of the page read whole by one engine.
    void readsWhatThePageReadWholeReads() {
        QFETCH(QImage, page);
        TesseractEngine whole(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        const QList<Line> expected = whole.recognizeLines(page, 300);
        QVERIFY(expected.size() >= 8);
        QCOMPARE(described(readByLines(page)), described(expected));
    }

    // Lines so close that each line's area takes in ink of its neighbours: the lines, their
    // order and their boxes, and their words' boxes, stay those of the page read whole.
    // (Their letters may still be read differently: the area read for a line reaches a
    // pixel further than the one reading the page whole reads, which changes a word of
    // this page.)
    void crowdedLinesKeepTheirPlaces() {
        const QImage page = crowdedPage();
        TesseractEngine whole(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        const QList<Line> expected = whole.recognizeLines(page, 300);
        const QList<Line> lines = readByLines(page);
        QCOMPARE(lines.size(), expected.size());
        QCOMPARE(lines.size(), 10);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(boxText(lines[i].box), boxText(expected[i].box));
            QStringList words, expectedWords;
            for (const TesseractEngine::Word& word : lines[i].words)
                words.append(boxText(word.box));
            for (const TesseractEngine::Word& word : expected[i].words)
                expectedWords.append(boxText(word.box));
            QCOMPARE(words, expectedWords);
        }
    }

    // The finish step sees each line with the page it was read from.
    void finishesEachLineOnThePage() {
        const QImage page = crowdedPage();
        std::atomic<int> finished{0};
        const QList<Line> lines =
            LineReading(page, 300, englishEngine,
                        [&](QList<Line> read, const QImage& from, TesseractEngine&) {
                            if (from.size() == page.size())
                                finished += int(read.size());
                            return read;
                        })
                .lines();
        QCOMPARE(lines.size(), 10);
        QCOMPARE(finished.load(), 10);
    }

    // A reading dropped while its lines are read reads no more of them (each thread ends
    // the line it holds), and lets go of its page once its threads are done with it.
    void aDroppedReadingStops() {
        const QImage page = crowdedPage();
        auto started = std::make_shared<std::atomic<int>>(0);
        auto finished = std::make_shared<std::atomic<int>>(0);
        auto go = std::make_shared<std::atomic<bool>>(false);
        {
            LineReading dropped(page, 300, englishEngine,
                                [=](QList<Line> read, const QImage&, TesseractEngine&) {
                                    ++*started;
                                    while (!*go)
                                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                    ++*finished;
                                    return read;
                                });
            QTRY_VERIFY_WITH_TIMEOUT(*started > 0, 120000);
        }
        *go = true;
        QTRY_VERIFY_WITH_TIMEOUT(page.isDetached(), 120000);
        QVERIFY2(*finished <= ReaderThreads::count(), qPrintable(QString::number(*finished)));
        QCOMPARE(started->load(), finished->load());
    }

    // A piece read as one line leaves the engine reading in the mode it was set to, not the
    // one it was made for.
    void aPieceReadKeepsTheModeTheEngineWasSetTo() {
        const QImage page = crowdedPage();
        TesseractEngine engine(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        QVERIFY(engine.setVariable("tessedit_pageseg_mode", "6"));
        const TesseractEngine::PieceReading piece =
            engine.readPiece(page, QRect(40, 40, 700, 44), 300);
        QVERIFY(!piece.lines.isEmpty());
        QCOMPARE(engine.variable("tessedit_pageseg_mode"), QByteArray("6"));
    }

    void blankPageHasNoLines() {
        QImage page(600, 400, QImage::Format_Grayscale8);
        page.fill(255);
        QVERIFY(readByLines(page).isEmpty());
    }

    // An engine that cannot start fails the reading, as reading the page whole fails.
    void missingLanguageFails() {
        const auto missing = []() -> TesseractEngine& {
            return TesseractEngine::forThisThread(QStringLiteral("xyz"),
                                                  TesseractEngine::PageMode::automatic);
        };
        QVERIFY_THROWS_EXCEPTION(TesseractError, LineReading(crowdedPage(), 300, missing,
                                                             [](QList<Line> lines, const QImage&,
                                                                TesseractEngine&) { return lines; })
                                                     .lines());
    }
};

PAPERLOOM_TEST(TestLineReading)
#include "tst_linereading.moc"
