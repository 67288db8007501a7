#include "engine/analysis/SheetLineQuads.h"

#include "engine/analysis/SheetEvidence.h"
#include "engine/analysis/SheetSegments.h"

#include <algorithm>
#include <cmath>

namespace sheetdetection {
namespace {

constexpr int linesPerDirection = 20;
constexpr size_t quadsKept = 48;
// Of the quads whose edges step either way (a sheet darker than its surround), besides.
constexpr size_t eitherQuadsKept = 16;
constexpr double leastConfidence = 0.45;
constexpr float sampleStep = 2;

// A line with the step across it sampled every two pixels inside the picture, summed up
// so that the support of any stretch costs two look-ups. The picture's own edges have no
// samples: a side on them is on the frame.
class LineProfile {
public:
    LineProfile(const cv::Mat& paper, const Line& line, bool edge) : line_(line) {
        valid_.push_back(0);
        for (auto* counts : {&ahead_, &behind_, &aheadEither_, &behindEither_})
            counts->push_back(0);
        if (edge)
            return;
        const cv::Point2f normal(-line.direction.y, line.direction.x);
        const float reach = std::hypot(float(paper.cols), float(paper.rows));
        start_ = -reach;
        for (float t = -reach; t <= reach; t += sampleStep) {
            const cv::Point2f p = line.point + line.direction * t;
            const bool seen = isVisible(paper, p, normal);
            valid_.push_back(valid_.back() + seen);
            const bool ahead = seen && showsEdge(paper, p, normal);
            const bool behind = seen && showsEdge(paper, p, -normal);
            ahead_.push_back(ahead_.back() + ahead);
            behind_.push_back(behind_.back() + behind);
            // Either way: the lighter side on the left or on the right, or a dark line.
            aheadEither_.push_back(aheadEither_.back() +
                                   (ahead || (seen && showsEdge(paper, p, normal, Tone::either))));
            behindEither_.push_back(
                behindEither_.back() +
                (behind || (seen && showsEdge(paper, p, -normal, Tone::either))));
        }
    }

    const Line& line() const { return line_; }
    float at(cv::Point2f p) const { return (p - line_.point).dot(line_.direction); }

    // What the side from `a` to `b` on this line shows, with the corners left out and its
    // ends measured as boundaryEvidence does.
    SideView view(cv::Point2f a, cv::Point2f b, Tone tone) const {
        const float ta = at(a), tb = at(b);
        // Inside is to the left of a → b.
        const auto& edges = tone == Tone::lighter ? (tb > ta ? ahead_ : behind_)
                                                  : (tb > ta ? aheadEither_ : behindEither_);
        const auto share = [&](float from, float to) {
            const auto [counted, found] = count(std::min(from, to), std::max(from, to), edges);
            return std::pair(counted, counted > 0 ? double(found) / counted : 0.0);
        };
        const float span = tb - ta;
        SideView side;
        const auto [counted, support] = share(ta + 0.06f * span, tb - 0.06f * span);
        side.support = support;
        side.onFrame = float(counted) * sampleStep < seenShare * 0.88f * std::abs(span);
        const auto [firstCounted, nearFirst] = share(ta + 0.06f * span, ta + cornerReach * span);
        const auto [lastCounted, nearLast] = share(tb - cornerReach * span, tb - 0.06f * span);
        side.nearFirst = firstCounted > 1 ? nearFirst : -1.0;
        side.nearLast = lastCounted > 1 ? nearLast : -1.0;
        const auto [beforeCounted, beforeFirst] = share(ta - cornerReach * span, ta - 0.03f * span);
        const auto [afterCounted, afterLast] = share(tb + 0.03f * span, tb + cornerReach * span);
        side.beforeFirst = beforeCounted > 1 ? beforeFirst : -1.0;
        side.afterLast = afterCounted > 1 ? afterLast : -1.0;
        return side;
    }

private:
    // The samples seen and the edges among them between the parameters `low` and `high`.
    std::pair<int, int> count(float low, float high, const std::vector<int>& edges) const {
        const int last = int(valid_.size()) - 2;
        const int first = std::clamp(int(std::ceil((low - start_) / sampleStep)), 0, last + 1);
        const int end = std::clamp(int(std::floor((high - start_) / sampleStep)), -1, last);
        if (end < first)
            return {0, 0};
        return {valid_[size_t(end + 1)] - valid_[size_t(first)],
                edges[size_t(end + 1)] - edges[size_t(first)]};
    }

    Line line_;
    float start_ = 0;
    // Running counts of the samples: seen, and showing an edge of each tone.
    std::vector<int> valid_, ahead_, behind_, aheadEither_, behindEither_;
};

bool isHorizontal(const Line& l) {
    return std::abs(l.direction.x) >= std::abs(l.direction.y);
}

// Where the line crosses the picture's middle column (horizontal lines) or middle row.
float position(const Line& line, bool horizontal, cv::Size size) {
    if (horizontal)
        return line.point.y +
               (float(size.width) / 2 - line.point.x) / line.direction.x * line.direction.y;
    return line.point.x +
           (float(size.height) / 2 - line.point.y) / line.direction.y * line.direction.x;
}

// The longest lines of one direction and the picture's two edges of that direction, in
// order of position (top to bottom, left to right).
std::vector<LineProfile> profiles(const std::vector<StraightLine>& lines, bool horizontal,
                                  const cv::Mat& paper) {
    std::vector<std::pair<float, LineProfile>> chosen;
    for (const StraightLine& l : lines) {
        if (isHorizontal(l.line) != horizontal)
            continue;
        chosen.emplace_back(position(l.line, horizontal, paper.size()),
                            LineProfile(paper, l.line, false));
        if (chosen.size() == size_t(linesPerDirection))
            break;
    }
    const float far = float(horizontal ? paper.rows : paper.cols) - 1;
    const cv::Point2f direction = horizontal ? cv::Point2f(1, 0) : cv::Point2f(0, 1);
    chosen.emplace_back(0.0f, LineProfile(paper, Line{{0, 0}, direction}, true));
    chosen.emplace_back(
        far,
        LineProfile(paper, Line{horizontal ? cv::Point2f(0, far) : cv::Point2f(far, 0), direction},
                    true));
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<LineProfile> ordered;
    for (auto& [where, profile] : chosen)
        ordered.push_back(std::move(profile));
    return ordered;
}

bool fitsPicture(const Corners& quad, cv::Size size) {
    const float marginX = 0.1f * float(size.width), marginY = 0.1f * float(size.height);
    return std::all_of(quad.begin(), quad.end(), [&](cv::Point2f p) {
        return p.x > -marginX && p.y > -marginY && p.x < float(size.width) + marginX &&
               p.y < float(size.height) + marginY;
    });
}

struct Scored {
    Corners quad;
    double confidence = 0;       // as a sheet lighter than its surround
    double eitherConfidence = 0; // as a sheet whose edges step either way
};

// Where every row meets every column, none where they are parallel.
class Crossings {
public:
    Crossings(const std::vector<LineProfile>& rows, const std::vector<LineProfile>& columns)
        : columns_(columns.size()) {
        for (const LineProfile& row : rows)
            for (const LineProfile& column : columns)
                points_.push_back(meet(row.line(), column.line()));
    }
    const std::optional<cv::Point2f>& at(size_t row, size_t column) const {
        return points_[row * columns_ + column];
    }

private:
    size_t columns_;
    std::vector<std::optional<cv::Point2f>> points_;
};

// The quad of rows `top` and `bottom` and columns `left` and `right`, scored; none when it
// is no sheet-sized convex quad near the picture.
std::optional<Scored> scored(const std::vector<LineProfile>& rows,
                             const std::vector<LineProfile>& columns, const Crossings& crossings,
                             std::array<size_t, 4> lines, double minArea, cv::Size size) {
    const auto [top, right, bottom, left] = lines;
    const auto a = crossings.at(top, left), b = crossings.at(top, right);
    const auto c = crossings.at(bottom, right), d = crossings.at(bottom, left);
    if (!a || !b || !c || !d)
        return std::nullopt;
    const Corners quad{*a, *b, *c, *d};
    if (!isConvex(quad) || area(quad) < minArea || !fitsPicture(quad, size))
        return std::nullopt;
    const std::array<const LineProfile*, 4> sides{&rows[top], &columns[right], &rows[bottom],
                                                  &columns[left]};
    std::array<SideView, 4> views, eitherViews;
    for (size_t i = 0; i < 4; ++i) {
        views[i] = sides[i]->view(quad[i], quad[(i + 1) % 4], Tone::lighter);
        eitherViews[i] = sides[i]->view(quad[i], quad[(i + 1) % 4], Tone::either);
    }
    return Scored{quad, confidenceOf(views), confidenceOf(eitherViews)};
}

} // namespace

void addLineQuads(const cv::Mat& gray, const cv::Mat& paper, double minArea,
                  std::vector<Corners>& out, std::vector<Corners>& either) {
    const std::vector<StraightLine> lines = straightLines(gray);
    const std::vector<LineProfile> rows = profiles(lines, true, paper);
    const std::vector<LineProfile> columns = profiles(lines, false, paper);
    const Crossings crossings(rows, columns);
    std::vector<Scored> best, bestEither;
    for (size_t top = 0; top < rows.size(); ++top)
        for (size_t bottom = top + 1; bottom < rows.size(); ++bottom)
            for (size_t left = 0; left < columns.size(); ++left)
                for (size_t right = left + 1; right < columns.size(); ++right) {
                    const auto quad = scored(rows, columns, crossings, {top, right, bottom, left},
                                             minArea, paper.size());
                    if (quad && quad->confidence > leastConfidence)
                        best.push_back(*quad);
                    else if (quad && quad->eitherConfidence > leastConfidence)
                        bestEither.push_back(*quad);
                }
    const auto keep = [](std::vector<Scored>& quads, size_t count, auto confidence,
                         std::vector<Corners>& kept) {
        std::sort(quads.begin(), quads.end(),
                  [&](const Scored& x, const Scored& y) { return confidence(x) > confidence(y); });
        for (size_t i = 0; i < std::min(quads.size(), count); ++i)
            if (const auto named = namedCorners({quads[i].quad.begin(), quads[i].quad.end()}))
                kept.push_back(*named);
    };
    keep(
        best, quadsKept, [](const Scored& q) { return q.confidence; }, out);
    keep(
        bestEither, eitherQuadsKept, [](const Scored& q) { return q.eitherConfidence; }, either);
}

} // namespace sheetdetection
