#include "selftest/PageRender.h"

#include "engine/ImageProcessor.h"
#include "engine/OCRService.h"
#include "engine/RenderContext.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <exception>

namespace SelfTest {

namespace {

// 72 dots per inch in dots per metre, as PNG stores it.
constexpr int kDotsPerMetreAt72 = 2835;

} // namespace

std::optional<QImage> fullRender(const QImage& image, const PageEdits& edits,
                                 std::optional<double> maxPixel) {
    const QImage result = ImageProcessor::pipeline(image, edits, maxPixel, true);
    return ImageProcessor::context().createImage(result, ImageProcessor::isMonochrome(edits));
}

QList<OCRLine> recognizedLines(const QImage& image) {
    try {
        return OCRService::recognize(image);
    } catch (const std::exception&) {
        return {};
    }
}

bool writePng(const QImage& image, const QString& path) {
    QImage marked = image;
    marked.setDotsPerMeterX(kDotsPerMetreAt72);
    marked.setDotsPerMeterY(kDotsPerMetreAt72);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(marked))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    return file.commit();
}

} // namespace SelfTest
