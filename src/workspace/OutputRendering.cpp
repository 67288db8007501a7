#include "workspace/OutputRendering.h"

#include "engine/ImageProcessor.h"
#include "engine/Log.h"
#include "engine/OCRService.h"

#include <cmath>
#include <exception>
#include <optional>

namespace OutputRendering {

namespace {

std::optional<QImage> renderPage(const ScanPage& page, std::optional<double> maxPixel) {
    try {
        std::optional<QImage> image = ImageProcessor::render(page, maxPixel, true);
        if (image && !image->isNull())
            return image;
    } catch (const std::exception& error) {
        scanLog("output render failed:", page.id, error);
    }
    return std::nullopt;
}

} // namespace

QList<OCRLine> recognizeOrNothing(const Recognizer& recognize, const QImage& image) {
    try {
        return recognize ? recognize(image) : OCRService::recognize(image);
    } catch (const std::exception& error) {
        scanLog("recognition for output failed:", error);
    }
    return {};
}

QList<OutputPage> render(const QList<ScanPage>& pages, bool needsText,
                         const std::function<void(int position)>& progress,
                         const Recognizer& recognize) {
    QList<OutputPage> rendered;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (progress)
            progress(int(i + 1));
        const ScanPage& page = pages[i];
        std::optional<QImage> image = renderPage(page, std::nullopt);
        if (!image)
            continue;
        RenderedPage out;
        if (needsText)
            out.lines = page.hasCurrentOCR() ? *page.ocr : recognizeOrNothing(recognize, *image);
        out.dpi = ImageProcessor::outputDPI(*image, page.edits, page.dpi);
        out.monochrome = ImageProcessor::isMonochrome(page.edits);
        out.image = std::move(*image);
        rendered.append(OutputPage{i, std::move(out)});
    }
    return rendered;
}

QList<OCRLine> suggestionLines(const ScanPage& page, const Recognizer& recognize) {
    const double width = page.source.width();
    const double height = page.source.height();
    std::optional<double> maxPixel;
    if (width * height > suggestionPixelLimit)
        maxPixel = std::floor(std::sqrt(suggestionPixelLimit / (width * height)) *
                              std::max(width, height));
    const std::optional<QImage> image = renderPage(page, maxPixel);
    return image ? recognizeOrNothing(recognize, *image) : QList<OCRLine>();
}

} // namespace OutputRendering
