#pragma once

#include <QImage>

#include <memory>

// Leptonica copies of QImages for the recognizer. Only the recognizer module uses these;
// the Leptonica headers stay in PixImage.cpp.
struct Pix;

namespace pix {

struct Deleter {
    void operator()(Pix* pix) const;
};
// Owns one Leptonica image.
using Ptr = std::unique_ptr<Pix, Deleter>;

// 8-bit gray copy; none when Leptonica cannot allocate it.
Ptr gray(const QImage& grayscale8);

// 1-bit copy with ink (dark pixels) set: bilevel images bit for bit, 8-bit gray ones
// at the threshold that best separates ink from paper (Otsu). None for other formats.
Ptr ink(const QImage& image);

} // namespace pix
