// The self-test's checks of the writers: the searchable PDF, the multi-page TIFF read back
// (also after its file is gone) and a page stretched to US Letter.
#include "selftest/SelfTestRun.h"

#include "engine/analysis/PageAnalysis.h"
#include "engine/formats/ImageLoader.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/imaging/PageCleanup.h"
#include "engine/output/Exporter.h"
#include "engine/pdf/PdfDrawingModule.h"
#include "engine/platform/InputFile.h"
#include "selftest/Console.h"
#include "selftest/OutputFolder.h"
#include "selftest/PageRender.h"
#include "workspace/ingest/PdfFile.h"

#include <cmath>
#include <stdexcept>

namespace SelfTest {

namespace {

QList<RenderedPage> twoCorrectedPages(const SelfTestRun& run) {
    const RenderedPage page{run.corrected, 150, run.lines, false};
    return {page, page};
}

// The text of every page.
QString wholeText(PdfDrawing& document) {
    QString text;
    for (int i = 0; i < document.pageCount(); ++i)
        text += document.text(i) + QLatin1Char('\n');
    return text;
}

void checkWrittenPdf(SelfTestRun& run, const QString& path) {
    // Read from memory, so that a folder whose name is not UTF-8 works too.
    const InputFile::Contents file = InputFile::read(path, ImageProcessor::maxInputFileBytes);
    std::unique_ptr<PdfDrawing> document;
    try {
        document = file.ok() ? pdfDrawingModule::library().open(file.bytes) : nullptr;
    } catch (const PdfModuleError& error) {
        run.fail({QStringLiteral("PDF read: ") + QString::fromStdString(error.what())});
        return;
    }
    run.check(document && document->pageCount() == 2, QStringLiteral("PDF has 2 pages"));
    run.check(document &&
                  wholeText(*document).contains(QStringLiteral("invoice"), Qt::CaseInsensitive),
              QStringLiteral("PDF text layer is searchable"));
    const qint64 kilobytes = fileSize(path) / 1024;
    printLine(QStringLiteral("  PDF size: ") + QString::number(kilobytes) + QStringLiteral(" KB"));
}

// A page still shows paper: the backing trim finds a page in it or it is not all backing.
bool showsPage(const QImage& image) {
    return ImageProcessor::trimDarkBacking(image).has_value() ||
           !ImageProcessor::isAllBacking(image);
}

// Loads a copy of the TIFF and deletes the copy before looking at what was loaded.
void checkLoadedImageOutlivesFile(SelfTestRun& run, const QString& tiff) {
    const QString copy = run.path("deleted-after-load.tif");
    removeFile(copy);
    if (!copyFile(tiff, copy))
        throw std::runtime_error("could not copy selftest.tif to deleted-after-load.tif");
    const QList<LoadedImage> images = ImageProcessor::loadImages(copy);
    if (!removeFile(copy))
        throw std::runtime_error("could not remove deleted-after-load.tif");
    if (images.isEmpty()) {
        run.fail({QStringLiteral("load before delete")});
        return;
    }
    const QImage& first = images.first().image;
    run.check(ImageProcessor::inkCoverage(first, PageEdits()) > 0.001 && showsPage(first),
              QStringLiteral("image still intact after its file is deleted"));
}

} // namespace

void checkPdf(SelfTestRun& run) {
    const QString path = run.path("selftest.pdf");
    try {
        Exporter::writePDF(twoCorrectedPages(run), path, 0.8, {run.suggestedName, std::nullopt});
    } catch (const ExportError& error) {
        run.fail({QStringLiteral("PDF write: ") + error.description()});
        return;
    }
    checkWrittenPdf(run, path);
}

void checkTiff(SelfTestRun& run) {
    const QString path = run.path("selftest.tif");
    try {
        Exporter::writeMultiPageTIFF(twoCorrectedPages(run), path);
        run.check(ImageProcessor::loadImages(path).size() == 2,
                  QStringLiteral("multi-page TIFF round-trips"));
        checkLoadedImageOutlivesFile(run, path);
    } catch (const ExportError& error) {
        run.fail({QStringLiteral("TIFF write: ") + error.description()});
    } catch (const std::exception& error) {
        run.fail({QStringLiteral("TIFF write: ") + QString::fromUtf8(error.what())});
    }
}

void checkLetterPage(SelfTestRun& run) {
    PageEdits letter = run.correction;
    letter.paper = PaperSize::letter;
    const std::optional<QImage> page = fullRender(run.document, letter);
    QSizeF box(0, 0);
    if (page) {
        const double dpi = ImageProcessor::outputDPI(*page, letter, 150);
        const QString path = run.path("letter.pdf");
        try {
            Exporter::writePDF({RenderedPage{*page, dpi, {}, false}}, path, 0.8, {});
            if (const auto file = PdfFile::open(path); file && file->pageCount() > 0)
                box = file->pageSize(0);
        } catch (const ExportError&) {
            // The check below fails with an empty box.
        }
    }
    const QString sizes = page ? QString::number(qint64(box.width())) + QChar(0x00D7) +
                                     QString::number(qint64(box.height())) + QStringLiteral(" pt")
                               : QStringLiteral("no render");
    run.check(page && std::abs(box.width() - 612) < 1 && std::abs(box.height() - 792) < 1,
              QStringLiteral("Letter page is exactly 8.5") + QChar(0x00D7) +
                  QStringLiteral("11 in (") + sizes + QLatin1Char(')'));
}

} // namespace SelfTest
