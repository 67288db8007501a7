#include "engine/analysis/SheetEvidence.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace sheetdetection {
namespace {

// The support a side needs next to a corner for the corner to be seen.
constexpr double cornerSupport = 0.5;

// An edge this strong counts fully towards the energy.
constexpr double fullStrength = 100;

// A side whose typical step is at least weakSideStep counts the samples that reach
// weakShare of it as edge, down to weakStep.
constexpr double weakSideStep = 7;
constexpr double weakShare = 0.6;
constexpr int weakStep = 5;

// A mark of print is this much darker than the light surface (lightSurface) right
// around it; a surface around a sheet carries fewer than leastPrintMarks of them.
constexpr int printLevels = 30;
constexpr int leastPrintMarks = 6;

// Letters are narrower than this, in pixels.
int printWindow(const cv::Mat& image) {
    return std::max(5, std::max(image.cols, image.rows) / 60) | 1;
}

// How much less than the third side a fourth side off the picture's edge may show.
constexpr double weakSideAllowance = 0.35;

// How far inside the picture a point must lie to tell what is beyond it, in pixels.
int frameMargin(const cv::Mat& image) {
    return std::max(3, int(std::lround(0.012 * std::max(image.cols, image.rows))));
}

int pixel(const cv::Mat& channel, cv::Point2f p) {
    const int x = std::clamp(int(std::lround(p.x)), 0, channel.cols - 1);
    const int y = std::clamp(int(std::lround(p.y)), 0, channel.rows - 1);
    return channel.at<uchar>(y, x);
}

// The mean of the channel at `p + direction · d` for d = from … from + 2.
double meanAlong(const cv::Mat& channel, cv::Point2f p, cv::Point2f direction, int from = 2) {
    int sum = 0;
    for (int d = from; d <= from + 2; ++d)
        sum += pixel(channel, p + direction * float(d));
    return sum / 3.0;
}

// Calls `visit(side, a, along, span, inward)` for each side of the quad that has a length:
// it runs from `a` by `along` (`span` long); `inward` is the unit normal into the quad.
template <typename Visit> void forEachSide(const Corners& quad, Visit visit) {
    for (size_t side = 0; side < 4; ++side) {
        const cv::Point2f a = quad[side], along = quad[(side + 1) % 4] - a;
        const float span = std::hypot(along.x, along.y);
        if (span > 0)
            visit(side, a, along, span, cv::Point2f(-along.y, along.x) / span);
    }
}

// Calls `visit(side, t, point, inward)` for points spread along each side, away from the
// corners; t (0 … 1) is where along the side, `inward` the unit normal into the quad.
template <typename Visit> void forEachSample(const Corners& quad, Visit visit) {
    forEachSide(quad,
                [&](size_t side, cv::Point2f a, cv::Point2f along, float span, cv::Point2f inward) {
                    const int samples = std::clamp(int(span / 3), 10, 80);
                    for (int k = 0; k < samples; ++k) {
                        const float t = 0.06f + 0.88f * (float(k) + 0.5f) / float(samples);
                        visit(side, t, a + along * t, inward);
                    }
                });
}

// Calls `visit(side, t, point, inward)` for points on each side's line just beyond its
// corners (t below 0 or above 1), as far as cornerReach: where a sheet's edge ends.
template <typename Visit> void forEachBeyond(const Corners& quad, Visit visit) {
    forEachSide(
        quad, [&](size_t side, cv::Point2f a, cv::Point2f along, float span, cv::Point2f inward) {
            const int samples = std::clamp(int(span * cornerReach / 3), 3, 12);
            for (int k = 0; k < samples; ++k) {
                const float t = 0.03f + (cornerReach - 0.03f) * (float(k) + 0.5f) / float(samples);
                visit(side, -t, a - along * t, inward);
                visit(side, 1 + t, a + along * (1 + t), inward);
            }
        });
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

double edgeStrength(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward) {
    const double inNear = meanAlong(paper, p, inward, 2), inFar = meanAlong(paper, p, inward, 6);
    const double outNear = meanAlong(paper, p, -inward, 2),
                 outFar = meanAlong(paper, p, -inward, 6);
    // The step into the sheet where the outside stays even a few pixels further out: the
    // edge of a surface, not a gradual fall of the light (a vignette) nor the edge of a
    // line of print with paper beyond it. (Print may come close to a sheet's edge inside.)
    const double outRise = std::abs(outNear - outFar);
    double step = outRise <= (inNear - outNear) / 2 ? inNear - outNear : 0.0;
    // The sheet's shadow along the edge: the outside darkest next to it and lighter beyond,
    // but still darker than the sheet (a line of print has paper beyond it, as light).
    if (outNear < outFar)
        step = std::max(step, inNear - outFar);
    if (outRise >= stepLevels || std::abs(inNear - inFar) >= stepLevels)
        return step;
    // Even on both sides: a rim along the edge itself (within a pixel), darker or lighter
    // than both, as the thickness of a card or the shadow line of a sheet is.
    int darkest = 255, lightest = 0;
    for (int d = -1; d <= 1; ++d) {
        const int value = pixel(paper, p + inward * float(d));
        darkest = std::min(darkest, value);
        lightest = std::max(lightest, value);
    }
    return std::max(
        {step, std::min(inNear, outNear) - darkest, lightest - std::max(inNear, outNear)});
}

double darkerEdgeStrength(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward) {
    const double inNear = meanAlong(paper, p, inward, 2), inFar = meanAlong(paper, p, inward, 6);
    const double outNear = meanAlong(paper, p, -inward, 2),
                 outFar = meanAlong(paper, p, -inward, 6);
    // The surface lighter than the sheet, even on both sides: not a fall of the light, nor
    // the edge of a printed line (paper again just beyond it).
    const double step = outNear - inNear;
    double strength =
        std::abs(outNear - outFar) <= step / 2 && inFar <= inNear + step / 2 ? step : 0.0;
    // A dark line along the edge or just outside it: the sheet's shadow or its thickness,
    // the surface beyond it no darker than the sheet.
    int line = 255;
    for (int d = -1; d <= 3; ++d)
        line = std::min(line, pixel(paper, p - inward * float(d)));
    if (inNear <= outFar + weakStep)
        strength = std::max(strength, std::min(inNear, outFar) - line);
    return strength;
}

double strengthFor(Tone tone, const cv::Mat& paper, cv::Point2f p, cv::Point2f inward) {
    return tone == Tone::lighter
               ? edgeStrength(paper, p, inward)
               : std::max(edgeStrength(paper, p, inward), darkerEdgeStrength(paper, p, inward));
}

bool showsEdge(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward, Tone tone) {
    return strengthFor(tone, paper, p, inward) >= stepLevels;
}

bool isVisible(const cv::Mat& paper, cv::Point2f p, cv::Point2f inward) {
    const auto inside = [&](cv::Point2f q) {
        return q.x >= 0 && q.y >= 0 && q.x <= float(paper.cols - 1) && q.y <= float(paper.rows - 1);
    };
    return inside(p + inward * float(sightDepth)) && inside(p - inward * float(sightDepth));
}

bool SideView::reachesFirst() const {
    return nearFirst < 0 || nearFirst >= cornerSupport;
}

bool SideView::reachesLast() const {
    return nearLast < 0 || nearLast >= cornerSupport;
}

bool SideView::endsAtFirst() const {
    return !(beforeFirst >= cornerSupport);
}

bool SideView::endsAtLast() const {
    return !(afterLast >= cornerSupport);
}

CornerFaults cornerFaults(const std::array<SideView, 4>& sides) {
    CornerFaults faults;
    for (size_t i = 0; i < 4; ++i) {
        // Corner i joins the end of side i − 1 and the start of side i.
        const SideView& before = sides[(i + 3) % 4];
        const SideView& after = sides[i];
        if (before.onFrame || after.onFrame)
            continue;
        faults.unseen += !(before.reachesLast() && after.reachesFirst());
        faults.runOn += !(before.endsAtLast() && after.endsAtFirst());
    }
    return faults;
}

double confidenceOf(const std::array<SideView, 4>& sides) {
    std::vector<double> support;
    for (const SideView& side : sides)
        if (!side.onFrame)
            support.push_back(side.support);
    if (support.size() < 3)
        return 0;
    std::sort(support.begin(), support.end(), std::greater<>());
    const double confidence = std::min(support[2], support.back() + weakSideAllowance);
    const CornerFaults faults = cornerFaults(sides);
    return faults.runOn >= 2 || faults.unseen >= 3 ? confidence / 2 : confidence;
}

namespace {

// The edge strength of the points along one side of an outline and on its line beyond
// its corners (where the picture shows them), with where along the side each lies.
struct SideSamples {
    int samples = 0;
    std::vector<std::pair<float, double>> along, beyond; // (t, strength)
};

// The median strength of a side's samples.

double typicalStrength(const SideSamples& side) {
    std::vector<double> strengths;
    for (const auto& [t, strength] : side.along)
        strengths.push_back(strength);
    return median(std::move(strengths));
}

// The step a side's samples must reach to count as its edge: stepLevels, or less on a side
// that shows a weak step all along (a sheet on a desk nearly as light as the paper), down
// to weakStep; never less than a share of the side's own typical step.
double sideThreshold(double typical) {
    if (typical < weakSideStep)
        return stepLevels;
    return std::clamp(weakShare * typical, double(weakStep), double(stepLevels));
}

SideView viewOf(const SideSamples& side, double threshold, double& energy) {
    int counted = 0, edges = 0, firstCounted = 0, firstEdges = 0, lastCounted = 0, lastEdges = 0;
    double strengthSum = 0;
    for (const auto& [t, strength] : side.along) {
        const bool edge = strength >= threshold;
        ++counted;
        edges += edge;
        strengthSum += edge ? std::min(strength, fullStrength) / fullStrength : 0.0;
        if (t < cornerReach) {
            ++firstCounted;
            firstEdges += edge;
        } else if (t > 1 - cornerReach) {
            ++lastCounted;
            lastEdges += edge;
        }
    }
    int beforeCounted = 0, beforeEdges = 0, afterCounted = 0, afterEdges = 0;
    for (const auto& [t, strength] : side.beyond) {
        const bool edge = strength >= threshold;
        (t < 0 ? beforeCounted : afterCounted) += 1;
        (t < 0 ? beforeEdges : afterEdges) += edge;
    }
    const auto share = [](int found, int of) { return of > 1 ? double(found) / of : -1.0; };
    SideView view;
    view.onFrame = counted < seenShare * side.samples;
    view.support = counted > 0 ? double(edges) / counted : 0.0;
    view.nearFirst = share(firstEdges, firstCounted);
    view.nearLast = share(lastEdges, lastCounted);
    view.beforeFirst = share(beforeEdges, beforeCounted);
    view.afterLast = share(afterEdges, afterCounted);
    energy = !view.onFrame && counted > 0 ? strengthSum / counted : 0.0;
    return view;
}

} // namespace

Evidence boundaryEvidence(const cv::Mat& paper, const Corners& quad, Tone tone) {
    Evidence evidence;
    std::vector<double> insideLevels;
    std::array<SideSamples, 4> sides{};
    forEachSample(quad, [&](size_t side, float t, cv::Point2f p, cv::Point2f inward) {
        ++sides[side].samples;
        if (!isVisible(paper, p, inward))
            return;
        sides[side].along.emplace_back(t, strengthFor(tone, paper, p, inward));
        insideLevels.push_back(meanAlong(paper, p, inward));
    });
    forEachBeyond(quad, [&](size_t side, float t, cv::Point2f p, cv::Point2f inward) {
        if (isVisible(paper, p, inward))
            sides[side].beyond.emplace_back(t, strengthFor(tone, paper, p, inward));
    });
    for (size_t side = 0; side < 4; ++side) {
        double energy = 0;
        const double typical = typicalStrength(sides[side]);
        evidence.sides[side] = viewOf(sides[side], sideThreshold(typical), energy);
        evidence.sides[side].typical = typical;
        evidence.energy += energy / 4;
    }
    evidence.paperLevel = median(std::move(insideLevels));
    std::vector<double> steps;
    for (const SideView& side : evidence.sides)
        if (!side.onFrame)
            steps.push_back(side.typical);
    evidence.step = median(std::move(steps));
    evidence.confidence = confidenceOf(evidence.sides);
    return evidence;
}

double supportBeyond(const cv::Mat& paper, const Corners& outer, const Corners& inner, Tone tone) {
    const float gap = 1.5f * float(frameMargin(paper));
    int counted = 0, steps = 0;
    forEachSample(outer, [&](size_t, float, cv::Point2f p, cv::Point2f inward) {
        if (!isVisible(paper, p, inward) || distanceToBoundary(inner, p) <= gap)
            return;
        ++counted;
        // A side that cuts through the inner sheet is no edge of a sheet it lies on.
        steps += !contains(inner, p) && showsEdge(paper, p, inward, tone);
    });
    return counted > 0 ? double(steps) / counted : 0.0;
}

double borderLikeness(const cv::Mat& paper, const Corners& quad, const Evidence& evidence) {
    const double level =
        evidence.paperLevel - std::clamp(evidence.step / 2, double(weakStep), double(stepLevels));
    const int inset = frameMargin(paper) + 1;
    const int right = paper.cols - 1 - inset, bottom = paper.rows - 1 - inset;
    std::vector<cv::Point> ring;
    for (int x = inset; x <= right; x += 3) {
        ring.emplace_back(x, inset);
        ring.emplace_back(x, bottom);
    }
    for (int y = inset; y <= bottom; y += 3) {
        ring.emplace_back(inset, y);
        ring.emplace_back(right, y);
    }
    int outside = 0, alike = 0;
    for (const cv::Point& p : ring) {
        if (contains(quad, cv::Point2f(p), float(inset)))
            continue;
        ++outside;
        alike += paper.at<uchar>(p) >= level;
    }
    return outside * 10 >= int(ring.size()) ? double(alike) / outside : 0.0;
}

std::vector<cv::Rect> printMarks(const cv::Mat& paper) {
    // Print is narrower than this window: closed over, the surface under it remains.
    const int window = printWindow(paper);
    cv::Mat surface, sunk, marks, light;
    cv::morphologyEx(paper, surface, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window)));
    cv::subtract(surface, paper, sunk);
    cv::compare(sunk, printLevels, marks, cv::CMP_GE);
    cv::compare(surface, lightSurface, light, cv::CMP_GE);
    cv::bitwise_and(marks, light, marks);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(marks, labels, stats, centroids, 8);
    const int largest = 4 * window, margin = frameMargin(paper);
    // Not at the picture's own edge, where a lens or a crop leaves dark.
    const cv::Rect picture(margin, margin, paper.cols - 2 * margin, paper.rows - 2 * margin);
    std::vector<cv::Rect> found;
    for (int i = 1; i < count; ++i) {
        const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                           stats.at<int>(i, cv::CC_STAT_WIDTH),
                           stats.at<int>(i, cv::CC_STAT_HEIGHT));
        if ((box & picture) == box && stats.at<int>(i, cv::CC_STAT_AREA) >= 2 &&
            std::max(box.width, box.height) <= largest)
            found.push_back(box);
    }
    return found;
}

bool carriesPrint(const std::vector<cv::Rect>& marks, const cv::Mat& paper, const Corners& quad) {
    const float clearance = float(frameMargin(paper));
    // A mark reaching beyond the clearance counts: print cut by a quad lies around it too.
    const auto around = std::count_if(marks.begin(), marks.end(), [&](const cv::Rect& mark) {
        return !contains(quad, cv::Point2f(mark.tl()), clearance) ||
               !contains(quad, cv::Point2f(mark.br()), clearance) ||
               !contains(quad, cv::Point2f(float(mark.x), float(mark.y + mark.height)),
                         clearance) ||
               !contains(quad, cv::Point2f(float(mark.x + mark.width), float(mark.y)), clearance);
    });
    return around >= leastPrintMarks;
}

Surround surroundOf(const cv::Mat& paper, const Corners& quad) {
    const float margin = float(frameMargin(paper));
    std::vector<double> inside, outside;
    int band = 0, light = 0;
    for (int y = 1; y < paper.rows; y += 3)
        for (int x = 1; x < paper.cols; x += 3) {
            const cv::Point2f p{float(x), float(y)};
            const int level = paper.at<uchar>(y, x);
            if (contains(quad, p, -margin)) {
                inside.push_back(level);
            } else if (!contains(quad, p, margin)) {
                outside.push_back(level);
                if (contains(quad, p, 4 * margin)) {
                    ++band;
                    light += level >= lightSurface;
                }
            }
        }
    return {median(std::move(inside)), median(std::move(outside)),
            band > 0 ? double(light) / band : 0.0};
}

} // namespace sheetdetection
