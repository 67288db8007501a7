/*
 * Copies QImages into Leptonica images for the recognizer, as 8-bit gray or as 1-bit ink. ink()
 * picks the path by format: bilevel images are copied byte by byte, 8-bit gray ones are split by
 * Otsu's threshold. A null result means a failed allocation or, from ink(), another format.
 */
#include "engine/text/tesseract/PixImage.h"

#include "engine/imaging/Bilevel.h"
#include "engine/imaging/GrayView.h"

#include <leptonica/allheaders.h>
#include <opencv2/imgproc.hpp>

namespace pix {

namespace {

Ptr inkOfBilevel(const QImage& image) {
    const QImage mono = image.convertToFormat(QImage::Format_Mono);
    // Mono bits index the colour table, while 1 means ink in the result, so the bits are inverted
    // when colour 0 is the darker.
    const bool oneIsInk = qGray(mono.color(1)) < qGray(mono.color(0));
    Ptr result(pixCreate(mono.width(), mono.height(), 1));
    if (!result)
        return nullptr;
    l_uint32* data = pixGetData(result.get());
    const int wpl = pixGetWpl(result.get());
    const int fullBytes = mono.width() / 8;
    const int restBits = mono.width() % 8;
    // Keeps the row's padding bits out of the image: at width 13, restBits is 5 and the mask 0xF8
    // keeps the top five bits.
    const uchar restMask = uchar(0xFF << (8 - restBits));
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* row = mono.constScanLine(y);
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < fullBytes; ++x)
            SET_DATA_BYTE(line, x, oneIsInk ? row[x] : uchar(~row[x]));
        if (restBits)
            SET_DATA_BYTE(line, fullBytes,
                          (oneIsInk ? row[fullBytes] : uchar(~row[fullBytes])) & restMask);
    }
    return result;
}

Ptr inkOfGray(const QImage& gray) {
    cv::Mat ink;
    cv::threshold(grayView(gray), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    Ptr result(pixCreate(ink.cols, ink.rows, 1));
    if (!result)
        return nullptr;
    l_uint32* data = pixGetData(result.get());
    const int wpl = pixGetWpl(result.get());
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* row = ink.ptr<uchar>(y);
        l_uint32* line = data + y * wpl;
        // pixCreate clears the pixels, so setting the ink alone is enough.
        for (int x = 0; x < ink.cols; ++x)
            if (row[x])
                SET_DATA_BIT(line, x);
    }
    return result;
}

} // namespace

void Deleter::operator()(Pix* pix) const {
    // pixDestroy takes the pointer's address to null it, here the local copy.
    pixDestroy(&pix);
}

Ptr gray(const QImage& grayscale8) {
    Ptr result(pixCreate(grayscale8.width(), grayscale8.height(), 8));
    if (!result)
        return nullptr;
    l_uint32* data = pixGetData(result.get());
    const int wpl = pixGetWpl(result.get());
    for (int y = 0; y < grayscale8.height(); ++y) {
        const uchar* row = grayscale8.constScanLine(y);
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < grayscale8.width(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return result;
}

Ptr ink(const QImage& image) {
    if (isBilevel(image))
        return inkOfBilevel(image);
    if (image.format() == QImage::Format_Grayscale8)
        return inkOfGray(image);
    return nullptr;
}

} // namespace pix
