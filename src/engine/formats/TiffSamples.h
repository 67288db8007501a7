#pragma once

#include <tiffio.h>

#include <QImage>

#include <optional>

// Included only from .cpp files. Direct reading of the TIFF pages that scanners write: 8- or 16-bit grey and RGB in
// strips, one plane. They are read row by row into the image the program works with
// (8-bit grey, or RGBA for colour), without libtiff's general path that expands every
// page to 32-bit colour first. Stateless; any thread that owns the TIFF handle.
namespace TiffSamples {

// Whether the current directory is such a page. Pages with alpha or other extra
// samples, palettes, YCbCr, CMYK, 1-bit, floating-point samples, tiles or separate
// planes are not: the general reader takes them.
bool isPlain(TIFF* tiff);

// The current directory's pixels as stored (row 0 = first stored row, no orientation
// applied): Format_Grayscale8 for grey (16-bit samples keep their high byte, a
// white-is-zero page is turned to black-is-zero), Format_RGBA8888 with opaque alpha for
// RGB. None when a row does not decode or the image cannot be allocated. Only for
// pages that isPlain accepts.
std::optional<QImage> read(TIFF* tiff);

} // namespace TiffSamples
