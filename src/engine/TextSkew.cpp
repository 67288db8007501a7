#include "engine/TextSkew.h"

#include <leptonica/allheaders.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>

namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Tesseract reads tilts below a degree as well as level text (measured on scanned
// pages); turning resamples the page, which costs it more than such a tilt.
constexpr double minimumTurn = 1.0;
// Below this, Leptonica's estimate is a guess (its own deskew uses the same bound).
constexpr float minimumConfidence = 3.0f;
constexpr float sweepRange = 7.0f;

// Read-only view of an 8-bit gray image (OpenCV has no const Mat of foreign data).
cv::Mat viewOf(const QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                   size_t(gray.bytesPerLine()));
}

cv::Mat writableViewOf(QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, gray.bits(), size_t(gray.bytesPerLine()));
}

// Dark ink as set bits, at the threshold that best separates ink from paper.
PixPtr inkBitmap(const QImage& gray) {
    cv::Mat ink;
    cv::threshold(viewOf(gray), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    PixPtr pix(pixCreate(ink.cols, ink.rows, 1));
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < ink.rows; ++y) {
        const uchar* row = ink.ptr<uchar>(y);
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < ink.cols; ++x)
            if (row[x])
                SET_DATA_BIT(line, x);
    }
    return pix;
}

} // namespace

std::optional<double> textSkew(const QImage& gray) {
    if (gray.format() != QImage::Format_Grayscale8 || gray.width() < 32 || gray.height() < 32)
        return std::nullopt;
    PixPtr ink = inkBitmap(gray);
    if (!ink)
        return std::nullopt;
    l_float32 angle = 0;
    l_float32 confidence = 0;
    if (pixFindSkewSweepAndSearch(ink.get(), &angle, &confidence, 4, 2, sweepRange, 1.0f, 0.01f) !=
        0)
        return std::nullopt;
    if (confidence < minimumConfidence || !std::isfinite(angle))
        return std::nullopt;
    return double(angle);
}

StraightenedImage straightenText(const QImage& gray) {
    const std::optional<double> skew = textSkew(gray);
    if (!skew || std::abs(*skew) < minimumTurn)
        return {gray, QTransform(), 0};
    const double radians = *skew * M_PI / 180.0;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const int width = int(std::ceil(gray.width() * c + gray.height() * s));
    const int height = int(std::ceil(gray.width() * s + gray.height() * c));
    // Clockwise in image coordinates (y down) is OpenCV's negative angle.
    cv::Mat forward = cv::getRotationMatrix2D(
        cv::Point2f(float(gray.width()) / 2.0f, float(gray.height()) / 2.0f), -*skew, 1.0);
    forward.at<double>(0, 2) += (width - gray.width()) / 2.0;
    forward.at<double>(1, 2) += (height - gray.height()) / 2.0;

    QImage turned(width, height, QImage::Format_Grayscale8);
    cv::Mat target = writableViewOf(turned);
    cv::warpAffine(viewOf(gray), target, forward, target.size(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::Mat back;
    cv::invertAffineTransform(forward, back);
    const QTransform toOriginal(back.at<double>(0, 0), back.at<double>(1, 0), back.at<double>(0, 1),
                                back.at<double>(1, 1), back.at<double>(0, 2),
                                back.at<double>(1, 2));
    return {turned, toOriginal, *skew};
}
