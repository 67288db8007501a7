#pragma once

#include <opencv2/core/mat.hpp>

#include <QImage>

// OpenCV views of an 8-bit gray image's own pixels, without copying them: the image must
// outlive the view, and a read-only view must not be written through (OpenCV has no
// const Mat of foreign data).
inline cv::Mat grayView(const QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                   size_t(gray.bytesPerLine()));
}

inline cv::Mat writableGrayView(QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, gray.bits(), size_t(gray.bytesPerLine()));
}
