#include "common/TestRegistry.h"
#include "engine/support/PageFixtures.h"
#include "engine/text/OCRService.h"
#include "engine/text/ReadablePage.h"

#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How many 4-connected blobs of pixels darker than `level` the 8-bit gray image holds.
int blobsDarkerThan(const QImage& gray, int level) {
    std::vector<bool> seen(size_t(gray.width()) * size_t(gray.height()), false);
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < gray.width() && y < gray.height() &&
               gray.constScanLine(y)[x] < level &&
               !seen[size_t(y) * size_t(gray.width()) + size_t(x)];
    };
    int blobs = 0;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) {
            if (!dark(x, y))
                continue;
            ++blobs;
            std::vector<std::pair<int, int>> open{{x, y}};
            seen[size_t(y) * size_t(gray.width()) + size_t(x)] = true;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py},
                                             std::pair{px, py + 1}, std::pair{px, py - 1}})
                    if (dark(nx, ny)) {
                        seen[size_t(ny) * size_t(gray.width()) + size_t(nx)] = true;
                        open.push_back({nx, ny});
                    }
            }
        }
    return blobs;
}

// The level halfway between the image's darkest pixel and white paper: where one
// threshold for the page would part ink from paper.
int halfwayToPaper(const QImage& gray) {
    int darkest = 255;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            darkest = std::min(darkest, int(gray.constScanLine(y)[x]));
    return (darkest + 255) / 2;
}

} // namespace

class TestReadablePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The typical character height follows the printed size, on white paper and on a
    // page with a dark backing beside faint print.
    void measuresCharacterHeight_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("faded");
        QTest::newRow("small") << 16 << false;
        QTest::newRow("large") << 64 << false;
        QTest::newRow("faded beside dark backing") << 32 << true;
    }
    void measuresCharacterHeight() {
        QFETCH(int, pixelSize);
        QFETCH(bool, faded);
        QImage page = fixtures::textPage(QSize(pixelSize * 30, pixelSize * 40),
                                         fixtures::proseLines(12), pixelSize)
                          .convertToFormat(QImage::Format_Grayscale8);
        if (faded) {
            for (int y = 0; y < page.height(); ++y) {
                uchar* row = page.scanLine(y);
                for (int x = 0; x < page.width(); ++x)
                    row[x] = x < page.width() / 12 ? 10 : uchar(170 + row[x] / 3);
            }
        }
        const std::optional<double> height = characterHeight(page);
        QVERIFY(height);
        QVERIFY2(*height > 0.4 * pixelSize && *height < 1.0 * pixelSize,
                 qPrintable(QString::number(*height)));
    }

    // Large print is read from a smaller copy; its boxes still lie in the page's frame.
    void largePrintKeepsItsBoxes() {
        const QImage page = fixtures::textPage(
            QSize(2400, 1800), {QStringLiteral("Invoice 2026"), QStringLiteral("Total due")}, 160);
        const ReadablePage readable = readablePage(page);
        QVERIFY(readable.scale < 0.5);
        QVERIFY(readable.image.width() < page.width() / 2);
        const QPointF corner =
            readable.toOriginal.map(QPointF(readable.image.width(), readable.image.height()));
        QVERIFY(std::abs(corner.x() - page.width()) < 2 &&
                std::abs(corner.y() - page.height()) < 2);
        const QList<OCRLine> lines = OCRService::recognize(page);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first().text, QStringLiteral("Invoice 2026"));
        // Drawn from 200 px across and 200…360 px down (unit y from the bottom).
        const QRectF box = lines.first().box;
        QVERIFY2(std::abs(box.left() - 200.0 / 2400) < 0.02,
                 qPrintable(QString::number(box.left())));
        QVERIFY2(box.top() + box.height() > 1 - 360.0 / 1800 && box.top() < 1 - 200.0 / 1800,
                 qPrintable(QString::number(box.top())));
    }

    // Copies prepared together for several heights are those prepared for each alone: made
    // larger, smaller, or left at the page's size (also twice), and for a blank page.
    void severalHeightsAsEachAlone_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("enlarged twice") << 14 << QList<double>{25, 28};
        QTest::newRow("reduced twice") << 90 << QList<double>{25, 28};
        QTest::newRow("as it is twice, then enlarged") << 45 << QList<double>{25, 26, 40};
        QTest::newRow("the same height twice") << 20 << QList<double>{25, 25};
        QTest::newRow("blank") << 0 << QList<double>{25, 28};
    }
    void severalHeightsAsEachAlone() {
        QFETCH(int, pixelSize);
        QFETCH(QList<double>, heights);
        const QImage page = pixelSize > 0
                                ? fixtures::textPage(QSize(pixelSize * 25, pixelSize * 30),
                                                     fixtures::proseLines(10), pixelSize)
                                : fixtures::textPage(QSize(500, 600), {}, 20);
        const QList<ReadablePage> together = readablePages(page, heights);
        QCOMPARE(together.size(), heights.size());
        for (qsizetype i = 0; i < heights.size(); ++i) {
            const ReadablePage alone = readablePage(page, heights[i]);
            QCOMPARE(together[i].scale, alone.scale);
            QCOMPARE(together[i].toOriginal, alone.toOriginal);
            QCOMPARE(together[i].image, alone.image);
        }
    }

    // A part of the page is prepared as the same part of the whole page: at the whole
    // page's scale, mapped into the page where the part lies, with the same pixels away
    // from its edges. Enlarged, reduced, as it is, read as it is (blank), and a part
    // reaching past the page's edge (clipped to the page).
    void partAsInTheWholePage_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QRect>("area");
        QTest::newRow("enlarged") << 12 << QRect(40, 48, 160, 120);
        QTest::newRow("reduced") << 90 << QRect(400, 360, 800, 720);
        QTest::newRow("as it is") << 34 << QRect(136, 102, 340, 238);
        QTest::newRow("blank") << 0 << QRect(100, 100, 200, 200);
        QTest::newRow("past the edge") << 12 << QRect(200, 300, 400, 400);
    }
    void partAsInTheWholePage() {
        QFETCH(int, pixelSize);
        QFETCH(QRect, area);
        const QImage page = pixelSize > 0
                                ? fixtures::textPage(QSize(pixelSize * 25, pixelSize * 30),
                                                     fixtures::proseLines(10), pixelSize)
                                : fixtures::textPage(QSize(500, 600), {}, 20);
        const FlatPage flat = flatPage(page);
        const ReadablePage whole = readablePart(flat, flat.image.rect(), readableCharacterHeight);
        const ReadablePage part = readablePart(flat, area, readableCharacterHeight);
        const QRect inPage = area.intersected(page.rect());
        QCOMPARE(part.scale == 1, whole.scale == 1);
        QVERIFY2(std::abs(part.scale / whole.scale - 1) < 0.02,
                 qPrintable(QString::number(part.scale)));
        const QPointF topLeft = part.toOriginal.map(QPointF(0, 0));
        const QPointF bottomRight =
            part.toOriginal.map(QPointF(part.image.width(), part.image.height()));
        QVERIFY(std::abs(topLeft.x() - inPage.left()) < 0.5 &&
                std::abs(topLeft.y() - inPage.top()) < 0.5);
        QVERIFY2(std::abs(bottomRight.x() - inPage.right() - 1) < 0.5 &&
                     std::abs(bottomRight.y() - inPage.bottom() - 1) < 0.5,
                 qPrintable(QStringLiteral("%1,%2").arg(bottomRight.x()).arg(bottomRight.y())));
        // Away from the part's edges its pixels are those of the whole page there.
        const QPointF origin = whole.toOriginal.inverted().map(QPointF(inPage.topLeft()));
        const int margin = 4;
        double difference = 0;
        int pixels = 0;
        for (int y = margin; y < part.image.height() - margin; ++y)
            for (int x = margin; x < part.image.width() - margin; ++x) {
                const int wx = int(std::lround(origin.x() + x)),
                          wy = int(std::lround(origin.y() + y));
                if (wx >= whole.image.width() || wy >= whole.image.height())
                    continue;
                difference += std::abs(part.image.pixelColor(x, y).value() -
                                       whole.image.pixelColor(wx, wy).value());
                ++pixels;
            }
        QVERIFY(pixels > 0);
        QVERIFY2(difference / pixels < 6, qPrintable(QString::number(difference / pixels)));
    }

    // Dot-matrix print at the readable size: two strokes of a character's height, each a
    // column of 3-pixel dots a pixel apart, with the usual gap between two characters.
    // Joined, each stroke is one blob of ink and the two characters stay apart.
    void joinsDotsNotCharacters() {
        QImage page(60, 50, QImage::Format_Grayscale8);
        page.fill(255);
        for (const int left : {20, 27})
            for (int top = 10; top < 10 + 7 * 4; top += 4)
                for (int y = top; y < top + 3; ++y)
                    std::fill_n(page.scanLine(y) + left, 3, uchar(0));
        QCOMPARE(blobsDarkerThan(page, 128), 14);
        const QImage joined = withDotsJoined(page, readableCharacterHeight);
        QCOMPARE(joined.size(), page.size());
        QCOMPARE(joined.format(), QImage::Format_Grayscale8);
        QCOMPARE(blobsDarkerThan(joined, halfwayToPaper(joined)), 2);
    }

    // Only 8-bit gray pages are joined: a bilevel page is read as it is.
    void joinsOnlyGrayPages() {
        QImage bilevel(40, 30, QImage::Format_Mono);
        bilevel.fill(1);
        const QImage joined = withDotsJoined(bilevel, readableCharacterHeight);
        QCOMPARE(joined.format(), QImage::Format_Mono);
        QCOMPARE(joined, bilevel);
    }

    // A page without enough ink to measure is read as it is.
    void blankPageIsLeftAlone() {
        QImage blank(400, 300, QImage::Format_Grayscale8);
        blank.fill(255);
        QVERIFY(!characterHeight(blank));
        const ReadablePage readable = readablePage(blank);
        QCOMPARE(readable.scale, 1.0);
        QCOMPARE(readable.image.size(), blank.size());
    }
};

PAPERLOOM_TEST(TestReadablePage)
#include "tst_readablepage.moc"
