// The blank check: trims, outline area, ink coverage and blank verdict of every page.
#include "selftest/SelfTest.h"

#include "engine/analysis/PageAnalysis.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/imaging/PageCleanup.h"
#include "selftest/Console.h"
#include "selftest/FilePages.h"
#include "selftest/PageRender.h"

#include <QFileInfo>

#include <cmath>

namespace SelfTest {

namespace {

QString sizeOrNil(const std::optional<QRect>& kept) {
    return kept ? sizeText(kept->size()) : QStringLiteral("nil");
}

// The outline's area as a fraction of the image; 1 without an outline.
double outlineArea(const std::optional<Quad>& quad) {
    return quad ? quad->area() : 1.0;
}

// The page with its driver padding and dark backing cut away, reporting each trim. The
// trims look at the page through its gray form, made once for all of them.
QImage trimmedPage(const QImage& image) {
    const QImage gray = ImageProcessor::trimmingGray(image);
    const std::optional<QRect> unpadded = ImageProcessor::driverPaddingRect(gray);
    printLine({QStringLiteral("  padding trim:"), sizeOrNil(unpadded)});
    const QImage paddedGray = unpadded ? gray.copy(*unpadded) : gray;
    const std::optional<QRect> cut = ImageProcessor::darkBackingRect(paddedGray);
    // Without a cut the page is the one just found untrimmable.
    const bool allBacking = cut ? ImageProcessor::isAllBacking(paddedGray.copy(*cut))
                                : ImageProcessor::isAlmostAllDark(paddedGray);
    printLine({QStringLiteral("  backing trim:"), sizeOrNil(cut), QStringLiteral("allBacking:"),
               allBacking ? QStringLiteral("true") : QStringLiteral("false")});
    const QRect padded = unpadded.value_or(image.rect());
    const QRect kept = cut ? cut->translated(padded.topLeft()) : padded;
    const QImage page = kept == image.rect() ? image : image.copy(kept);
    if (page.size() != image.size())
        printLine(QStringLiteral("  trimmed ") + sizeText(image) + QStringLiteral(" -> ") +
                  sizeText(page));
    return page;
}

// The corrected page at most 900 pixels long, beside the file: PATH.final.png, or
// PATH.pN.final.png for page N of a file with more than one page. Failures are ignored.
void dumpPage(const QImage& page, const std::optional<Quad>& outline, const QString& path,
              int number, int pageCount) {
    PageEdits edits;
    edits.perspective = outline;
    edits.enhance = EnhanceMode::document;
    const std::optional<QImage> rendered = fullRender(page, edits, 900);
    if (!rendered)
        return;
    const QString suffix = pageCount > 1 ? QStringLiteral(".p") + QString::number(number) +
                                               QStringLiteral(".final.png")
                                         : QStringLiteral(".final.png");
    writePng(*rendered, path + suffix);
}

void checkPage(const QString& path, const QImage& image, int number, int pageCount) {
    // A colour page that is gray through and through (a drawn PDF page, mostly) is checked
    // in its 8-bit gray working form, which each step would otherwise make anew.
    const QImage working = ImageFilters::working(image);
    const QImage page =
        trimmedPage(working.format() == QImage::Format_Grayscale8 ? working : image);
    PageEdits edits;
    edits.perspective = ImageProcessor::detectDocument(page, 0.12);
    if (qEnvironmentVariableIsSet("PL_DUMP"))
        dumpPage(page, edits.perspective, path, number, pageCount);
    const double ink = ImageProcessor::inkCoverage(page, edits);
    const bool blank = ink < ImageProcessor::blankInkCoverage;
    printLine(QFileInfo(path).fileName() +
              QString::asprintf(" p%d  %dx%d  quadArea=%.2f  ink=%.4f  blank=%s", number,
                                page.width(), page.height(), outlineArea(edits.perspective), ink,
                                blank ? "YES" : "no"));
}

} // namespace

void blankCheck(const QStringList& files) {
    for (const QString& path : files)
        forEachPage(path, [&path](const QImage& page, int number, int pageCount) {
            checkPage(path, page, number, pageCount);
        });
}

} // namespace SelfTest
