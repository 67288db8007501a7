#include "engine/imaging/PageCleanup.h"

#include "engine/imaging/DarkPrint.h"
#include "engine/imaging/GrayView.h"
#include "engine/imaging/ImageFilters.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ImageProcessor {
namespace {

// 8-bit gray of a premultiplied RGBA image: its colour is the colour composited onto black.
QImage onBlack(const QImage& premultiplied) {
    if (premultiplied.isNull())
        return {};
    const QImage unpremultiplied(premultiplied.constBits(), premultiplied.width(),
                                 premultiplied.height(), premultiplied.bytesPerLine(),
                                 QImage::Format_RGBA8888);
    return unpremultiplied.convertToFormat(QImage::Format_Grayscale8);
}

// An 8-bit gray copy of the image as if drawn onto black: transparent parts are dark.
QImage grayBuffer(const QImage& image) {
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    if (image.depth() != 32)
        return onBlack(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    QImage gray(image.size(), QImage::Format_Grayscale8);
    if (gray.isNull())
        return {};
    // A band of rows at a time: a full-size premultiplied copy of a large picture would
    // cost four bytes a pixel of fresh memory at every call.
    constexpr int bandRows = 64;
    for (int y = 0; y < image.height(); y += bandRows) {
        const int rows = std::min(bandRows, image.height() - y);
        const QImage band(image.constScanLine(y), image.width(), rows, image.bytesPerLine(),
                          image.format());
        const QImage grayBand =
            onBlack(band.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
        if (grayBand.isNull())
            return {};
        for (int row = 0; row < rows; ++row)
            std::memcpy(gray.scanLine(y + row), grayBand.constScanLine(row), size_t(image.width()));
    }
    return gray;
}

QImage grayBuffer(const QImage& image, int width, int height) {
    return ImageFilters::resized(grayBuffer(image), width, height);
}

// Rows that hold a value below `limit` in one of the columns 0, step, 2·step, …
bool rowHas(const QImage& gray, int y, int step, int limit) {
    const uchar* row = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); x += step)
        if (row[x] < limit)
            return true;
    return false;
}

bool columnHas(const QImage& gray, int x, int step, int limit) {
    for (int y = 0; y < gray.height(); y += step)
        if (gray.constScanLine(y)[x] < limit)
            return true;
    return false;
}

// The dark-pixel mask of the working image and its counts.
struct DarkMap {
    int width = 0, height = 0;
    QList<uchar> dark; // 1 where the pixel is below 85
    bool at(int x, int y) const { return dark[qsizetype(y) * width + x] != 0; }
};

DarkMap darkMap(const QImage& gray) {
    DarkMap map{gray.width(), gray.height(), {}};
    map.dark.resize(qsizetype(map.width) * map.height);
    for (int y = 0; y < map.height; ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < map.width; ++x)
            map.dark[qsizetype(y) * map.width + x] = row[x] < 85 ? 1 : 0;
    }
    return map;
}

int bridgeLimit(int size) {
    return size >= 75 ? size / 25 : 3;
}

// True when the first and the last hundredth (at least one cell) of a line of `count`
// cells are mostly dark: the line crosses backing from end to end, where a dark picture
// or print block inside the page has paper beside it.
template <typename Dark> bool darkAtBothEnds(int count, Dark dark) {
    const int reach = std::max(1, count / 100);
    int first = 0, last = 0;
    for (int i = 0; i < reach; ++i) {
        first += dark(i);
        last += dark(count - 1 - i);
    }
    return 2 * first >= reach && 2 * last >= reach;
}

// The last row with more than a quarter of its pixels dark that is backing from end to
// end; none without one.
std::optional<int> lastDarkRow(const DarkMap& map) {
    for (int y = map.height - 1; y >= 0; --y) {
        int count = 0;
        for (int x = 0; x < map.width; ++x)
            count += map.at(x, y);
        if (double(count) / map.width > 0.25 &&
            darkAtBothEnds(map.width, [&](int x) { return map.at(x, y); }))
            return y;
    }
    return std::nullopt;
}

// Backing counts only where it runs in from the picture's border: every line of the
// profile that is not page is made page again unless it belongs to a run of backing
// lines that reaches the first or the last line.
QList<bool> keepBorderBacking(QList<bool> page, const QList<bool>& backing) {
    const qsizetype count = page.size();
    qsizetype from = 0, to = count;
    while (from < count && !page[from] && backing[from])
        ++from;
    while (to > from && !page[to - 1] && backing[to - 1])
        --to;
    for (qsizetype i = from; i < to; ++i)
        page[i] = true;
    return page;
}

QList<bool> pageColumns(const DarkMap& map, int lastRow) {
    QList<bool> profile(map.width), backing(map.width);
    for (int x = 0; x < map.width; ++x) {
        int count = 0;
        for (int y = 0; y <= lastRow; ++y)
            count += map.at(x, y);
        profile[x] = double(count) / (lastRow + 1) < 0.6;
        backing[x] = darkAtBothEnds(lastRow + 1, [&](int y) { return map.at(x, y); });
    }
    return keepBorderBacking(profile, backing);
}

QList<bool> pageRows(const DarkMap& map, int lastRow, int x0, int x1) {
    QList<bool> profile(lastRow + 1), backing(lastRow + 1);
    for (int y = 0; y <= lastRow; ++y) {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            count += map.at(x, y);
        profile[y] = double(count) / (x1 - x0) < 0.6;
        backing[y] = darkAtBothEnds(x1 - x0, [&](int x) { return map.at(x0 + x, y); });
    }
    return keepBorderBacking(profile, backing);
}

// The longest run of the bridged profile when it is longer than size ÷ 20.
std::optional<std::pair<int, int>> pageRun(const QList<bool>& profile, int size) {
    const auto run = longestRun(bridgeGaps(profile, bridgeLimit(size)));
    if (!run || run->second - run->first <= size / 20)
        return std::nullopt;
    return run;
}

// The page rectangle in working pixels (left, top, right, bottom; right and bottom
// exclusive), or none.
std::optional<QRect> backingRect(const DarkMap& map) {
    const int W = map.width, H = map.height;
    const auto darkCount = std::count(map.dark.cbegin(), map.dark.cend(), uchar(1));
    if (!(double(darkCount) / (double(W) * H) > 0.04))
        return std::nullopt;
    const auto lastRow = lastDarkRow(map);
    if (!lastRow)
        return std::nullopt;
    const auto columns = pageRun(pageColumns(map, *lastRow), W);
    if (!columns)
        return std::nullopt;
    const auto [x0, x1] = *columns;
    const auto rows = pageRun(pageRows(map, *lastRow, x0, x1), H);
    if (!rows)
        return std::nullopt;
    const auto [y0, y1] = *rows;
    // One pixel inwards, except on the border of the examined area.
    const int left = std::min(x0 > 0 ? x0 + 1 : x0, x1 - 1);
    const int right = std::max(x1 < W ? x1 - 1 : x1, left + 1);
    const int top = std::min(y0 > 0 ? y0 + 1 : y0, y1 - 1);
    const int bottom = std::max(y1 <= *lastRow ? y1 - 1 : y1, top + 1);
    if (left == 0 && top == 0 && right == W && bottom == H)
        return std::nullopt;
    return QRect(left, top, right - left, bottom - top);
}

// True when the dark around the page rectangle (two pixels away from it) carries light
// print: then it is a page printed dark, not backing, and the light rectangle a panel on it.
bool printedAround(const QImage& gray, const QRect& page) {
    const cv::Mat view = grayView(gray);
    const QRectF edges(page);
    const std::vector<cv::Point2f> corners{{float(edges.left()), float(edges.top())},
                                           {float(edges.right()), float(edges.top())},
                                           {float(edges.right()), float(edges.bottom())},
                                           {float(edges.left()), float(edges.bottom())}};
    return DarkPrint::holdsLightMarks(view, DarkPrint::outside(view.size(), corners, 2));
}

// The first index of 0 … count − 2 that has content and the last one after it, scanning
// inwards from count − 1; (count − 1, count − 1) when none has content.
template <typename HasContent> std::pair<int, int> contentSpan(int count, HasContent has) {
    for (int first = 0; first <= count - 2; ++first) {
        if (!has(first))
            continue;
        for (int last = count - 1; last > first; --last)
            if (has(last))
                return {first, last};
        return {first, first};
    }
    return {count - 1, count - 1};
}

} // namespace

QImage trimmingGray(const QImage& image) {
    return grayBuffer(image);
}

std::optional<QRect> driverPaddingRect(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w == 0 || h == 0)
        return std::nullopt;
    const QImage gray = grayBuffer(image);
    if (gray.isNull())
        return std::nullopt;
    int top = 0, bottom = 0;
    for (int y = h - 1; y >= 1; --y) {
        if (rowHas(gray, y, 3, 254)) {
            bottom = y;
            break;
        }
    }
    top = bottom;
    for (int y = 0; y < bottom; ++y) {
        if (rowHas(gray, y, 3, 254)) {
            top = y;
            break;
        }
    }
    if (bottom - top + 1 >= h || top + 20 >= bottom)
        return std::nullopt;
    return QRect(0, top, w, bottom - top + 1);
}

std::optional<QImage> trimDriverPadding(const QImage& image) {
    const std::optional<QRect> kept = driverPaddingRect(image);
    return kept ? std::optional(image.copy(*kept)) : std::nullopt;
}

std::optional<QRect> darkBackingRect(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const double s = std::min(700.0 / std::max(w, h), 1.0);
    const int W = int(std::floor(w * s)), H = int(std::floor(h * s));
    if (W < 11 || H < 11)
        return std::nullopt;
    const QImage gray = grayBuffer(image, W, H);
    if (gray.isNull())
        return std::nullopt;
    const auto rect = backingRect(darkMap(gray));
    if (!rect || printedAround(gray, *rect))
        return std::nullopt;
    // Back to full size, widened to whole pixels and kept inside the image.
    const double x = rect->x() / s, y = rect->y() / s;
    const double left = std::floor(x), top = std::floor(y);
    const double right = std::ceil(x + rect->width() / s),
                 bottom = std::ceil(y + rect->height() / s);
    const QRect full =
        QRect(int(left), int(top), int(right - left), int(bottom - top)) & QRect(0, 0, w, h);
    if (full.width() <= 20 || full.height() <= 20)
        return std::nullopt;
    return full;
}

std::optional<QImage> trimDarkBacking(const QImage& image) {
    const std::optional<QRect> page = darkBackingRect(image);
    return page ? std::optional(image.copy(*page)) : std::nullopt;
}

bool isAllBacking(const QImage& image) {
    return !trimDarkBacking(image) && isAlmostAllDark(image);
}

bool isAlmostAllDark(const QImage& image) {
    const QImage small = grayBuffer(image, 64, 64);
    if (small.isNull())
        return false;
    int bright = 0;
    for (int y = 0; y < 64; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < 64; ++x)
            bright += row[x] > 120;
    }
    return bright / 4096.0 < 0.03;
}

std::optional<QImage> trimWhiteMargins(const QImage& image) {
    const int w = image.width(), h = image.height();
    const QImage gray = grayBuffer(image);
    if (gray.isNull())
        return std::nullopt;
    const auto [top, bottom] = contentSpan(h, [&](int y) { return rowHas(gray, y, 2, 250); });
    const auto [left, right] = contentSpan(w, [&](int x) { return columnHas(gray, x, 2, 250); });
    if (!(right - left > 50 && bottom - top > 50))
        return std::nullopt;
    if (top == 0 && left == 0 && bottom == h - 1 && right == w - 1)
        return std::nullopt;
    return image.copy(left, top, right - left + 1, bottom - top + 1);
}

std::optional<std::pair<int, int>> longestRun(const QList<bool>& profile) {
    std::optional<std::pair<int, int>> best;
    int start = -1;
    for (int i = 0; i <= profile.size(); ++i) {
        const bool value = i < profile.size() && profile[i];
        if (value && start < 0)
            start = i;
        if (!value && start >= 0) {
            if (!best || i - start > best->second - best->first)
                best = std::pair{start, i};
            start = -1;
        }
    }
    return best;
}

QList<bool> bridgeGaps(QList<bool> profile, int maxGap) {
    int lastTrue = -1;
    for (int i = 0; i < profile.size(); ++i) {
        if (!profile[i])
            continue;
        const int gap = i - lastTrue - 1;
        if (lastTrue >= 0 && gap > 0 && gap <= maxGap)
            std::fill(profile.begin() + lastTrue + 1, profile.begin() + i, true);
        lastTrue = i;
    }
    return profile;
}

} // namespace ImageProcessor
