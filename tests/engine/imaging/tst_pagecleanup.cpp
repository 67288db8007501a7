#include "common/TestRegistry.h"
#include "engine/imaging/PageCleanup.h"
#include "engine/support/PageFixtures.h"
#include "engine/support/SheetScenes.h"

#include <QPainter>
#include <QTest>

using Profile = QList<bool>;
using Run = std::optional<std::pair<int, int>>;
Q_DECLARE_METATYPE(Run)

namespace {

QImage gray(QSize size, int value) {
    return fixtures::filled(size, QColor(value, value, value), QImage::Format_Grayscale8);
}

void setColumn(QImage& image, int x, int y0, int y1, int value) {
    for (int y = y0; y <= y1; ++y)
        image.scanLine(y)[x] = uchar(value);
}

// A black picture with a white rectangle on it.
QImage sheetOnBlack(QSize size, QRect sheet) {
    QImage image = fixtures::filled(size, Qt::black);
    QPainter(&image).fillRect(sheet, Qt::white);
    return image;
}

std::optional<QRect> keptOrNone(const QRect& rect) {
    return rect.isNull() ? std::nullopt : std::optional(rect);
}

} // namespace

class TestPageCleanup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void driverPadding_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("expected"); // null = none
        QTest::newRow("all white") << gray(QSize(100, 200), 255) << QRect();
        QImage single = gray(QSize(100, 200), 255);
        std::fill_n(single.scanLine(90), 100, uchar(0));
        QTest::newRow("one dark row") << single << QRect();
        QImage at253 = gray(QSize(100, 200), 255);
        setColumn(at253, 3, 50, 150, 253);
        QTest::newRow("253 in column 3 is content") << at253 << QRect(0, 50, 100, 101);
        QImage at254 = gray(QSize(100, 200), 255);
        setColumn(at254, 3, 50, 150, 254);
        QTest::newRow("254 is not") << at254 << QRect();
        QImage between = gray(QSize(100, 200), 255);
        setColumn(between, 1, 50, 150, 0);
        setColumn(between, 2, 50, 150, 0);
        QTest::newRow("columns 1 and 2 are not seen") << between << QRect();
        QImage thin = gray(QSize(100, 200), 255);
        setColumn(thin, 0, 50, 70, 0);
        QTest::newRow("top + 20 = bottom is too thin") << thin << QRect();
        QImage full = gray(QSize(100, 200), 255);
        setColumn(full, 0, 0, 199, 0);
        QTest::newRow("content to both edges") << full << QRect();
        QTest::newRow("empty image") << QImage() << QRect();
    }
    void driverPadding() {
        QFETCH(QImage, image);
        QFETCH(QRect, expected);
        const auto trimmed = ImageProcessor::trimDriverPadding(image);
        QCOMPARE(trimmed.has_value(), !expected.isNull());
        if (trimmed)
            QCOMPARE(*trimmed, image.copy(expected));
        const std::optional<QRect> kept = keptOrNone(expected);
        QCOMPARE(ImageProcessor::driverPaddingRect(image), kept);
        QCOMPARE(ImageProcessor::driverPaddingRect(ImageProcessor::trimmingGray(image)), kept);
    }

    void darkBacking_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("expected"); // null = none
        QTest::newRow("worked example")
            << sheetOnBlack(QSize(1400, 1000), QRect(350, 250, 700, 500))
            << QRect(352, 252, 696, 496);
        QTest::newRow("working size under 11")
            << sheetOnBlack(QSize(700 * 10, 100), QRect(1000, 20, 3000, 60)) << QRect();
        QImage few = fixtures::filled(QSize(500, 500), Qt::white);
        QPainter(&few).fillRect(0, 0, 500, 20, Qt::black); // exactly 4 % dark
        QTest::newRow("4 percent dark") << few << QRect();
        QTest::newRow("page fills the image")
            << fixtures::filled(QSize(600, 800), Qt::white) << QRect();
        // Transparent parts count as dark, in the gray form as in the picture.
        QImage clear(1400, 1000, QImage::Format_RGBA8888);
        clear.fill(Qt::transparent);
        QPainter(&clear).fillRect(QRect(350, 250, 700, 500), Qt::white);
        QTest::newRow("sheet on a transparent picture") << clear << QRect(352, 252, 696, 496);
    }
    void darkBacking() {
        QFETCH(QImage, image);
        QFETCH(QRect, expected);
        const auto trimmed = ImageProcessor::trimDarkBacking(image);
        QCOMPARE(trimmed.has_value(), !expected.isNull());
        if (trimmed)
            QCOMPARE(*trimmed, image.copy(expected));
        const std::optional<QRect> kept = keptOrNone(expected);
        QCOMPARE(ImageProcessor::darkBackingRect(image), kept);
        QCOMPARE(ImageProcessor::darkBackingRect(ImageProcessor::trimmingGray(image)), kept);
    }

    // Dark print inside the page is no backing: it never splits the page or moves an edge.
    void darkContentIsNotBacking_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("expected"); // null = none
        QImage central = fixtures::filled(QSize(1000, 1400), Qt::white);
        QPainter(&central).fillRect(QRect(150, 350, 700, 700), QColor(30, 30, 40));
        QTest::newRow("large central dark picture") << central << QRect();
        QImage bled = fixtures::filled(QSize(1000, 1400), Qt::white);
        QPainter(&bled).fillRect(QRect(300, 800, 700, 600), QColor(20, 25, 30));
        QTest::newRow("dark picture bled off two edges") << bled << QRect();
        QImage headline = fixtures::filled(QSize(1000, 1400), Qt::white);
        QPainter(&headline).fillRect(QRect(80, 80, 840, 300), Qt::black);
        QTest::newRow("dark headline block") << headline << QRect();
        QImage sheet = sheetOnBlack(QSize(1400, 1000), QRect(350, 250, 700, 500));
        QPainter(&sheet).fillRect(QRect(400, 300, 600, 300), QColor(25, 25, 25));
        QTest::newRow("dark picture on a sheet on backing") << sheet << QRect(352, 252, 696, 496);
        QTest::newRow("slide printed dark with a title over a light panel")
            << fixtures::darkSlidePage() << QRect();
        QImage dusty = sheetOnBlack(QSize(1400, 1000), QRect(350, 250, 700, 500));
        {
            QPainter painter(&dusty);
            for (const QPoint speck : {QPoint(100, 100), QPoint(1200, 150), QPoint(200, 900)})
                painter.fillRect(QRect(speck, QSize(3, 3)), Qt::white);
        }
        QTest::newRow("a few specks of dust on the backing") << dusty << QRect(352, 252, 696, 496);
    }
    void darkContentIsNotBacking() { darkBacking(); }

    void allBacking_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("expected");
        QTest::newRow("black") << fixtures::filled(QSize(800, 600), Qt::black) << true;
        QTest::newRow("white") << fixtures::filled(QSize(800, 600), Qt::white) << false;
        // A sheet of 5 % of the area: 200 × 120 of 800 × 600.
        QTest::newRow("black with small sheet")
            << sheetOnBlack(QSize(800, 600), QRect(300, 240, 200, 120)) << false;
        QTest::newRow("dark gray scan")
            << fixtures::filled(QSize(800, 600), QColor(60, 60, 60)) << true;
    }
    void allBacking() {
        QFETCH(QImage, image);
        QFETCH(bool, expected);
        QCOMPARE(ImageProcessor::isAllBacking(image), expected);
    }

    void whiteMargins_data() {
        QTest::addColumn<QSize>("content"); // centred in a 300 × 300 white image
        QTest::addColumn<bool>("trims");
        QTest::newRow("all white") << QSize(0, 0) << false;
        QTest::newRow("51 wide") << QSize(51, 120) << false;
        QTest::newRow("52 wide and high") << QSize(52, 52) << true;
        QTest::newRow("51 high") << QSize(120, 51) << false;
        QTest::newRow("fills the image") << QSize(300, 300) << false;
    }
    void whiteMargins() {
        QFETCH(QSize, content);
        QFETCH(bool, trims);
        QImage image = fixtures::filled(QSize(300, 300), Qt::white);
        const QRect box(QPoint(100, 100), content);
        if (!content.isEmpty())
            QPainter(&image).fillRect(content == QSize(300, 300) ? image.rect() : box,
                                      QColor(240, 240, 240));
        const auto trimmed = ImageProcessor::trimWhiteMargins(image);
        QCOMPARE(trimmed.has_value(), trims);
        if (trimmed)
            QCOMPARE(*trimmed, image.copy(box));
    }

    void longestRun_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<Run>("expected");
        QTest::newRow("first of equal runs")
            << Profile{true, true, false, true, true} << Run(std::pair(0, 2));
        QTest::newRow("later longer run")
            << Profile{true, false, true, true} << Run(std::pair(2, 4));
        QTest::newRow("no true value") << Profile{false, false} << Run();
        QTest::newRow("empty") << Profile{} << Run();
    }
    void longestRun() {
        QFETCH(Profile, profile);
        QFETCH(Run, expected);
        QCOMPARE(ImageProcessor::longestRun(profile), expected);
    }

    void bridgeGaps_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<int>("maxGap");
        QTest::addColumn<Profile>("expected");
        QTest::newRow("inner gap of 2")
            << Profile{true, false, false, true} << 2 << Profile{true, true, true, true};
        QTest::newRow("gap at the start")
            << Profile{false, true, true} << 2 << Profile{false, true, true};
        QTest::newRow("gap at the end")
            << Profile{true, false, false} << 2 << Profile{true, false, false};
        QTest::newRow("gap too long") << Profile{true, false, false, false, true} << 2
                                      << Profile{true, false, false, false, true};
        // The limit for a working width of 150 is 150 ÷ 25 = 6, for 74 it is 3.
        QTest::newRow("gap 6 of 150 wide")
            << Profile{true, false, false, false, false, false, false, true} << 150 / 25
            << Profile(8, true);
    }
    void bridgeGaps() {
        QFETCH(Profile, profile);
        QFETCH(int, maxGap);
        QFETCH(Profile, expected);
        QCOMPARE(ImageProcessor::bridgeGaps(profile, maxGap), expected);
    }
};

PAPERLOOM_TEST(TestPageCleanup)
#include "tst_pagecleanup.moc"
