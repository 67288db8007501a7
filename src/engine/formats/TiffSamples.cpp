#include "engine/formats/TiffSamples.h"

#include <cstring>
#include <vector>

namespace TiffSamples {
namespace {

struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0;
};

Layout layoutOf(TIFF* tiff) {
    Layout layout;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    return layout;
}

bool isGrey(const Layout& layout) {
    return layout.photometric == PHOTOMETRIC_MINISBLACK ||
           layout.photometric == PHOTOMETRIC_MINISWHITE;
}

// One stored row's samples as 8-bit values: 16-bit samples (native byte order, as
// libtiff hands them over) keep their high byte.
void toBytes(const std::vector<uint8_t>& row, const Layout& layout, uint8_t* out) {
    const size_t count = size_t(layout.width) * layout.samples;
    if (layout.bits == 8) {
        std::memcpy(out, row.data(), count);
        return;
    }
    const auto* wide = reinterpret_cast<const uint16_t*>(row.data());
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(wide[i] >> 8);
}

void writeGrey(const uint8_t* samples, const Layout& layout, uchar* line) {
    std::memcpy(line, samples, layout.width);
    if (layout.photometric == PHOTOMETRIC_MINISWHITE)
        for (uint32_t x = 0; x < layout.width; ++x)
            line[x] = uchar(255 - line[x]);
}

void writeRgb(const uint8_t* samples, const Layout& layout, uchar* line) {
    for (uint32_t x = 0; x < layout.width; ++x) {
        line[4 * x] = samples[3 * x];
        line[4 * x + 1] = samples[3 * x + 1];
        line[4 * x + 2] = samples[3 * x + 2];
        line[4 * x + 3] = 255;
    }
}

} // namespace

bool isPlain(TIFF* tiff) {
    const Layout layout = layoutOf(tiff);
    uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    const bool grey = isGrey(layout) && layout.samples == 1;
    const bool rgb = layout.photometric == PHOTOMETRIC_RGB && layout.samples == 3;
    return (grey || rgb) && (layout.bits == 8 || layout.bits == 16) && layout.width > 0 &&
           layout.height > 0 && format == SAMPLEFORMAT_UINT && !TIFFIsTiled(tiff) &&
           (grey || planar == PLANARCONFIG_CONTIG);
}

std::optional<QImage> read(TIFF* tiff) {
    const Layout layout = layoutOf(tiff);
    const bool grey = isGrey(layout);
    QImage image(int(layout.width), int(layout.height),
                 grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
    const tmsize_t rowBytes = TIFFScanlineSize(tiff);
    if (image.isNull() || rowBytes < tmsize_t(layout.width) * layout.samples * (layout.bits / 8))
        return std::nullopt;
    std::vector<uint8_t> row(size_t(rowBytes), 0);
    std::vector<uint8_t> samples(size_t(layout.width) * layout.samples);
    for (uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1)
            return std::nullopt;
        toBytes(row, layout, samples.data());
        uchar* line = image.scanLine(int(y));
        if (grey)
            writeGrey(samples.data(), layout, line);
        else
            writeRgb(samples.data(), layout, line);
    }
    return image;
}

} // namespace TiffSamples
