// Measures the page outline on photos and flat scans, beside the detector the project had
// before (the largest bright region after one global threshold):
// - photos: the share whose outline overlaps the true sheet with an intersection over
//   union of at least 0.8: the phone photos of the data folder (corners measured by hand
//   in outline-photos.json), generated photos (a printed page in perspective on textured
//   light and dark surfaces, with uneven light and shadows) and generated photos of
//   untidy desks (cables, pens and fingers over the sheet's sides, light tinted desks,
//   slanted views, sheets leaving the frame), and pages on a surround as light as the
//   paper;
// - flat scans (the pages of the data folder, generated pages of many layouts, A4 at
//   300 dpi): the outlines found there, all of them false, and the share of each page
//   that the scanner's dark-backing trim keeps;
// - receipts (scans of the data folder): the outlines found and how much they keep;
// - the time of the outline and of outline + ink on an A4 page at 300 dpi.
//
// Usage: bench_outline [DATA_DIR] [--pictures DIR] [--timing]
//   DATA_DIR defaults to ../shared/data beside the source tree; with --pictures, every
//   photo and page is written to DIR with the outlines drawn (green now, red before, blue
//   the truth); with --timing, only the times of the A4 page are measured.
// For every photo missed, and every flat page given an outline, it prints the candidates
// the detector judged and why each was passed over.

#include "support/BenchSupport.h"
#include "support/ClutteredPhotos.h"
#include "support/FlatPages.h"
#include "support/OutlineMeasures.h"
#include "support/PreviousDetector.h"
#include "support/SyntheticPhotos.h"

#include "engine/analysis/PageAnalysis.h"
#include "engine/imaging/PageCleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

using namespace bench;

namespace {

struct Options {
    QString data;
    QString pictures;
    bool timingOnly = false;
};

Options options(const QStringList& arguments) {
    Options result{bench::sharedData(), {}};
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--pictures") && i + 1 < arguments.size())
            result.pictures = arguments[++i];
        else if (arguments[i] == QLatin1String("--timing"))
            result.timingOnly = true;
        else
            result.data = arguments[i];
    }
    return result;
}

void photoSection(const QList<SheetPhoto>& photos, const QString& title, const Options& options) {
    std::printf("\n%s\n%-40s %8s %8s %9s %9s\n", qPrintable(title), "photo", "IoU", "before", "ms",
                "ms before");
    const OpenCvDocumentDetector now;
    const PreviousDetector before;
    int good = 0, goodBefore = 0;
    for (const SheetPhoto& photo : photos) {
        const Detection found = detectTimed(photo.image, now);
        const Detection old = detectTimed(photo.image, before);
        const double iou = overlapWithTruth(found.quad, photo.truth, photo.image.size());
        const double iouBefore = overlapWithTruth(old.quad, photo.truth, photo.image.size());
        good += iou >= 0.8;
        goodBefore += iouBefore >= 0.8;
        std::printf("%-40s %8.3f %8.3f %9.1f %9.1f%s\n", qPrintable(photo.name.left(40)), iou,
                    iouBefore, found.ms, old.ms, iou >= 0.8 ? "" : "  <");
        if (iou < 0.8)
            printMiss(photo, now);
        if (!options.pictures.isEmpty())
            savePicture(options.pictures, photo.name, photo.image, found.quad, old.quad,
                        photo.truth);
    }
    std::printf("IoU >= 0.8: %d of %lld (%.0f %%), before %d (%.0f %%)\n", good, photos.size(),
                100.0 * good / std::max<qsizetype>(photos.size(), 1), goodBefore,
                100.0 * goodBefore / std::max<qsizetype>(photos.size(), 1));
}

void flatSection(const QList<FlatPage>& pages, const QString& title, const Options& options,
                 bool receipts) {
    std::printf("\n%s\n%-40s %8s %8s %10s\n", qPrintable(title), "page", "outline", "before",
                "trim keeps");
    const OpenCvDocumentDetector now;
    const PreviousDetector before;
    int found = 0, foundBefore = 0;
    double leastKept = 1, leastOutlineKeeps = 1;
    for (const FlatPage& page : pages) {
        const Detection outline = detectTimed(page.image, now);
        const Detection old = detectTimed(page.image, before);
        const double kept = trimKeeps(page.image);
        found += outline.quad.has_value();
        foundBefore += old.quad.has_value();
        leastKept = std::min(leastKept, kept);
        if (outline.quad)
            leastOutlineKeeps = std::min(leastOutlineKeeps, outline.quad->area());
        std::printf("%-40s %8s %8s %9.0f%%\n", qPrintable(page.name.left(40)),
                    outline.quad ? qPrintable(QString::number(outline.quad->area(), 'f', 2)) : "-",
                    old.quad ? qPrintable(QString::number(old.quad->area(), 'f', 2)) : "-",
                    100 * kept);
        if (outline.quad && !receipts) // a false outline: what was chosen, and what else
            printMiss({page.name, page.image, Quad{}}, now);
        if (!options.pictures.isEmpty() && (outline.quad || old.quad))
            savePicture(options.pictures, page.name, page.image, outline.quad, old.quad, {});
    }
    if (receipts)
        std::printf("outlines on %d of %lld receipts (before %d); the smallest keeps %.0f %% of "
                    "its picture\n",
                    found, pages.size(), foundBefore, 100 * leastOutlineKeeps);
    else
        std::printf("false outlines: %d of %lld pages (before %d)\n", found, pages.size(),
                    foundBefore);
    std::printf("dark-backing trim keeps at least %.0f %% of every page\n", 100 * leastKept);
}

void timingSection() {
    const QImage colour = scannedPage(true, 3), gray = scannedPage(false, 4);
    const OpenCvDocumentDetector now;
    const PreviousDetector before;
    std::printf("\nA4 at 300 dpi (median of 7)      outline  outline+ink  outline before\n");
    for (const auto& [name, page] : {std::pair("colour", colour), std::pair("gray", gray)}) {
        const PageTiming t = timePage(page, now, before, 7);
        std::printf("%-32s %8.1f %12.1f %15.1f%s\n", name, t.outline, t.outlineAndInk, t.before,
                    t.outlineAndInk < 150 ? "" : "  (over 150 ms)");
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const Options opts = options(app.arguments());
    if (opts.timingOnly) {
        timingSection();
        return 0;
    }
    if (!opts.pictures.isEmpty())
        QDir().mkpath(opts.pictures);
    const QString annotations =
        QDir(QStringLiteral(PAPERLOOM_BENCH_DIR)).filePath(QStringLiteral("outline-photos.json"));
    photoSection(annotatedPhotos(annotations, QDir(opts.data).filePath(QStringLiteral("photos"))),
                 QStringLiteral("Phone photos of the data folder"), opts);
    photoSection(syntheticPhotos(36), QStringLiteral("Generated photos"), opts);
    photoSection(clutteredPhotos(40), QStringLiteral("Generated photos of untidy desks"), opts);
    photoSection(paleSurroundPhotos(8),
                 QStringLiteral("Generated pages on a surround as light as the paper"), opts);
    flatSection(dataPages(opts.data) + flatPages(), QStringLiteral("Flat scans"), opts, false);
    flatSection(receiptPages(QDir(opts.data).filePath(QStringLiteral("receipts"))),
                QStringLiteral("Receipt scans"), opts, true);
    timingSection();
    return 0;
}
