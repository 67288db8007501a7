#include "engine/analysis/SheetCandidates.h"

#include "engine/analysis/SheetLineQuads.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace sheetdetection {
namespace {

// Quads of the contours that are large enough, appended to `out`.
void addContours(const std::vector<Contour>& contours, double minArea, cv::Size picture,
                 const char* cue, std::vector<Candidate>& out) {
    for (const Contour& contour : contours) {
        if (cv::contourArea(contour) < 0.5 * minArea)
            continue;
        if (const auto quad = quadFromContour(contour, minArea, picture))
            out.push_back({*quad, cue, std::nullopt});
    }
}

// The outer boundaries of the bright regions at every `step`th level of the channel. Thin
// bridges to other bright things are opened away first.
void addLevelSets(const cv::Mat& channel, double minArea, int step, const char* cue,
                  std::vector<Candidate>& out) {
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::Mat mask;
    for (int level = 20; level <= 244; level += step) {
        cv::compare(channel, level, mask, cv::CMP_GT);
        cv::morphologyEx(mask, mask, cv::MORPH_OPEN, kernel);
        std::vector<Contour> contours;
        cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        addContours(contours, minArea, channel.size(), cue, out);
    }
}

// The regions enclosed by edges, at a weak and a strong threshold; the edges are widened
// by a pixel so that small gaps close.
void addEdgeRegions(const cv::Mat& gray, double minArea, std::vector<Candidate>& out) {
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    for (const auto& [low, high] : {std::pair(15.0, 45.0), std::pair(40.0, 120.0)}) {
        cv::Mat edges;
        cv::Canny(gray, edges, low, high);
        cv::dilate(edges, edges, kernel);
        std::vector<Contour> contours;
        cv::findContours(edges, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        addContours(contours, minArea, gray.size(), "edge region", out);
    }
}

} // namespace

SheetImage sheetImage(const QImage& picture) {
    // The analysis rendering is RGBA already; other formats are converted once.
    const QImage rgba = picture.format() == QImage::Format_RGBA8888
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGBA8888);
    const cv::Mat view(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                       size_t(rgba.bytesPerLine()));
    const double scale =
        std::min(1.0, double(SheetImage::workingSize) / std::max(rgba.width(), rgba.height()));
    cv::Mat small;
    cv::resize(view, small, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::Mat channels[4];
    cv::split(small, channels);
    SheetImage image;
    cv::min(channels[0], channels[1], image.paper);
    cv::min(image.paper, channels[2], image.paper);
    cv::medianBlur(image.paper, image.smooth, 5);
    cv::Mat luminance;
    cv::cvtColor(small, luminance, cv::COLOR_RGBA2GRAY);
    cv::medianBlur(luminance, image.gray, 5);
    cv::addWeighted(image.paper, 0.5, luminance, 0.5, 0, image.sheet);
    cv::medianBlur(image.sheet, image.sheetSmooth, 5);
    return image;
}

std::vector<Candidate> candidateOutlines(const SheetImage& image, double minShare) {
    const double minArea = minShare * double(image.paper.total());
    std::vector<Candidate> candidates;
    addLevelSets(image.smooth, minArea, 12, "paper level", candidates);
    // Cables, pens and fingers lying across a sheet cut its bright region apart: closed
    // over, the sheet is whole again.
    cv::Mat closed;
    cv::morphologyEx(image.smooth, closed, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));
    addLevelSets(closed, minArea, 18, "closed level", candidates);
    addEdgeRegions(image.gray, minArea, candidates);
    std::vector<Corners> lineQuads, eitherQuads;
    addLineQuads(image.gray, image.paper, minArea, lineQuads, eitherQuads);
    for (const Corners& quad : lineQuads)
        candidates.push_back({quad, "line quad", std::nullopt});
    for (const Corners& quad : eitherQuads)
        candidates.push_back({quad, "line quad", Tone::either});
    return candidates;
}

} // namespace sheetdetection
