#include "engine/imaging/ImageFilters.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace ImageFilters {
namespace {

bool isGray(const QImage& image) {
    return image.format() == QImage::Format_Grayscale8;
}

// A read-only OpenCV view of a working image's pixels.
cv::Mat view(const QImage& image) {
    return cv::Mat(image.height(), image.width(), isGray(image) ? CV_8UC1 : CV_8UC4,
                   const_cast<uchar*>(image.constBits()), size_t(image.bytesPerLine()));
}

// A new image of the given size and format, and a writable view of it.
struct Target {
    QImage image;
    cv::Mat mat;
};

Target target(int width, int height, QImage::Format format) {
    Target t{QImage(width, height, format), {}};
    if (!t.image.isNull())
        t.mat = cv::Mat(height, width, format == QImage::Format_Grayscale8 ? CV_8UC1 : CV_8UC4,
                        t.image.bits(), size_t(t.image.bytesPerLine()));
    return t;
}

// A value table for every channel of a working image: `table` for the colour channels,
// alpha keeping its values.
cv::Mat channelTable(bool gray, const cv::Mat& table) {
    if (gray)
        return table;
    cv::Mat identity(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        identity.at<uchar>(i) = uchar(i);
    cv::Mat tables;
    cv::merge(std::vector<cv::Mat>{table, table, table, identity}, tables);
    return tables;
}

// Applies a value table to the colour channels; alpha keeps its values.
QImage mapped(const QImage& image, const cv::Mat& table) {
    Target out = target(image.width(), image.height(), image.format());
    if (out.image.isNull())
        return image;
    cv::LUT(view(image), channelTable(isGray(image), table), out.mat);
    return out.image;
}

cv::Mat tableOf(const auto& function) {
    cv::Mat table(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        table.at<uchar>(i) = cv::saturate_cast<uchar>(std::lround(function(i / 255.0) * 255.0));
    return table;
}

// Luminance with the Rec. 709 weights.
cv::Mat luminance(const QImage& image) {
    if (isGray(image))
        return view(image);
    cv::Mat gray;
    cv::transform(view(image), gray, cv::Matx<float, 1, 4>(0.2125f, 0.7154f, 0.0721f, 0.0f));
    return gray;
}

QImage grayImage(const cv::Mat& gray) {
    Target out = target(gray.cols, gray.rows, QImage::Format_Grayscale8);
    if (!out.image.isNull())
        gray.copyTo(out.mat);
    return out.image;
}

// The paper's shading: a small copy with the ink closed away, smoothed and enlarged.
cv::Mat paperShading(const cv::Mat& channels) {
    const int longSide = std::max(channels.cols, channels.rows);
    const double scale = std::min(1.0, 256.0 / longSide);
    cv::Mat small;
    cv::resize(channels, small,
               cv::Size(std::max(1, int(std::lround(channels.cols * scale))),
                        std::max(1, int(std::lround(channels.rows * scale)))),
               0, 0, cv::INTER_AREA);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7));
    cv::morphologyEx(small, small, cv::MORPH_CLOSE, kernel, cv::Point(-1, -1), 1,
                     cv::BORDER_REPLICATE);
    cv::GaussianBlur(small, small, cv::Size(5, 5), 0, 0, cv::BORDER_REPLICATE);
    cv::Mat shading;
    cv::resize(small, shading, channels.size(), 0, 0, cv::INTER_LINEAR);
    return shading;
}

} // namespace

QImage working(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_RGBA8888:
        return image;
    default:
        break;
    }
    if (image.isNull())
        return image;
    if (image.isGrayscale() && !image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    return image.convertToFormat(QImage::Format_RGBA8888);
}

QImage resized(const QImage& image, int width, int height) {
    if (image.isNull() || (width == image.width() && height == image.height()))
        return image;
    Target out = target(width, height, image.format());
    if (out.image.isNull())
        return {};
    const bool shrinking = width <= image.width() && height <= image.height();
    cv::resize(view(image), out.mat, out.mat.size(), 0, 0,
               shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out.image;
}

std::optional<QImage> perspectiveCorrected(const QImage& image,
                                           const std::array<QPointF, 4>& tlTrBlBr,
                                           qint64 maxPixels) {
    const auto distance = [](QPointF a, QPointF b) {
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    const auto& [tl, tr, bl, br] = tlTrBlBr;
    const double width = std::max(distance(tl, tr), distance(bl, br));
    const double height = std::max(distance(tl, bl), distance(tr, br));
    if (!std::isfinite(width) || !std::isfinite(height) || image.isNull())
        return std::nullopt;
    const qint64 w = std::llround(width), h = std::llround(height);
    if (w < 1 || h < 1 || w * h > maxPixels)
        return std::nullopt;
    // OpenCV puts pixel centres on integer coordinates, half a pixel off the edges.
    const auto centred = [](QPointF p) {
        return cv::Point2f(float(p.x() - 0.5), float(p.y() - 0.5));
    };
    const cv::Point2f from[4] = {centred(tl), centred(tr), centred(bl), centred(br)};
    const cv::Point2f to[4] = {centred({0, 0}), centred({double(w), 0}), centred({0, double(h)}),
                               centred({double(w), double(h)})};
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);
    if (!cv::checkRange(transform))
        return std::nullopt;
    Target out = target(int(w), int(h), image.format());
    if (out.image.isNull())
        return std::nullopt;
    cv::warpPerspective(view(image), out.mat, transform, out.mat.size(), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    return out.image;
}

QImage quarterTurned(const QImage& image, int turns) {
    turns &= 3;
    if (turns == 0 || image.isNull())
        return image;
    const bool sideways = turns != 2;
    Target out = target(sideways ? image.height() : image.width(),
                        sideways ? image.width() : image.height(), image.format());
    if (out.image.isNull())
        return {};
    const int code = turns == 1   ? cv::ROTATE_90_CLOCKWISE
                     : turns == 2 ? cv::ROTATE_180
                                  : cv::ROTATE_90_COUNTERCLOCKWISE;
    cv::rotate(view(image), out.mat, code);
    return out.image;
}

std::optional<QImage> straightened(const QImage& image, double radians) {
    if (!std::isfinite(radians) || image.isNull())
        return std::nullopt;
    const double w = image.width(), h = image.height();
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    // Enlarge so that the turned picture still covers the whole frame.
    const double scale = std::max((w * c + h * s) / w, (w * s + h * c) / h);
    const cv::Mat transform = cv::getRotationMatrix2D(
        cv::Point2f(float((w - 1) / 2), float((h - 1) / 2)), radians * 180.0 / CV_PI, scale);
    Target out = target(image.width(), image.height(), image.format());
    if (out.image.isNull())
        return std::nullopt;
    cv::warpAffine(view(image), out.mat, transform, out.mat.size(), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    return out.image;
}

QImage colorControls(const QImage& image, double brightness, double contrast, double saturation) {
    if (image.isNull())
        return image;
    QImage input = image;
    if (saturation != 1.0 && !isGray(image)) {
        const cv::Mat gray = luminance(image);
        if (saturation == 0.0) {
            input = grayImage(gray);
        } else {
            Target mixed = target(image.width(), image.height(), image.format());
            cv::Mat grayRgba;
            cv::cvtColor(gray, grayRgba, cv::COLOR_GRAY2RGBA);
            cv::addWeighted(view(image), saturation, grayRgba, 1.0 - saturation, 0.0, mixed.mat);
            // Keep the original alpha.
            const cv::Mat source = view(image);
            const int fromTo[] = {3, 3};
            cv::mixChannels(&source, 1, &mixed.mat, 1, fromTo, 1);
            input = mixed.image;
        }
    }
    if (brightness == 0.0 && contrast == 1.0)
        return input;
    return mapped(input,
                  tableOf([&](double v) { return (v + brightness - 0.5) * contrast + 0.5; }));
}

QImage documentEnhanced(const QImage& image, double amount) {
    if (image.isNull())
        return image;
    const cv::Mat pixels = view(image);
    // Paper that is nearly white becomes white; ink grows darker with the amount.
    const double gamma = 1.0 + std::max(0.0, amount);
    const cv::Mat table =
        tableOf([&](double v) { return std::pow(std::min(1.0, v / 0.92), gamma); });
    Target out = target(image.width(), image.height(), image.format());
    if (out.image.isNull())
        return image;
    if (isGray(image)) {
        // The one plane is divided straight into the result: no copies of it to split and
        // merge.
        cv::Mat shading = paperShading(pixels);
        cv::max(shading, 1, shading);
        cv::divide(pixels, shading, out.mat, 255.0);
    } else {
        std::vector<cv::Mat> planes;
        cv::split(pixels, planes);
        for (int i = 0; i < 3; ++i) {
            cv::Mat shading = paperShading(planes[size_t(i)]);
            cv::max(shading, 1, shading);
            cv::divide(planes[size_t(i)], shading, planes[size_t(i)], 255.0);
        }
        cv::merge(planes, out.mat);
    }
    // Mapped in place: a page-sized copy less.
    cv::LUT(out.mat, channelTable(isGray(image), table), out.mat);
    return out.image;
}

QImage otsuThreshold(const QImage& image) {
    if (image.isNull())
        return image;
    cv::Mat binary;
    cv::threshold(luminance(image), binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return grayImage(binary);
}

QImage autoAdjusted(const QImage& image) {
    if (image.isNull())
        return image;
    const cv::Mat gray = luminance(image);
    int histogram[256] = {};
    for (int y = 0; y < gray.rows; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        for (int x = 0; x < gray.cols; ++x)
            ++histogram[row[x]];
    }
    const qint64 total = qint64(gray.rows) * gray.cols;
    const qint64 clip = total / 200;
    int low = 0, high = 255;
    for (qint64 seen = 0; low < 255 && (seen += histogram[low]) <= clip;)
        ++low;
    for (qint64 seen = 0; high > 0 && (seen += histogram[high]) <= clip;)
        --high;
    if (high - low < 16 || (low == 0 && high == 255))
        return image;
    const double lo = low / 255.0, range = (high - low) / 255.0;
    return mapped(image, tableOf([&](double v) { return (v - lo) / range; }));
}

} // namespace ImageFilters
