/*
 * Divides a page into full-width horizontal bands holding roughly equal areas of text, without
 * cutting through a line's box. possibleCuts gathers the gaps where the lines listed so far all
 * end above those still to come, and split picks the gaps nearest to equal shares. The bands run
 * top to bottom and cover the page without overlap.
 */
#include "engine/text/PageBands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace PageBands {
namespace {

struct Cut {
    int row = 0;       // first row of the band below the cut
    double before = 0; // area of the lines before the cut
};

// Every place where the lines can be cut, top to bottom.
std::vector<Cut> possibleCuts(const QList<QRect>& lines) {
    const auto n = size_t(lines.size());
    std::vector<int> topOfRest(n + 1, INT_MAX);
    for (size_t i = n; i-- > 0;)
        topOfRest[i] = std::min(topOfRest[i + 1], lines[qsizetype(i)].top());
    std::vector<Cut> cuts;
    int bottom = INT_MIN;
    double area = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const QRect& line = lines[qsizetype(i)];
        bottom = std::max(bottom, line.bottom());
        area += double(line.width()) * line.height();
        // Bottoms are inclusive, so lines ending at row 19 and resuming at row 30 give row (20 +
        // 30 + 1) / 2 = 25. Columns listed one after the other overlap in height and give no cut.
        if (bottom < topOfRest[i + 1])
            cuts.push_back({(bottom + 1 + topOfRest[i + 1] + 1) / 2, area});
    }
    return cuts;
}

} // namespace

QList<QRect> split(const QList<QRect>& lines, QSize page, int count) {
    const QRect whole(QPoint(0, 0), page);
    if (lines.size() < 2 || count < 2 || page.isEmpty())
        return {whole};
    const std::vector<Cut> cuts = possibleCuts(lines);
    double total = 0;
    for (const QRect& line : lines)
        total += double(line.width()) * line.height();
    std::vector<int> rows;
    for (int k = 1; k < count && !cuts.empty(); ++k) {
        const double target = total * k / count;
        // Several targets may pick one cut: with areas 100, 100, 600 and count 4, targets 200, 400
        // and 600 all take the cut at 200, leaving two bands once duplicates go.
        const auto nearest =
            std::min_element(cuts.begin(), cuts.end(), [&](const Cut& a, const Cut& b) {
                return std::abs(a.before - target) < std::abs(b.before - target);
            });
        // A cut at row 0 or past the page's end would make an empty band.
        if (nearest->row > 0 && nearest->row < page.height())
            rows.push_back(nearest->row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QRect> bands;
    int top = 0;
    for (int row : rows) {
        bands.append(QRect(0, top, page.width(), row - top));
        top = row;
    }
    bands.append(QRect(0, top, page.width(), page.height() - top));
    return bands;
}

} // namespace PageBands
