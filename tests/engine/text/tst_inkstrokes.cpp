#include "common/TestRegistry.h"
#include "engine/support/PageFixtures.h"
#include "engine/text/InkStrokes.h"
#include "engine/text/ReadablePage.h"

#include <QTest>

#include <algorithm>

namespace {

// Characters drawn at this size measure about 25 pixels, the height the page preparation
// scales to, so the page is prepared at the size it is drawn.
constexpr int characterPixels = 34;

// Prose drawn in a normal sans face, its strokes about a tenth of the characters' height;
// `thinnedBy` pixels taken off every stroke's width as thermal and condensed print have it.
QImage printedPage(int thinnedBy) {
    QImage page = fixtures::textPage(QSize(900, 1000), fixtures::proseLines(12), characterPixels)
                      .convertToFormat(QImage::Format_Grayscale8);
    // Each pixel takes the lightest of the square of thinnedBy + 1 pixels at its corner.
    const QImage drawn = page;
    for (int y = 0; y + thinnedBy < page.height(); ++y) {
        uchar* row = page.scanLine(y);
        for (int x = 0; x + thinnedBy < page.width(); ++x)
            for (int dy = 0; dy <= thinnedBy; ++dy)
                for (int dx = 0; dx <= thinnedBy; ++dx)
                    row[x] = std::max(row[x], drawn.constScanLine(y + dy)[x + dx]);
    }
    return page;
}

double strokeShare(const QImage& gray) {
    const std::optional<double> height = characterHeight(gray);
    const std::optional<double> width = height ? strokeWidth(gray, *height) : std::nullopt;
    return width ? *width / *height : 0;
}

} // namespace

class TestInkStrokes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Thinned print measures thinner strokes than the same print as drawn; a page without
    // characters has no stroke width.
    void measuresStrokeWidth() {
        const double normal = strokeShare(printedPage(0));
        const double thin = strokeShare(printedPage(2));
        QVERIFY2(normal > 0.08 && normal < 0.2, qPrintable(QString::number(normal)));
        QVERIFY2(thin > 0 && thin < 0.07, qPrintable(QString::number(thin)));
        QImage blank(300, 200, QImage::Format_Grayscale8);
        blank.fill(255);
        QVERIFY(!strokeWidth(blank, 25));
    }

    // The prepared page of thin print has wider strokes than the page itself, though not
    // wider than normal print; normal print is prepared with its strokes as they are.
    void strengthensOnlyThinStrokes() {
        const QImage thin = printedPage(2);
        const double before = strokeShare(thin);
        const double after = strokeShare(readablePage(thin).image);
        QVERIFY2(after > before * 1.3,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        const QImage normal = printedPage(0);
        QVERIFY2(after < strokeShare(normal), qPrintable(QString::number(after)));

        const std::optional<double> height = characterHeight(normal);
        QVERIFY(height);
        QCOMPARE(withThinStrokesStrengthened(normal, *height), normal);
    }
};

PAPERLOOM_TEST(TestInkStrokes)
#include "tst_inkstrokes.moc"
