#include "engine/text/InkStrokes.h"

#include "engine/imaging/GrayView.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// Pixels darker than this are ink (the page preparation makes paper white and ink dark).
constexpr int inkThreshold = 128;
// Fewer characters than this tell nothing about a page's strokes.
constexpr int fewestCharacters = 10;
// Strokes narrower than this share of the characters' height are thin: thermal, dot-matrix
// and condensed print (its strokes measure 5-8 % of the height at the readable size, those
// of book, laser and typewriter print 8-17 %).
constexpr double thinStrokeShare = 0.08;

// The ink of the blobs about as tall as characters: not specks, rules or pictures.
cv::Mat characterInk(const cv::Mat& gray, double characterHeight, int* characters) {
    cv::Mat ink, labels, stats, centroids;
    cv::threshold(gray, ink, inkThreshold - 1, 255, cv::THRESH_BINARY_INV);
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    std::vector<uchar> keep(size_t(count), 0);
    *characters = 0;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (h < 0.5 * characterHeight || h > 1.5 * characterHeight || w > 2 * h)
            continue;
        keep[size_t(i)] = 255;
        ++*characters;
    }
    cv::Mat result(gray.size(), CV_8U);
    for (int y = 0; y < gray.rows; ++y) {
        const int* label = labels.ptr<int>(y);
        uchar* out = result.ptr<uchar>(y);
        for (int x = 0; x < gray.cols; ++x)
            out[x] = keep[size_t(label[x])];
    }
    return result;
}

// How many pixel edges part ink from paper.
double inkEdges(const cv::Mat& ink) {
    const cv::Rect left(0, 0, ink.cols - 1, ink.rows), right(1, 0, ink.cols - 1, ink.rows);
    const cv::Rect top(0, 0, ink.cols, ink.rows - 1), bottom(0, 1, ink.cols, ink.rows - 1);
    return double(cv::countNonZero(ink(left) != ink(right)) +
                  cv::countNonZero(ink(top) != ink(bottom)));
}

// The typical stroke width of the character ink: its area per length of stroke, a
// stroke's outline running along both its sides.
std::optional<double> inkStrokeWidth(const cv::Mat& ink, int characters) {
    const double edges = inkEdges(ink);
    if (characters < fewestCharacters || edges <= 0)
        return std::nullopt;
    return 2 * cv::countNonZero(ink) / edges;
}

} // namespace

std::optional<double> strokeWidth(const QImage& image, double characterHeight) {
    if (image.format() != QImage::Format_Grayscale8 || image.width() < 2 || image.height() < 2)
        return std::nullopt;
    int characters = 0;
    const cv::Mat ink = characterInk(grayView(image), characterHeight, &characters);
    return inkStrokeWidth(ink, characters);
}

QImage withThinStrokesStrengthened(QImage image, double characterHeight) {
    if (image.format() != QImage::Format_Grayscale8 || image.width() < 2 || image.height() < 2)
        return image;
    int characters = 0;
    const cv::Mat ink = characterInk(grayView(image), characterHeight, &characters);
    const std::optional<double> width = inkStrokeWidth(ink, characters);
    if (!width || *width >= thinStrokeShare * characterHeight)
        return image;
    // Each pixel on or beside a character takes the darker of itself and its left
    // neighbour: vertical strokes, which carry condensed letters, grow by a pixel; paper
    // texture, specks and large print stay as they are.
    cv::Mat gray = writableGrayView(image);
    cv::Mat near, darkest;
    cv::dilate(ink, near, cv::Mat());
    cv::erode(gray, darkest, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2, 1)));
    darkest.copyTo(gray, near);
    return image;
}
