#include "workspace/ingest/FilePages.h"

#include "engine/formats/FileKind.h"
#include "engine/formats/ImageFrames.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/platform/InputFile.h"
#include "workspace/background/MainThreadShared.h"
#include "workspace/ingest/PdfFile.h"

#include <algorithm>
#include <cmath>

namespace {

bool hasUsableSize(const QSizeF& points) {
    const double pixels =
        points.width() * points.height() * (FilePages::pdfDPI / 72.0) * (FilePages::pdfDPI / 72.0);
    return std::isfinite(pixels) && points.width() * FilePages::pdfDPI / 72.0 >= 1 &&
           points.height() * FilePages::pdfDPI / 72.0 >= 1;
}

// Pages up to an A3 sheet drawn at 300 dpi are what documents are made of: only the page
// ceiling holds them back, so a 400-page report is read whole. A larger page (a poster, or
// a page of 200 inches that a few hundred bytes can claim) counts whole against the pixels.
constexpr qint64 ordinaryPagePixels = qint64(1) << 24;

// The pages of `pdf` within `budget`, counted from the first at the size they are drawn.
int pagesWithin(const PdfFile& pdf, const DecodeBudget& budget) {
    QList<qint64> drawn;
    const int pages = std::min(pdf.pageCount(), budget.maxFrames);
    drawn.reserve(pages);
    for (int index = 0; index < pages; ++index) {
        const QSizeF points = pdf.pageSize(index);
        if (!hasUsableSize(points)) {
            drawn.append(0);
            continue;
        }
        const double scale =
            pdf.fittingDpi(index, FilePages::pdfDPI, ImageProcessor::maxImagePixels) / 72.0;
        const double pixels =
            std::trunc(points.width() * scale) * std::trunc(points.height() * scale);
        const qint64 counted = qint64(std::min(pixels, double(ImageProcessor::maxImagePixels)));
        drawn.append(counted > ordinaryPagePixels ? counted : 0);
    }
    return budget.pagesWithin(drawn);
}

} // namespace

FilePages::~FilePages() = default;

std::unique_ptr<FilePages> FilePages::open(const QString& path, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    const InputFile::Contents file = InputFile::read(path, ImageProcessor::maxInputFileBytes);
    if (!file.ok())
        return refuse(QString::fromUtf8(InputFile::describe(file.refusal)));
    std::unique_ptr<FilePages> pages(new FilePages);
    if (fileKind(file.bytes) == FileKind::pdf) {
        std::unique_ptr<PdfFile> pdf = PdfFile::fromData(file.bytes);
        if (!pdf || pdf->pageCount() <= 0)
            return refuse(QStringLiteral("not a readable PDF"));
        pages->pdfCount_ = pagesWithin(*pdf, DecodeBudget::forFileSize(file.bytes.size()));
        pages->pdf_ = sharedFromMainThread(std::move(pdf)); // closed on the main thread
        return pages;
    }
    pages->frames_ = ImageFrames::open(file.bytes);
    if (!pages->frames_)
        return refuse(QStringLiteral("not a readable image or PDF"));
    return pages;
}

int FilePages::count() const {
    return pdf_ ? pdfCount_ : frames_->count();
}

int FilePages::total() const {
    return pdf_ ? pdf_->pageCount() : frames_->total();
}

qint64 FilePages::repeated() const {
    return pdf_ ? pdf_->repeatedPages() : 0;
}

FilePages::Page FilePages::read(int index) {
    if (pdf_)
        return readPdfPage(index);
    Page page;
    if (std::optional<LoadedImage> frame = frames_->read(index)) {
        page.image = std::move(frame->image);
        page.dpi = frame->dpi;
    } else {
        page.problem = QStringLiteral("does not decode");
    }
    return page;
}

FilePages::Page FilePages::readPdfPage(int index) const {
    Page page;
    if (!hasUsableSize(pdf_->pageSize(index))) {
        page.problem = QStringLiteral("has no usable size");
        return page;
    }
    page.dpi = pdf_->fittingDpi(index, pdfDPI, ImageProcessor::maxImagePixels);
    page.image = pdf_->rasterize(index, page.dpi);
    if (!page.image)
        page.problem = QStringLiteral("could not be drawn");
    return page;
}
