#include "workspace/ingest/PdfFile.h"

#include "engine/formats/ImageLoader.h"
#include "engine/pdf/PdfDrawingModule.h"
#include "engine/platform/InputFile.h"
#include "engine/platform/Log.h"
#include "workspace/ingest/PdfPageBox.h"
#include "workspace/ingest/PdfPageTree.h"

#include <QPainter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <limits>

namespace {

// Pixel count of one side: points × scale, truncated; none when not representable.
std::optional<int> pixels(double points, double scale) {
    const double value = std::trunc(points * scale);
    if (!std::isfinite(value) || value < 1 || value > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(value);
}

// QImage refuses images above this many bytes; treat larger pages as not drawable.
constexpr qint64 kMaxImageBytes = qint64(std::numeric_limits<int>::max());

// What qpdf reads of the file: the shown size of every page as the file states it (see
// PdfPageBox), each page object once, and the file rewritten with a sound page tree when
// its tree lists pages more than once or lists a branch inside itself. Empty sizes when
// qpdf cannot read the file; the drawing library's sizes apply then.
static_assert(PdfFile::maxRepeatedPages == PdfPageTree::maxRepeats);

struct PageTreeReading {
    QList<QSizeF> sizes;
    qint64 repeats = 0;
    QByteArray flattened; // empty unless the tree was unsound
};

PageTreeReading readPageTree(const QByteArray& data) {
    PageTreeReading reading;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", data.constData(), size_t(data.size()));
        const PdfPageTree tree = PdfPageTree::of(pdf);
        for (const PdfPageTree::Page& page : tree.pages())
            reading.sizes.append(PdfPageBox::of(QPDFPageObjectHelper(page.object)).displayedSize());
        if (tree.sound())
            return reading;
        try {
            reading.flattened = tree.flattened(pdf);
            reading.repeats = tree.repeats();
        } catch (const std::exception&) {
            // The drawing library reads the tree as it is; the page ceiling holds it.
        }
    } catch (const std::exception&) {
        return {};
    }
    return reading;
}

} // namespace

struct PdfFile::Impl {
    std::unique_ptr<PdfDrawing> document;
    QList<QSizeF> shownSizes;
    qint64 repeats = 0;
};

PdfFile::PdfFile() : impl_(std::make_unique<Impl>()) {}
PdfFile::~PdfFile() = default;

std::unique_ptr<PdfFile> PdfFile::open(const QString& path) {
    const InputFile::Contents file = InputFile::read(path, ImageProcessor::maxInputFileBytes);
    return file.ok() ? fromData(file.bytes) : nullptr;
}

std::unique_ptr<PdfFile> PdfFile::fromData(const QByteArray& data) {
    std::unique_ptr<PdfFile> file(new PdfFile);
    Impl& impl = *file->impl_;
    PageTreeReading tree = readPageTree(data);
    impl.repeats = tree.repeats;
    if (data.isEmpty())
        return nullptr;
    try {
        impl.document =
            pdfDrawingModule::library().open(tree.flattened.isEmpty() ? data : tree.flattened);
    } catch (const PdfModuleError& error) {
        scanLog(error);
        return nullptr;
    }
    if (!impl.document)
        return nullptr;
    if (tree.sizes.size() == file->pageCount())
        impl.shownSizes = std::move(tree.sizes);
    return file;
}

int PdfFile::pageCount() const {
    return impl_->document->pageCount();
}

qint64 PdfFile::repeatedPages() const {
    return impl_->repeats;
}

QSizeF PdfFile::pageSize(int index) const {
    if (index < 0 || index >= pageCount())
        return {};
    if (!impl_->shownSizes.isEmpty())
        return impl_->shownSizes[index];
    return impl_->document->pagePointSize(index);
}

double PdfFile::fittingDpi(int index, double dpi, qint64 maxPixels) const {
    const QSizeF points = pageSize(index);
    const double area = points.width() * points.height() * (dpi / 72.0) * (dpi / 72.0);
    if (!std::isfinite(area) || area <= double(maxPixels))
        return dpi;
    // The exact fit may fall a hair short of whole pixels; nudged up, it must still fit.
    const double fit = dpi * std::sqrt(double(maxPixels) / area);
    const double nudged = fit * (1 + 1e-9);
    const double scale = nudged / 72.0;
    const bool fits = std::trunc(points.width() * scale) * std::trunc(points.height() * scale) <=
                      double(maxPixels);
    return fits ? nudged : fit;
}

std::optional<QImage> PdfFile::rasterize(int index, double dpi) const {
    const QSizeF points = pageSize(index);
    const double scale = dpi / 72.0;
    const auto width = pixels(points.width(), scale);
    const auto height = pixels(points.height(), scale);
    if (!width || !height || qint64(*width) * qint64(*height) * 4 > kMaxImageBytes)
        return std::nullopt;
    const QSize size(*width, *height);
    QImage page = impl_->document->render(index, size);
    if (page.isNull())
        return std::nullopt;
    // White under the drawing, in the drawing's own pixels: a page of 100 megapixels is
    // 400 MB, and a second image to draw it on would double the memory and the time.
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(page.rect(), Qt::white);
    painter.end();
    page.convertTo(QImage::Format_RGBX8888);
    return page;
}
