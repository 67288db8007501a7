#include "workspace/output/ImageFileEncoder.h"

#include "engine/formats/HeifModule.h"
#include "engine/platform/Log.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace ImageFileEncoder {

namespace {

constexpr double metersPerInch = 0.0254;

int percent(double quality) {
    return int(std::lround(std::clamp(std::isfinite(quality) ? quality : 0.0, 0.0, 1.0) * 100));
}

// Opaque 8-bit RGB, or gray as it is.
QImage withoutAlpha(const QImage& image) {
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_RGB888)
        return image;
    return image.convertToFormat(QImage::Format_RGB888);
}

QByteArray encodeWithQt(const QImage& image, const char* type, double dpi,
                        std::optional<int> quality) {
    QImage out = withoutAlpha(image);
    const int dotsPerMeter = int(std::lround(dpi / metersPerInch));
    out.setDotsPerMeterX(dotsPerMeter);
    out.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, type);
    if (quality)
        writer.setQuality(*quality);
    return writer.write(out) ? bytes : QByteArray();
}

// A little-endian TIFF header with one directory: XResolution, YResolution and
// ResolutionUnit (inches), the form EXIF gives an image's resolution.
QByteArray exifResolution(double dpi) {
    QByteArray exif(8 + 2 + 3 * 12 + 4 + 2 * 8, '\0');
    auto* p = reinterpret_cast<uchar*>(exif.data());
    std::memcpy(p, "II*\0", 4);
    qToLittleEndian<quint32>(8, p + 4);
    qToLittleEndian<quint16>(3, p + 8);
    const quint32 rationals = 8 + 2 + 3 * 12 + 4;
    const auto entry = [&](int i, quint16 tag, quint16 type, quint32 value) {
        uchar* e = p + 10 + 12 * i;
        qToLittleEndian<quint16>(tag, e);
        qToLittleEndian<quint16>(type, e + 2);
        qToLittleEndian<quint32>(1, e + 4);
        qToLittleEndian<quint32>(value, e + 8);
    };
    constexpr quint16 rational = 5;
    constexpr quint16 shortType = 3;
    entry(0, 0x011A, rational, rationals);
    entry(1, 0x011B, rational, rationals + 8);
    entry(2, 0x0128, shortType, 2); // inches
    const auto numerator = quint32(std::lround(std::clamp(dpi, 0.0, 40'000'000.0) * 100));
    for (int i = 0; i < 2; ++i) {
        qToLittleEndian<quint32>(numerator, p + rationals + 8 * i);
        qToLittleEndian<quint32>(100, p + rationals + 8 * i + 4);
    }
    return exif;
}

// The module's HEIC file; empty (the log says why) when the module cannot be loaded.
QByteArray encodeHeic(const QImage& image, double dpi, int quality) {
    try {
        return heifModule::codec().encode(image.convertToFormat(QImage::Format_RGB888),
                                          exifResolution(dpi), quality);
    } catch (const HeifError& error) {
        scanLog(error);
        return {};
    }
}

} // namespace

QByteArray encode(const QImage& image, ExportFormat format, double dpi, double quality) {
    if (image.isNull())
        return {};
    switch (format) {
    case ExportFormat::jpeg:
        return encodeWithQt(image, "jpeg", dpi, percent(quality));
    case ExportFormat::png:
        return encodeWithQt(image, "png", dpi, std::nullopt);
    case ExportFormat::heic:
        return encodeHeic(image, dpi, percent(quality));
    default:
        return {};
    }
}

} // namespace ImageFileEncoder
