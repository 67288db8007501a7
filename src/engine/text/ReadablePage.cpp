#include "engine/text/ReadablePage.h"

#include "engine/imaging/Bilevel.h"
#include "engine/imaging/GrayView.h"
#include "engine/text/InkStrokes.h"

#include <opencv2/imgproc.hpp>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Scaling by less than this either way costs more in resampling than it gains. Receipts'
// characters measure anywhere from 17 to 33 pixels, so a wider dead band leaves many of
// them unscaled on a measurement's whim (1.25 and 1.5 read fewer dates than 1.1).
constexpr double smallestScaleStep = 1.1;
// Character heights are measured on a copy no longer than this.
constexpr int measuringSide = 1600;
// After flattening, pixels darker than this are ink; the typical ink pixel is made this dark.
constexpr int paperLevel = 220;
constexpr int inkLevel = 60;
// The spread (standard deviation) of the smoothing that joins dots, as a share of the
// characters' height: wide enough to close the gaps between a character's dots, narrow
// enough to keep the gaps between characters.
constexpr double dotJoiningSpread = 0.06;

QImage grayImage(const cv::Mat& mat) {
    QImage image(mat.cols, mat.rows, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    for (int y = 0; y < mat.rows; ++y)
        std::copy_n(mat.ptr<uchar>(y), mat.cols, image.scanLine(y));
    return image;
}

QImage grayOnWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

cv::Mat resizedBy(const cv::Mat& pixels, double scale) {
    cv::Mat result;
    cv::resize(pixels, result,
               cv::Size(std::max(1, int(std::lround(pixels.cols * scale))),
                        std::max(1, int(std::lround(pixels.rows * scale)))),
               0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return result;
}

// The paper's brightness around every pixel: the page shrunk until characters are a few
// pixels high, its ink closed away, smoothed and enlarged again.
cv::Mat paperBrightness(const cv::Mat& gray, double characterHeight) {
    cv::Mat small = resizedBy(gray, std::clamp(4.0 / characterHeight, 0.02, 1.0));
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7));
    cv::morphologyEx(small, small, cv::MORPH_CLOSE, kernel, cv::Point(-1, -1), 1,
                     cv::BORDER_REPLICATE);
    cv::GaussianBlur(small, small, cv::Size(5, 5), 0, 0, cv::BORDER_REPLICATE);
    cv::Mat paper;
    cv::resize(small, paper, gray.size(), 0, 0, cv::INTER_LINEAR);
    return paper;
}

// The gray level that half of the ink pixels (darker than paperLevel) are darker than.
int typicalInk(const cv::Mat& gray) {
    std::vector<long> histogram(256, 0);
    for (int y = 0; y < gray.rows; ++y) {
        const uchar* row = gray.ptr<uchar>(y);
        for (int x = 0; x < gray.cols; ++x)
            ++histogram[row[x]];
    }
    long inkPixels = 0;
    for (int v = 0; v < paperLevel; ++v)
        inkPixels += histogram[size_t(v)];
    int median = 0;
    for (long seen = 0; median < paperLevel && (seen += histogram[size_t(median)]) < inkPixels / 2;)
        ++median;
    return inkPixels > 0 ? median : 0;
}

// Paper made white and faint ink dark: a single threshold (the recognizer's) then
// keeps shaded, faded and thermal-paper text that it loses on the page as scanned,
// e.g. beside a dark backing.
cv::Mat flattened(const cv::Mat& gray, double characterHeight) {
    cv::Mat result;
    cv::divide(gray, cv::max(paperBrightness(gray, characterHeight), 1), result, 255.0);
    const double gain =
        std::clamp((255.0 - inkLevel) / std::max(1, 255 - typicalInk(result)), 1.0, 4.0);
    cv::Mat table(1, 256, CV_8U);
    for (int v = 0; v < 256; ++v)
        table.at<uchar>(v) = cv::saturate_cast<uchar>(255.0 - (255 - v) * gain);
    cv::LUT(result, table, result);
    return result;
}

} // namespace

std::optional<double> characterHeight(const QImage& gray) {
    if (gray.format() != QImage::Format_Grayscale8 || gray.width() < 8 || gray.height() < 8)
        return std::nullopt;
    const double shrink =
        std::min(1.0, double(measuringSide) / std::max(gray.width(), gray.height()));
    const cv::Mat small = shrink < 1 ? resizedBy(grayView(gray), shrink) : grayView(gray);
    // Ink is what is clearly darker than its surroundings, so that shading, a dark
    // backing and faded print do not move it as they move one threshold for the page.
    // Closing joins the dots and breaks of thermal and dot-matrix print.
    cv::Mat ink, labels, stats, centroids;
    const int block = std::max(15, std::max(small.cols, small.rows) / 40) | 1;
    cv::adaptiveThreshold(small, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, block,
                          10);
    cv::morphologyEx(ink, ink, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<int> heights;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // Specks, rules and pictures are not characters.
        if (h < 5 || h > small.rows / 8 || w > 2 * h || stats.at<int>(i, cv::CC_STAT_AREA) < 8)
            continue;
        heights.push_back(h);
    }
    if (heights.size() < 10)
        return std::nullopt;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return double(heights[heights.size() / 2]) / shrink;
}

FlatPage flatPage(const QImage& image) {
    if (isBilevel(image))
        return {image, std::nullopt};
    const QImage gray = grayOnWhite(image);
    const std::optional<double> height = characterHeight(gray);
    if (!height)
        return {gray, std::nullopt};
    return {grayImage(flattened(grayView(gray), *height)), height};
}

double readableScale(const FlatPage& page, double targetHeight) {
    if (!page.characterHeight)
        return 1;
    const double scale = std::clamp(targetHeight / *page.characterHeight, 0.25, 4.0);
    return scale > 1 / smallestScaleStep && scale < smallestScaleStep ? 1 : scale;
}

ReadablePage readablePart(const FlatPage& page, const QRect& area, double targetHeight) {
    const QRect part = area.intersected(page.image.rect());
    const QTransform offset = QTransform::fromTranslate(part.x(), part.y());
    const QImage pixels = part == page.image.rect() ? page.image : page.image.copy(part);
    const double scale = readableScale(page, targetHeight);
    if (!page.characterHeight || pixels.isNull())
        return {pixels, offset, 1};
    if (scale == 1)
        return {withThinStrokesStrengthened(pixels, *page.characterHeight), offset, 1};
    const cv::Mat scaled = resizedBy(grayView(pixels), scale);
    const double sx = double(pixels.width()) / scaled.cols;
    const double sy = double(pixels.height()) / scaled.rows;
    return {withThinStrokesStrengthened(grayImage(scaled), *page.characterHeight / sx),
            QTransform::fromScale(sx, sy) * offset, 1 / sx};
}

QList<ReadablePage> readablePages(const QImage& image, const QList<double>& targetHeights) {
    const FlatPage page = flatPage(image);
    QList<ReadablePage> pages;
    QList<double> scales;
    for (const double targetHeight : targetHeights) {
        const double scale = readableScale(page, targetHeight);
        // Two heights that come to the same scale share their copy.
        if (const qsizetype same = scales.indexOf(scale); same >= 0) {
            const ReadablePage shared = pages.at(same);
            pages.append(shared);
        } else {
            pages.append(readablePart(page, page.image.rect(), targetHeight));
        }
        scales.append(scale);
    }
    return pages;
}

ReadablePage readablePage(const QImage& image, double targetHeight) {
    return readablePages(image, {targetHeight}).first();
}

QImage withDotsJoined(const QImage& readable, double characterHeight) {
    if (readable.format() != QImage::Format_Grayscale8 || readable.isNull() || characterHeight <= 0)
        return readable;
    cv::Mat joined;
    cv::GaussianBlur(grayView(readable), joined, cv::Size(0, 0), dotJoiningSpread * characterHeight,
                     0, cv::BORDER_REPLICATE);
    return grayImage(joined);
}
