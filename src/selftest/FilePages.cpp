#include "selftest/FilePages.h"

#include "engine/imaging/PageCleanup.h"
#include "engine/platform/Log.h"
#include "selftest/Console.h"
#include "workspace/ingest/FilePages.h"

namespace SelfTest {

namespace {

void tellLeftOut(const QString& path, const ::FilePages& pages) {
    if (const qint64 repeated = pages.repeated(); repeated > 0) {
        scanLog("check: left out", repeated, "repeated listings of pages of", path);
        printLine({QStringLiteral("left out"), path, QString::number(repeated),
                   QStringLiteral("pages: listed more than once")});
    }
    if (pages.count() >= pages.total())
        return;
    const QString range =
        QString::number(pages.count() + 1) + QChar(0x2013) + QString::number(pages.total());
    scanLog("check: left out pages", range, "of", path, "beyond the decoding budget");
    printLine({QStringLiteral("left out"), path, QStringLiteral("pages"), range + QLatin1Char(':'),
               QStringLiteral("too large to open whole")});
}

} // namespace

std::optional<QImage> firstPage(const QString& path) {
    QString why;
    const std::unique_ptr<::FilePages> pages = ::FilePages::open(path, &why);
    if (!pages) {
        scanLog("check: cannot read", path, why);
        return std::nullopt;
    }
    for (int i = 0; i < pages->count(); ++i) {
        const ::FilePages::Page page = pages->read(i);
        if (!page.image)
            continue;
        if (pages->isPdf())
            return page.image;
        const QImage unpadded =
            ImageProcessor::trimDriverPadding(*page.image).value_or(*page.image);
        return ImageProcessor::trimDarkBacking(unpadded).value_or(unpadded);
    }
    return std::nullopt;
}

void forEachPage(const QString& path, const PageVisitor& visit) {
    QString why;
    const std::unique_ptr<::FilePages> pages = ::FilePages::open(path, &why);
    if (!pages) {
        scanLog("check: cannot read", path, why);
        return;
    }
    for (int i = 0; i < pages->count(); ++i) {
        const ::FilePages::Page page = pages->read(i);
        if (page.image)
            visit(*page.image, i + 1, pages->total());
        else
            scanLog("check: cannot read page", i + 1, "of", path, page.problem);
    }
    tellLeftOut(path, *pages);
}

} // namespace SelfTest
