#include "engine/text/TextSkew.h"

#include "engine/imaging/GrayView.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tesseract reads tilts below a degree as well as level text (measured on scanned
// pages); turning resamples the page, which costs it more than such a tilt.
constexpr double minimumTurn = 1.0;
// Tilts are looked for within this many degrees either way; a best tilt at the end of
// that range is not a peak and says nothing.
constexpr double sweepRange = 10.0;
constexpr double coarseStep = 0.5;
constexpr double fineStep = 0.05;
// Fewer character-sized blobs than this are too little text to tell a tilt from.
constexpr int minimumCharacters = 20;
// The ink is measured on a copy where characters are about this many pixels high.
constexpr double measuringHeight = 12.0;
// How much more the best tilt must line the ink up in rows than the typical tilt of the
// sweep does: below this the rows are too short or too few to show a tilt.
constexpr double minimumPeak = 1.5;

// A cell of the measuring copy and how many ink pixels of the page fall into it.
struct InkCell {
    int x, y;
    double ink;
};

// Whether the page is black and white: two colours, one darker than the other.
bool isBilevel(const QImage& page) {
    return (page.format() == QImage::Format_Mono || page.format() == QImage::Format_MonoLSB) &&
           page.colorCount() == 2 && qGray(page.color(0)) != qGray(page.color(1));
}

// The page's ink: 255 where it is dark (Otsu's threshold of its gray), 0 elsewhere. A
// black and white page's darker colour is its ink, read from its bits directly (what
// the threshold of its gray copy gives, without making that copy).
void inkOf(const QImage& page, cv::Mat& ink) {
    if (!isBilevel(page)) {
        const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
        cv::threshold(grayView(gray), ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        return;
    }
    const int inkBit = qGray(page.color(0)) < qGray(page.color(1)) ? 0 : 1;
    const bool lowBitFirst = page.format() == QImage::Format_MonoLSB;
    ink.create(page.height(), page.width(), CV_8U);
    for (int y = 0; y < page.height(); ++y) {
        const uchar* bits = page.constScanLine(y);
        uchar* row = ink.ptr<uchar>(y);
        for (int x = 0; x < page.width(); ++x) {
            const int shift = lowBitFirst ? x & 7 : 7 - (x & 7);
            row[x] = ((bits[x >> 3] >> shift) & 1) == inkBit ? 255 : 0;
        }
    }
}

// The ink pixels of the page's characters, in a copy shrunk until characters are about
// measuringHeight high: blobs far taller than the typical character (paper edges, logos,
// pictures, dark backing) are left out, as they need not follow the text lines.
std::vector<InkCell> characterInk(const QImage& page) {
    cv::Mat ink, labels, stats, centroids;
    inkOf(page, ink);
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<int> heights;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (h >= 4 && w <= 2 * h && h < page.height() / 8)
            heights.push_back(h);
    }
    if (int(heights.size()) < minimumCharacters)
        return {};
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const int typical = heights[heights.size() / 2];
    std::vector<uchar> kept(size_t(count), 0);
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        kept[size_t(i)] = h <= 2 * typical && w <= 12 * typical;
    }
    const int step = std::max(1, int(std::lround(typical / measuringHeight)));
    cv::Mat counts =
        cv::Mat::zeros((labels.rows + step - 1) / step, (labels.cols + step - 1) / step, CV_32S);
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels.ptr<int>(y);
        int* cells = counts.ptr<int>(y / step);
        for (int x = 0; x < labels.cols; ++x)
            cells[x / step] += kept[size_t(row[x])];
    }
    std::vector<InkCell> points;
    for (int y = 0; y < counts.rows; ++y) {
        const int* cells = counts.ptr<int>(y);
        for (int x = 0; x < counts.cols; ++x)
            if (cells[x] > 0)
                points.push_back({x, y, double(cells[x])});
    }
    return points;
}

// How sharply the ink falls into rows when the page is sheared by `degrees` (clockwise
// turn that would level it): the sum of squared differences between neighbouring rows
// of the ink's row profile.
double rowScore(const std::vector<InkCell>& points, double degrees, int width, int height) {
    const double slope = std::tan(degrees * M_PI / 180.0);
    const int margin = int(std::ceil(std::abs(slope) * width / 2.0)) + 1;
    std::vector<double> profile(size_t(height + 2 * margin), 0.0);
    for (const InkCell& p : points) {
        const int row = int(std::lround(p.y + (p.x - width / 2.0) * slope)) + margin;
        profile[size_t(std::clamp(row, 0, int(profile.size()) - 1))] += p.ink;
    }
    double score = 0;
    for (size_t i = 1; i < profile.size(); ++i)
        score += (profile[i] - profile[i - 1]) * (profile[i] - profile[i - 1]);
    return score;
}

// The sheared row profile's best angle among `from`, `from + step`, … `to`, its score and
// the median score of all of them.
struct Sweep {
    double angle = 0, score = -1, medianScore = 0;
};

Sweep sweep(const std::vector<InkCell>& points, QSize extent, double from, double to, double step) {
    Sweep result;
    std::vector<double> scores;
    for (int i = 0; from + i * step <= to + step / 2; ++i) {
        const double angle = from + i * step;
        scores.push_back(rowScore(points, angle, extent.width(), extent.height()));
        if (scores.back() > result.score)
            result.angle = angle, result.score = scores.back();
    }
    std::nth_element(scores.begin(), scores.begin() + long(scores.size() / 2), scores.end());
    result.medianScore = scores[scores.size() / 2];
    return result;
}

} // namespace

std::optional<double> textSkew(const QImage& page) {
    if (page.isNull() || page.width() < 32 || page.height() < 32)
        return std::nullopt;
    const std::vector<InkCell> points = characterInk(page);
    if (points.empty())
        return std::nullopt;
    QSize extent(0, 0);
    for (const InkCell& p : points)
        extent = extent.expandedTo(QSize(p.x + 1, p.y + 1));
    const Sweep coarse = sweep(points, extent, -sweepRange, sweepRange, coarseStep);
    if (std::abs(coarse.angle) > sweepRange - coarseStep / 2 ||
        coarse.score < minimumPeak * coarse.medianScore)
        return std::nullopt;
    return sweep(points, extent, coarse.angle - coarseStep, coarse.angle + coarseStep, fineStep)
        .angle;
}

StraightenedImage straightenText(const QImage& page) {
    const std::optional<double> skew = textSkew(page);
    if (!skew || std::abs(*skew) < minimumTurn)
        return {page, QTransform(), 0};
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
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
    cv::Mat target = writableGrayView(turned);
    cv::warpAffine(grayView(gray), target, forward, target.size(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar(255));
    cv::Mat back;
    cv::invertAffineTransform(forward, back);
    const QTransform toOriginal(back.at<double>(0, 0), back.at<double>(1, 0), back.at<double>(0, 1),
                                back.at<double>(1, 1), back.at<double>(0, 2),
                                back.at<double>(1, 2));
    return {turned, toOriginal, *skew};
}
