/*
 * Pins down what ImageProcessor does to a page: the size and orientation that its edits produce,
 * the thresholds below which an edit is skipped, the enhancement modes, and the aspect and
 * resolution it reports. Most tests build a small synthetic image, set fields of a PageEdits and
 * compare the result of pipeline, which returns an image, or of render, which takes a ScanPage and
 * may return nothing. Where an edit must be a no-op, the tests compare QImage cache keys instead
 * of pixels, so an equal-looking copy counts as a change.
 */
#include "common/TestRegistry.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/imaging/RenderContext.h"
#include "engine/support/PageFixtures.h"

#include <QPainter>
#include <QTest>

#include <set>

// Lets PageEdits travel through the QVariant-based columns of a test table. It has to stand at
// global scope and before the first use of the type in addColumn and QFETCH.
Q_DECLARE_METATYPE(PageEdits)

namespace {

// 300 × 200 with a red top-left, green top-right, blue bottom-left and white
// bottom-right quarter.
QImage quarters() {
    // QImage leaves new pixels uninitialised; the four rectangles cover the whole area, so no
    // clearing is needed.
    QImage image(300, 200, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.fillRect(0, 0, 150, 100, Qt::red);
    painter.fillRect(150, 0, 150, 100, Qt::green);
    painter.fillRect(0, 100, 150, 100, Qt::blue);
    painter.fillRect(150, 100, 150, 100, Qt::white);
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Reads one byte per pixel, so the image must be Grayscale8.
std::set<int> grayValues(const QImage& gray) {
    std::set<int> values;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            values.insert(gray.constScanLine(y)[x]);
    return values;
}

} // namespace

class TestImageProcessor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row starts from default edits and changes only what it names, so the expected size
    // follows from that one edit or pair of edits.
    void geometry_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<PageEdits>("edits");
        QTest::addColumn<double>("maxPixel"); // 0 = full size
        QTest::addColumn<bool>("applyCrop");
        QTest::addColumn<QSize>("expected");
        const PageEdits none;
        // Builds a PageEdits inside an expression: the change is applied to a fresh default value,
        // so rows cannot affect one another.
        const auto with = [](auto change) {
            PageEdits e;
            change(e);
            return e;
        };
        QTest::newRow("maxPixel equal to longer side")
            << QSize(300, 200) << none << 300.0 << true << QSize(300, 200);
        // The short side scales along and is rounded: 200 × 299 / 300 = 199.33, giving 199.
        QTest::newRow("maxPixel one less")
            << QSize(300, 200) << none << 299.0 << true << QSize(299, 199);
        QTest::newRow("portrait downscale")
            << QSize(200, 400) << none << 100.0 << true << QSize(50, 100);
        QTest::newRow("never upsamples")
            << QSize(300, 200) << none << 1000.0 << true << QSize(300, 200);
        QTest::newRow("rotation 1") << QSize(300, 200) << with([](PageEdits& e) { e.rotation = 1; })
                                    << 0.0 << true << QSize(200, 300);
        // Negative turns and full circles must be reduced to a quarter turn: -1 swaps the sides as
        // 1 does, and 4 leaves them alone.
        QTest::newRow("rotation -1")
            << QSize(300, 200) << with([](PageEdits& e) { e.rotation = -1; }) << 0.0 << true
            << QSize(200, 300);
        QTest::newRow("rotation 4") << QSize(300, 200) << with([](PageEdits& e) { e.rotation = 4; })
                                    << 0.0 << true << QSize(300, 200);
        const PageEdits quarter = with([](PageEdits& e) { e.crop = QRectF(0, 0, 0.5, 0.5); });
        QTest::newRow("quarter crop")
            << QSize(300, 200) << quarter << 0.0 << true << QSize(150, 100);
        QTest::newRow("crop not applied")
            << QSize(300, 200) << quarter << 0.0 << false << QSize(300, 200);
        // The edges fall on whole pixels, 30 to 120 across and 40 to 120 down, so floating-point
        // noise in the products must not widen the crop beyond 90 × 80.
        QTest::newRow("crop of tenths")
            << QSize(300, 200) << with([](PageEdits& e) { e.crop = QRectF(0.1, 0.2, 0.3, 0.4); })
            << 0.0 << true << QSize(90, 80);
        // Edges between pixels move outwards. Across, 0.3 to 150.3 becomes 0 to 151; down, 0.2 to
        // 100.2 becomes 0 to 101.
        QTest::newRow("crop widened to whole pixels") << QSize(300, 200) << with([](PageEdits& e) {
            e.crop = QRectF(0.001, 0.001, 0.5, 0.5);
        }) << 0.0 << true << QSize(151, 101);
        // The crop is measured on the turned page: 200 × 300 cut to half its height is 200 × 150.
        // Cropping first would give 300 × 100 and, once turned, 100 × 300.
        QTest::newRow("crop after rotation") << QSize(300, 200) << with([](PageEdits& e) {
            e.rotation = 1;
            e.crop = QRectF(0, 0, 1, 0.5);
        }) << 0.0 << true << QSize(200, 150);
        // The width stays and the height grows to the letter ratio: 200 × 11 / 8.5 = 258.8,
        // rounded to 259.
        QTest::newRow("square to letter")
            << QSize(200, 200) << with([](PageEdits& e) { e.paper = PaperSize::letter; }) << 0.0
            << true << QSize(200, 259);
        // A landscape page takes the paper in landscape too: 300 × 210 / 297 = 212.1, so the
        // height becomes 212.
        QTest::newRow("landscape to a4")
            << QSize(300, 200) << with([](PageEdits& e) { e.paper = PaperSize::a4; }) << 0.0 << true
            << QSize(300, 212);
        QTest::newRow("paper auto")
            << QSize(300, 200) << with([](PageEdits& e) { e.paper = PaperSize::automatic; }) << 0.0
            << true << QSize(300, 200);
        QTest::newRow("straighten keeps extent")
            << QSize(300, 200) << with([](PageEdits& e) { e.straighten = 3; }) << 0.0 << true
            << QSize(300, 200);
        // The quad spans half of each side, and the output takes that extent: 0.5 × 400 = 200 by
        // 0.5 × 300 = 150.
        QTest::newRow("perspective of inner half") << QSize(400, 300) << with([](PageEdits& e) {
            e.perspective = Quad{{0.25, 0.75}, {0.75, 0.75}, {0.25, 0.25}, {0.75, 0.25}};
        }) << 0.0 << true << QSize(200, 150);
    }
    void geometry() {
        QFETCH(QSize, source);
        QFETCH(PageEdits, edits);
        QFETCH(double, maxPixel);
        QFETCH(bool, applyCrop);
        QFETCH(QSize, expected);
        const QImage image = fixtures::filled(source, Qt::white);
        // The table has a plain double column, so 0 stands in for the absent limit and is turned
        // into nullopt here.
        const auto limit = maxPixel > 0 ? std::optional(maxPixel) : std::nullopt;
        QCOMPARE(ImageProcessor::pipeline(image, edits, limit, applyCrop).size(), expected);
    }

    void rotationMovesCornersClockwise() {
        PageEdits edits;
        // All three are the same quarter turn modulo 4. In C++ -3 % 4 is -3, so a plain remainder
        // would not bring it to 1.
        for (int rotation : {1, -3, 5}) {
            edits.rotation = rotation;
            const QImage turned = ImageProcessor::pipeline(quarters(), edits);
            // The red top-left quarter is now at the top right.
            QCOMPARE(at(turned, 199, 0), QColor(Qt::red));
            QCOMPARE(at(turned, 0, 0), QColor(Qt::blue));
        }
        // One turn the other way carries the top-left corner to the bottom left of the 200 × 300
        // result.
        edits.rotation = -1;
        QCOMPARE(ImageProcessor::pipeline(quarters(), edits).pixelColor(0, 299), QColor(Qt::red));
    }

    void quarterCropKeepsTopLeft() {
        PageEdits edits;
        edits.crop = QRectF(0, 0, 0.5, 0.5);
        const QImage cropped = ImageProcessor::pipeline(quarters(), edits);
        QCOMPARE(at(cropped, 0, 0), QColor(Qt::red));
        // This is the last pixel before the green and blue quarters, so a crop shifted by one, or
        // blended with its neighbours, shows up here.
        QCOMPARE(at(cropped, 149, 99), QColor(Qt::red));
    }

    // The cut-off is the same in both directions: 0.01 itself is still ignored, 0.02 is not.
    void straightenThreshold_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("changes");
        QTest::newRow("0.01 does nothing") << 0.01 << false;
        QTest::newRow("-0.01 does nothing") << -0.01 << false;
        QTest::newRow("0.02 straightens") << 0.02 << true;
        QTest::newRow("-2 straightens") << -2.0 << true;
    }
    void straightenThreshold() {
        QFETCH(double, degrees);
        QFETCH(bool, changes);
        const QImage source = quarters();
        PageEdits edits;
        edits.straighten = degrees;
        const QImage result = ImageProcessor::pipeline(source, edits);
        QCOMPARE(result.size(), source.size());
        // QImage copies share a cache key until one of them is modified, so equal keys show that
        // the source was handed on without resampling.
        QCOMPARE(result.cacheKey() != source.cacheKey(), changes);
    }

    void straightenTurnsClockwise() {
        // A vertical bar turned clockwise leans right at the top.
        QImage bar = fixtures::filled(QSize(400, 400), Qt::white);
        // The temporary painter ends with this statement, so the bar is finished before the
        // pipeline reads it.
        QPainter(&bar).fillRect(195, 0, 10, 400, Qt::black);
        PageEdits edits;
        edits.straighten = 10;
        const QImage turned = ImageProcessor::pipeline(bar, edits);
        const auto darkestColumn = [&](int y) {
            int best = 0;
            for (int x = 0; x < 400; ++x)
                if (qGray(turned.pixel(x, y)) < qGray(turned.pixel(best, y)))
                    best = x;
            return best;
        };
        // Row 40 lies 160 above the centre, where a 10° lean shifts the bar by 160 × tan 10° = 28,
        // to about column 228. Row 360 mirrors that at about 172. The limits of 220 and 180 leave
        // room for the bar's width, as the search returns the leftmost of equally dark columns.
        QVERIFY(darkestColumn(40) > 220);
        QVERIFY(darkestColumn(360) < 180);
    }

    // The controls are skipped only while both sit within about 0.001 of neutral; in each of the
    // last two rows a single control outside that band is enough to apply them.
    void colourControlThresholds_data() {
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<bool>("applied");
        QTest::newRow("neutral") << 0.0 << 1.0 << false;
        QTest::newRow("just inside") << 0.001 << 1.001 << false;
        QTest::newRow("brightness 0.0011") << 0.0011 << 1.0 << true;
        QTest::newRow("contrast 0.998") << 0.0 << 0.998 << true;
    }
    void colourControlThresholds() {
        QFETCH(double, brightness);
        QFETCH(double, contrast);
        QFETCH(bool, applied);
        // Pixel values could not tell the cases apart: a brightness of 0.0011 moves an 8-bit value
        // by only 0.28, which rounds away. The cache key still reveals that the step ran.
        const QImage source = fixtures::filled(QSize(40, 40), QColor(128, 128, 128));
        PageEdits edits;
        edits.brightness = brightness;
        edits.contrast = contrast;
        // Skipped controls hand the source through untouched (the same pixels).
        QCOMPARE(ImageProcessor::pipeline(source, edits).cacheKey() != source.cacheKey(), applied);
    }

    void colourControlsChangeValues() {
        const QImage source = fixtures::filled(QSize(10, 10), QColor(100, 150, 200));
        PageEdits edits;
        edits.brightness = 0.2;
        const QColor brighter = ImageProcessor::pipeline(source, edits).pixelColor(0, 0);
        // Brightness is an offset on the full scale: 0.2 × 255 = 51 is added to each channel.
        QCOMPARE(brighter, QColor(151, 201, 251));
        edits.brightness = 0;
        edits.contrast = 1.5;
        // Contrast stretches the distance from mid-grey: 100 lies 28 below 128 and ends 42 below,
        // at 86, while 200 lies 72 above and ends 108 above, at 236. Brightness is reset first so
        // that only contrast acts.
        QCOMPARE(ImageProcessor::pipeline(source, edits).pixelColor(0, 0), QColor(86, 161, 236));
    }

    void renderFormats_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("format");
        QTest::newRow("original") << int(EnhanceMode::original) << int(QImage::Format_RGBA8888);
        QTest::newRow("document") << int(EnhanceMode::document) << int(QImage::Format_RGBA8888);
        QTest::newRow("grayscale") << int(EnhanceMode::grayscale) << int(QImage::Format_Grayscale8);
        QTest::newRow("blackWhite")
            << int(EnhanceMode::blackWhite) << int(QImage::Format_Grayscale8);
        QTest::newRow("photo") << int(EnhanceMode::photo) << int(QImage::Format_RGBA8888);
    }
    void renderFormats() {
        QFETCH(int, mode);
        QFETCH(int, format);
        // The output format must depend on the mode alone, so each mode is run from a colour
        // source, a grey one and one without alpha.
        for (const auto sourceFormat :
             {QImage::Format_RGBA8888, QImage::Format_Grayscale8, QImage::Format_RGB32}) {
            ScanPage page;
            page.source = fixtures::textPage(QSize(400, 300), fixtures::proseLines(3), 14)
                              .convertToFormat(sourceFormat);
            page.edits.enhance = EnhanceMode(mode);
            // isMonochrome answers from the edits without rendering, so it has to agree with the
            // format that render then delivers.
            QCOMPARE(ImageProcessor::isMonochrome(page.edits), format == QImage::Format_Grayscale8);
            const auto image = ImageProcessor::render(page, 200.0, true);
            QVERIFY(image.has_value());
            QCOMPARE(int(image->format()), format);
            QCOMPARE(image->size(), QSize(200, 150));
        }
    }

    void blackWhiteIsOnlyBlackAndWhite() {
        ScanPage page;
        // Smoothed glyph edges bring in tones between ink and paper, which the mode has to push to
        // one side or the other.
        QImage source = fixtures::textPage(QSize(600, 400), fixtures::proseLines(4), 20);
        // Uneven paper: a gray wash over the right half.
        QPainter(&source).fillRect(300, 0, 300, 400, QColor(0, 0, 0, 60));
        page.source = source;
        page.edits.enhance = EnhanceMode::blackWhite;
        const auto image = ImageProcessor::render(page, std::nullopt, true);
        QVERIFY(image.has_value());
        // Comparing the whole set also demands that both values occur, so an all-white page fails.
        // The outer parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(grayValues(*image), (std::set<int>{0, 255}));
    }

    void documentEvensPaperAndDarkensInk() {
        // Paper shading from 170 to 250 with text in dark gray.
        QImage page(800, 500, QImage::Format_RGBA8888);
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 500; ++y) {
                // Integer arithmetic gives 170 at the left edge, 210 at x = 400 and 250 at the
                // right edge, so the paper is uneven only from left to right.
                const int tone = 170 + 80 * x / 799;
                page.setPixelColor(x, y, QColor(tone, tone, tone));
            }
        QPainter painter(&page);
        painter.setPen(QColor(90, 90, 90));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.drawText(40, 250, QStringLiteral("Invoice for the month"));
        painter.end();
        const QImage enhanced = ImageProcessor::enhance(page, EnhanceMode::document);
        QCOMPARE(enhanced.size(), page.size());
        // Row 20 is well above the text, so these three points see bare paper at its darkest,
        // middle and lightest; all must end near white.
        for (int x : {5, 400, 795})
            QVERIFY2(qGray(enhanced.pixel(x, 20)) >= 245, qPrintable(QString::number(x)));
        int darkest = 255;
        // The box surrounds the first part of the text, whose baseline is at 250. Ink drawn at 90
        // must come out below 60, so merely keeping its tone is not enough.
        for (int x = 40; x < 400; ++x)
            for (int y = 220; y < 260; ++y)
                darkest = std::min(darkest, qGray(enhanced.pixel(x, y)));
        QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
    }

    // A gray page is enhanced as its colour copy is, channel for channel: the gray page's
    // own road gives the same pixels with fewer page-sized copies.
    void grayPageEnhancesAsItsColourCopy() {
        QImage gray = fixtures::textPage(QSize(700, 450), fixtures::proseLines(5), 22)
                          .convertToFormat(QImage::Format_Grayscale8);
        // Uneven paper: a wash over the lower half and a darker corner.
        QPainter painter(&gray);
        painter.fillRect(0, 225, 700, 225, QColor(0, 0, 0, 50));
        painter.fillRect(550, 0, 150, 120, QColor(0, 0, 0, 90));
        painter.end();
        // The colour copy is made after both washes are painted and the painter has ended, so the
        // two inputs hold identical tones.
        const QImage colour = gray.convertToFormat(QImage::Format_RGBA8888);
        for (const double amount : {0.6, 1.0}) {
            const QImage fromGray = ImageProcessor::documentEnhance(gray, amount);
            const QImage fromColour = ImageProcessor::documentEnhance(colour, amount);
            QCOMPARE(fromGray.format(), QImage::Format_Grayscale8);
            QCOMPARE(fromGray.size(), gray.size());
            int differing = 0;
            for (int y = 0; y < gray.height(); ++y)
                for (int x = 0; x < gray.width(); ++x) {
                    const QRgb rgb = fromColour.pixel(x, y);
                    const int value = fromGray.constScanLine(y)[x];
                    // Each pixel adds one at most, however many channels differ. Counting them
                    // lets a failure report how widespread the mismatch is instead of stopping at
                    // the first pixel.
                    differing += qRed(rgb) != value || qGreen(rgb) != value || qBlue(rgb) != value;
                }
            QCOMPARE(differing, 0);
        }
    }

    void documentFallbackLiftsThePage() {
        // The page is one flat tone with neither ink nor shading to work from, yet full strength
        // must still change it. The exact result is left open.
        const QImage flat = fixtures::filled(QSize(10, 10), QColor(100, 100, 100));
        QVERIFY(ImageProcessor::documentEnhance(flat, 1.0).pixelColor(0, 0) !=
                QColor(100, 100, 100));
    }

    void outputAspectIgnoresPaperAndEnhancement() {
        const QImage source = fixtures::filled(QSize(3000, 2000), Qt::white);
        PageEdits edits;
        edits.paper = PaperSize::a4;
        edits.enhance = EnhanceMode::blackWhite;
        // Applying A4 would turn this into 297 / 210 = 1.414, so 1.5 shows that the paper was left
        // out.
        QCOMPARE(ImageProcessor::outputAspect(source, edits), 1.5);
        edits.rotation = 1;
        // The edits add up from here on. The ratios are written for a page scaled to 400 × 600,
        // which equals 2000 / 3000; the crop below then keeps 150 of the 600 rows.
        QCOMPARE(ImageProcessor::outputAspect(source, edits), 400.0 / 600.0);
        edits.crop = QRectF(0, 0, 1, 0.25);
        QCOMPARE(ImageProcessor::outputAspect(source, edits), 400.0 / 150.0);
        // An empty crop leaves no height to divide by, and the defined answer is 1.
        edits.crop = QRectF(0, 0, 0, 0);
        QCOMPARE(ImageProcessor::outputAspect(source, edits), 1.0);
    }

    void outputDPI_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("paper"); // -1 = none
        QTest::addColumn<double>("expected");
        // Both letter rows give 200 since the paper turns with the image: 2200 / 11 and 1700 /
        // 8.5.
        QTest::newRow("letter landscape") << QSize(2200, 1700) << int(PaperSize::letter) << 200.0;
        QTest::newRow("letter portrait") << QSize(1700, 2200) << int(PaperSize::letter) << 200.0;
        // A square has no orientation of its own. Portrait gives 827 / 8.27 = 100, while landscape
        // would divide by 11.69 and give about 71.
        QTest::newRow("a4 square counts portrait")
            << QSize(827, 827) << int(PaperSize::a4) << 100.0;
        // Without a definite paper size the result is the fallback of 150 that the test passes in.
        // An empty image gives 0 instead, even with a paper set.
        QTest::newRow("no paper") << QSize(2200, 1700) << -1 << 150.0;
        QTest::newRow("automatic") << QSize(2200, 1700) << int(PaperSize::automatic) << 150.0;
        QTest::newRow("empty image") << QSize(0, 0) << int(PaperSize::a4) << 0.0;
    }
    void outputDPI() {
        QFETCH(QSize, size);
        QFETCH(int, paper);
        QFETCH(double, expected);
        PageEdits edits;
        if (paper >= 0)
            edits.paper = PaperSize(paper);
        const QImage image = size.isEmpty() ? QImage() : fixtures::filled(size, Qt::white);
        QCOMPARE(ImageProcessor::outputDPI(image, edits, 150.0), expected);
    }

    void sharedContextTagsSRGB() {
        // Comparing addresses shows that repeated calls return one shared object, not a new
        // context each time.
        QCOMPARE(&ImageProcessor::context(), &ImageProcessor::context());
        const auto bitmap =
            ImageProcessor::context().createImage(fixtures::filled(QSize(4, 4), Qt::red), false);
        QVERIFY(bitmap.has_value());
        QCOMPARE(bitmap->colorSpace(), QColorSpace(QColorSpace::SRgb));
        // A null image yields no bitmap at all, so callers have to check the optional before using
        // it.
        QVERIFY(!ImageProcessor::context().createImage(QImage(), false).has_value());
    }

    // Tagging the pipeline's untouched input leaves the page's own image as it was, also
    // when the bitmap is drawn on afterwards.
    void taggedBitmapLeavesSourceAlone() {
        QImage source =
            fixtures::filled(QSize(5, 3), Qt::red).convertToFormat(QImage::Format_RGBA8888);
        // Resolution and text are carried along with the pixels, so a tagging step that rebuilt
        // the image from pixels alone would lose them and fail below.
        source.setDotsPerMeterX(5906);
        source.setText(QStringLiteral("Note"), QStringLiteral("kept"));
        // copy() duplicates the pixels at once. A plain assignment would share them with the
        // source and could hide a write that reached both.
        const QImage before = source.copy();
        std::optional<QImage> bitmap = ImageProcessor::context().createImage(source, false);
        QVERIFY(bitmap.has_value());
        QCOMPARE(bitmap->colorSpace(), QColorSpace(QColorSpace::SRgb));
        QVERIFY(!source.colorSpace().isValid());
        QCOMPARE(bitmap->format(), QImage::Format_RGBA8888);
        QCOMPARE(bitmap->dotsPerMeterX(), 5906);
        QCOMPARE(bitmap->text(QStringLiteral("Note")), QStringLiteral("kept"));
        QCOMPARE(bitmap->pixel(4, 2), source.pixel(4, 2));
        // Writes one pixel and then the whole image, since either kind of write would reach the
        // source if the bitmap still used its memory. The fill comes last, so the final pixel is
        // green, not blue.
        bitmap->setPixel(4, 2, qRgb(0, 0, 255));
        bitmap->fill(Qt::green);
        QCOMPARE(source, before);
        QCOMPARE(bitmap->pixel(4, 2), QColor(Qt::green).rgb());
    }

    void nullSourceRendersNothing() {
        // A default page holds a null source image; render must answer with nullopt, not with an
        // empty image.
        ScanPage page;
        QVERIFY(!ImageProcessor::render(page, 100.0, true).has_value());
    }
};

PAPERLOOM_TEST(TestImageProcessor)
#include "tst_imageprocessor.moc"
