#include "common/TestRegistry.h"
#include "engine/analysis/DocumentDetector.h"
#include "engine/analysis/FastLineRecognizer.h"
#include "engine/analysis/PageAnalysis.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/support/PageFixtures.h"
#include "engine/support/TextPage.h"
#include "engine/text/ReadablePage.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

using Scores = std::array<double, 4>;
Q_DECLARE_METATYPE(Quad)
Q_DECLARE_METATYPE(Scores)

namespace {

// Hands out a fixed outline, whatever the picture.
class FixedDetector : public DocumentDetector {
public:
    explicit FixedDetector(std::optional<Outline> outline) : outline_(std::move(outline)) {}
    std::optional<Outline> detect(const QImage&) const override { return outline_; }

private:
    std::optional<Outline> outline_;
};

// Reads what it is given for each turn; the quarter turns' lines only when the upright
// and upside-down ones leave the orientation open.
class ScriptedTurns : public TurnRecognizer {
public:
    explicit ScriptedTurns(std::array<QList<RecognizedText>, 4> lines) : lines_(std::move(lines)) {}
    std::array<QList<RecognizedText>, 4> recognizeTurns(const QImage&,
                                                        const Settled& settled) const override {
        std::array<QList<RecognizedText>, 4> read = lines_;
        quartersRead = !settled(read[0], read[2]);
        if (!quartersRead) {
            read[1].clear();
            read[3].clear();
        }
        return read;
    }
    mutable bool quartersRead = false;

private:
    std::array<QList<RecognizedText>, 4> lines_;
};

// A line of `words` words of five letters read with full confidence: it scores `words`.
QList<RecognizedText> wordsRead(int words) {
    QStringList text;
    for (int i = 0; i < words; ++i)
        text.append(QStringLiteral("words"));
    return {RecognizedText{text.join(QLatin1Char(' ')), 1.0f}};
}

Quad rectangle(double left, double bottom, double right, double top) {
    return Quad{{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

double cornerError(const Quad& a, const Quad& b) {
    const auto d = [](QPointF p, QPointF q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); };
    return std::max({d(a.topLeft, b.topLeft), d(a.topRight, b.topRight),
                     d(a.bottomLeft, b.bottomLeft), d(a.bottomRight, b.bottomRight)});
}

// A trapezoid whose bottom-right corner has exactly `degrees` (< 90) and top-right
// corner 180 − degrees.
Quad trapezoid(double degrees) {
    const double shift = std::tan((90 - degrees) * M_PI / 180);
    return Quad{{0, 1}, {1 - shift, 1}, {0, 0}, {1, 0}};
}

// A gray picture `height` rows tall and 300 wide whose rows of `ink` are black and the
// others white.
QImage rowsOfInk(int height, const std::function<bool(int)>& ink) {
    QImage picture(300, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::fill_n(picture.scanLine(y), picture.width(), ink(y) ? 0 : 255);
    return picture;
}

} // namespace

class TestPageAnalysis : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saneQuad_data() {
        QTest::addColumn<Quad>("quad");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<bool>("expected");
        QTest::newRow("unit square") << Quad::fullFrame() << 1.0 << true;
        QTest::newRow("unit square, aspect 0.03") << Quad::fullFrame() << 0.03 << true;
        QTest::newRow("unit square, aspect 0.02") << Quad::fullFrame() << 0.02 << false;
        QTest::newRow("unit square, wide") << Quad::fullFrame() << 40.0 << true;
        QTest::newRow("angle 72") << trapezoid(72) << 1.0 << false;
        QTest::newRow("angle 72.5") << trapezoid(72.5) << 1.0 << true;
        QTest::newRow("side 0.02") << rectangle(0.4, 0.4, 0.42, 0.8) << 1.0 << false;
        QTest::newRow("side 0.021") << rectangle(0.4, 0.4, 0.421, 0.8) << 1.0 << true;
        Quad bowTie = rectangle(0.1, 0.1, 0.9, 0.9);
        std::swap(bowTie.bottomLeft, bowTie.bottomRight);
        QTest::newRow("bow tie") << bowTie << 1.0 << false;
        QTest::newRow("mirrored outline turns the other way")
            << Quad{{0.9, 0.9}, {0.1, 0.9}, {0.9, 0.1}, {0.1, 0.1}} << 1.0 << true;
        QTest::newRow("strong skew")
            << Quad{{0.5, 0.9}, {1.0, 0.9}, {0.0, 0.1}, {0.5, 0.1}} << 1.0 << false;
    }
    void saneQuad() {
        QFETCH(Quad, quad);
        QFETCH(double, aspect);
        QFETCH(bool, expected);
        QCOMPARE(ImageProcessor::isSaneQuad(quad, aspect), expected);
    }

    void outlineRules_data() {
        QTest::addColumn<Quad>("quad");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<double>("minArea");
        QTest::addColumn<bool>("found");
        const Quad half = rectangle(0.25, 0.0, 0.75, 1.0); // area 0.5
        QTest::newRow("accepted") << half << 0.9f << 0.12 << true;
        QTest::newRow("confidence exactly 0.6") << half << 0.6f << 0.12 << false;
        QTest::newRow("confidence 0.61") << half << 0.61f << 0.12 << true;
        QTest::newRow("area equal to minimum") << half << 0.9f << 0.5 << true;
        QTest::newRow("area below minimum") << half << 0.9f << 0.51 << false;
        QTest::newRow("whole frame") << rectangle(0.008, 0.0, 0.99, 0.995) << 0.9f << 0.12 << false;
        QTest::newRow("just inside the frame")
            << rectangle(0.013, 0.0, 1.0, 1.0) << 0.9f << 0.12 << true;
        QTest::newRow("insane shape") << trapezoid(60) << 0.9f << 0.12 << false;
    }
    void outlineRules() {
        QFETCH(Quad, quad);
        QFETCH(float, confidence);
        QFETCH(double, minArea);
        QFETCH(bool, found);
        const FixedDetector detector(DocumentDetector::Outline{quad, confidence});
        const QImage picture = fixtures::filled(QSize(400, 400), Qt::white);
        const auto outline = ImageProcessor::detectDocument(picture, minArea, detector);
        QCOMPARE(outline.has_value(), found);
        if (outline)
            QCOMPARE(*outline, quad);
        QVERIFY(!ImageProcessor::detectDocument(picture, 0.1, FixedDetector(std::nullopt)));
    }

    void sheetInPerspectiveIsFound() {
        Quad truth;
        const QImage photo = fixtures::sheetPhoto(QSize(1600, 1200), &truth);
        const auto outline = ImageProcessor::detectDocument(photo, 0.12);
        QVERIFY(outline.has_value());
        QVERIFY2(cornerError(*outline, truth) < 0.02,
                 qPrintable(QString::number(cornerError(*outline, truth))));
        // Turned portrait, the same sheet is found with its corners renamed.
        const QImage portrait = ImageFilters::quarterTurned(photo, 1);
        QVERIFY(ImageProcessor::detectDocument(portrait, 0.12).has_value());
    }

    void plainPageHasNoOutline_data() {
        QTest::addColumn<QImage>("page");
        QTest::newRow("text page")
            << fixtures::textPage(QSize(850, 1100), fixtures::proseLines(20), 20);
        QTest::newRow("white") << fixtures::filled(QSize(850, 1100), Qt::white);
        QTest::newRow("dense page") << fixtures::densePage();
    }
    void plainPageHasNoOutline() {
        QFETCH(QImage, page);
        QVERIFY(!ImageProcessor::detectDocument(page, 0.12).has_value());
    }

    void inkCoverage_data() {
        QTest::addColumn<QImage>("page");
        QTest::addColumn<bool>("blank");
        QTest::newRow("white") << fixtures::filled(QSize(1700, 2200), Qt::white) << true;
        QTest::newRow("dark uniform paper")
            << fixtures::filled(QSize(1700, 2200), QColor(70, 60, 50)) << true;
        QTest::newRow("gray source")
            << fixtures::filled(QSize(850, 1100), Qt::gray, QImage::Format_Grayscale8) << true;
        QImage shaded(1200, 900, QImage::Format_RGBA8888);
        for (int x = 0; x < 1200; ++x)
            for (int y = 0; y < 900; ++y)
                shaded.setPixelColor(x, y, QColor::fromHsv(30, 20, 200 + x * 55 / 1199));
        QTest::newRow("even shading") << shaded << true;
        QTest::newRow("one line of text")
            << fixtures::textPage(QSize(1700, 2200), {QStringLiteral("Invoice 2024")}, 30) << false;
    }
    void inkCoverage() {
        QFETCH(QImage, page);
        QFETCH(bool, blank);
        const double ink = ImageProcessor::inkCoverage(page, PageEdits());
        QCOMPARE(ink < ImageProcessor::blankInkCoverage, blank);
        if (blank)
            QCOMPARE(ink, 0.0);
    }

    void inkCoverageEdgeCases() {
        // Too small to measure: never blank.
        QCOMPARE(
            ImageProcessor::inkCoverage(fixtures::filled(QSize(20, 400), Qt::white), PageEdits()),
            1.0);
        QCOMPARE(ImageProcessor::inkCoverage(QImage(), PageEdits()), 1.0);
        // A crop that leaves nothing cannot be measured either.
        PageEdits nothing;
        nothing.crop = QRectF(0, 0, 0, 0);
        QCOMPARE(ImageProcessor::inkCoverage(fixtures::filled(QSize(400, 400), Qt::white), nothing),
                 1.0);
        // The colour controls and enhancement of the page play no part.
        const QImage page = fixtures::textPage(QSize(1200, 900), fixtures::proseLines(5), 20);
        PageEdits loud;
        loud.brightness = 0.5;
        loud.enhance = EnhanceMode::blackWhite;
        QCOMPARE(ImageProcessor::inkCoverage(page, loud),
                 ImageProcessor::inkCoverage(page, PageEdits()));
    }

    void inkCountsOnlyInsideMargins() {
        // 1200 × 900: margins 48 and 36, radius 20. A dark block inside the left margin
        // is not counted; the same block further in is.
        QImage page = fixtures::filled(QSize(1200, 900), Qt::white);
        QPainter(&page).fillRect(10, 400, 30, 30, Qt::black);
        QCOMPARE(ImageProcessor::inkCoverageOf(page), 0.0);
        QPainter(&page).fillRect(600, 400, 4, 4, Qt::black);
        QCOMPARE(ImageProcessor::inkCoverageOf(page), 16.0 / ((1200 - 96) * (900 - 72)));
    }

    void rotationRule_data() {
        QTest::addColumn<Scores>("scores");
        QTest::addColumn<int>("expected");
        QTest::newRow("all below 3") << Scores{2.9, 2.0, 1.0, 0} << 0;
        QTest::newRow("upside down clear") << Scores{2.0, 0, 4.0, 0} << 2;
        QTest::newRow("not above 1.5 times") << Scores{3.0, 0, 4.4, 0} << 0;
        QTest::newRow("exactly 1.5 times") << Scores{3.0, 0, 4.5, 0} << 0;
        QTest::newRow("first of equal best") << Scores{0, 5, 0, 5} << 1;
        QTest::newRow("upright best") << Scores{10, 2, 1, 0} << 0;
        QTest::newRow("exactly 3") << Scores{0, 0, 0, 3} << 3;
    }
    void rotationRule() {
        QFETCH(Scores, scores);
        QFETCH(int, expected);
        QCOMPARE(ImageProcessor::chooseRotation(scores), expected);
    }

    void orientationScore_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("confidence");
        QTest::addColumn<double>("expected");
        QTest::newRow("the and Invoice") << QStringLiteral("the Invoice") << 1.0f << 2.0;
        QTest::newRow("short and mixed words")
            << QStringLiteral("a to 12th e-mail A4") << 1.0f << 0.0;
        QTest::newRow("unicode letters") << QStringLiteral("Größe naïve Ωμέγα") << 0.5f << 1.5;
        QTest::newRow("split at spaces only")
            << QStringLiteral("  and\tthe  word,  ") << 1.0f << 0.0;
        QTest::newRow("letters beyond the BMP")
            << QStringLiteral("\U0001D400\U0001D401\U0001D402") << 1.0f << 1.0;
    }
    void orientationScore() {
        QFETCH(QString, text);
        QFETCH(float, confidence);
        QFETCH(double, expected);
        QCOMPARE(ImageProcessor::orientationScore({{text, confidence}}), expected);
    }

    void quarterTurnsReadOnlyWhenUnsettled_data() {
        QTest::addColumn<int>("upright");
        QTest::addColumn<int>("upsideDown");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<bool>("quartersRead");
        QTest::addColumn<int>("expected");
        QTest::newRow("clearly upright") << 6 << 0 << 20 << false << 0;
        QTest::newRow("clearly upside down") << 0 << 6 << 20 << false << 2;
        QTest::newRow("upright but little text") << 5 << 0 << 20 << true << 1;
        QTest::newRow("nothing readable") << 0 << 0 << 4 << true << 1;
    }
    void quarterTurnsReadOnlyWhenUnsettled() {
        QFETCH(int, upright);
        QFETCH(int, upsideDown);
        QFETCH(int, quarter);
        QFETCH(bool, quartersRead);
        QFETCH(int, expected);
        const ScriptedTurns turns(
            {wordsRead(upright), wordsRead(quarter), wordsRead(upsideDown), {}});
        const QImage page = fixtures::filled(QSize(200, 300), Qt::white);
        QCOMPARE(ImageProcessor::detectRotation(page, PageEdits(), turns), expected);
        QCOMPARE(turns.quartersRead, quartersRead);
    }

    void textPageTurnIsUndone_data() {
        QTest::addColumn<QImage>("page");
        QTest::addColumn<int>("turns"); // how far the page was turned clockwise
        const QImage letter = fixtures::textPage(QSize(1275, 1650), fixtures::proseLines(14), 26);
        for (int turns = 0; turns < 4; ++turns)
            QTest::addRow("page turned %d", turns)
                << ImageFilters::quarterTurned(letter, turns) << turns;
        const QImage receipt = testing::receiptPhoto().image;
        for (int turns = 0; turns < 4; ++turns)
            QTest::addRow("small receipt turned %d", turns)
                << ImageFilters::quarterTurned(receipt, turns) << turns;
        QTest::newRow("dense page turned 1")
            << ImageFilters::quarterTurned(fixtures::densePage(), 1) << 1;
        QTest::newRow("dense page turned 3")
            << ImageFilters::quarterTurned(fixtures::densePage(), 3) << 3;
    }
    void textPageTurnIsUndone() {
        QFETCH(QImage, page);
        QFETCH(int, turns);
        PageEdits edits;
        edits.rotation = 2; // the page's own rotation plays no part
        QCOMPARE(ImageProcessor::detectRotation(page, edits), (4 - turns) % 4);
    }

    void stripsPassBetweenLines_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("strips");
        QTest::addColumn<bool>("cutsOnBlankRows");
        const int tall = 3 * FastLineRecognizer::shortestStrip;
        // Lines of 24 rows 12 apart, from row 6 down.
        const auto lines = [](int y) { return y >= 6 && (y - 6) % 36 < 24; };
        QTest::newRow("lines, three strips") << rowsOfInk(576, lines) << 3 << 3 << true;
        QTest::newRow("lines, two strips") << rowsOfInk(400, lines) << 2 << 2 << true;
        QTest::newRow("lines, one strip") << rowsOfInk(576, lines) << 1 << 1 << true;
        QTest::newRow("too short for three") << rowsOfInk(tall - 1, lines) << 3 << 2 << true;
        QTest::newRow("too short for two")
            << rowsOfInk(2 * FastLineRecognizer::shortestStrip - 1, lines) << 3 << 1 << true;
        QTest::newRow("ink everywhere")
            << rowsOfInk(tall, [](int) { return true; }) << 3 << 3 << false;
        QTest::newRow("one blank row near the end")
            << rowsOfInk(tall, [tall](int y) { return y != tall - 2; }) << 3 << 3 << false;
        QTest::newRow("null") << QImage() << 3 << 0 << true;
    }
    void stripsPassBetweenLines() {
        QFETCH(QImage, picture);
        QFETCH(int, count);
        QFETCH(int, strips);
        QFETCH(bool, cutsOnBlankRows);
        const QList<QRect> cut = FastLineRecognizer::strips(picture, count);
        QCOMPARE(cut.size(), strips);
        int top = 0;
        for (const QRect& strip : cut) {
            // Top to bottom, whole width, no gaps or overlaps, none too short.
            QCOMPARE(strip.top(), top);
            QCOMPARE(strip.left(), 0);
            QCOMPARE(strip.width(), picture.width());
            if (cut.size() > 1)
                QVERIFY(strip.height() >= FastLineRecognizer::shortestStrip);
            top = strip.bottom() + 1;
            if (cutsOnBlankRows && strip.top() > 0)
                QCOMPARE(picture.pixelColor(0, strip.top()).value(), 255);
        }
        QCOMPARE(top, picture.isNull() ? 0 : picture.height());
    }

    // The orientation reads a window of text prepared for reading: small print enlarged
    // (only the window is), large print reduced, print of the readable size as it is.
    void sampleIsTextOfTheReadableSize_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("small print") << 9;
        QTest::newRow("readable print") << 34;
        QTest::newRow("large print") << 70;
    }
    void sampleIsTextOfTheReadableSize() {
        QFETCH(int, pixelSize);
        const QImage page = fixtures::textPage(
            QSize(1400, 1000), fixtures::proseLines(1000 / (2 * pixelSize)), pixelSize);
        const QImage sample = FastLineRecognizer::sample(page);
        QCOMPARE(sample.format(), QImage::Format_Grayscale8);
        QVERIFY(std::max(sample.width(), sample.height()) <=
                FastLineRecognizer::maximumSampleSide + 4);
        const std::optional<double> height = characterHeight(sample);
        QVERIFY(height);
        QVERIFY2(*height > 0.7 * readableCharacterHeight && *height < 1.3 * readableCharacterHeight,
                 qPrintable(QString::number(*height)));
    }

    void blankPageKeepsItsOrientation() {
        QCOMPARE(ImageProcessor::detectRotation(fixtures::filled(QSize(850, 1100), Qt::white),
                                                PageEdits()),
                 0);
    }
};

PAPERLOOM_TEST(TestPageAnalysis)
#include "tst_pageanalysis.moc"
