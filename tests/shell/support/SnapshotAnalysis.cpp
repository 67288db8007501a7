#include "shell/support/SnapshotAnalysis.h"

#include <QHash>
#include <QSet>

#include <cstdlib>
#include <vector>

namespace testing {

namespace {

// The colour around the cards: of the picture's middle third, the colour found in the most
// rows (it shows between and beside the cards in every row of the page area, where the
// cards' own colour may cover more pixels), then the most pixels.
QRgb background(const QImage& image) {
    QHash<QRgb, std::pair<int, int>> counts; // rows, pixels
    const int from = image.width() / 3;
    const int to = 2 * image.width() / 3;
    for (int y = 0; y < image.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QSet<QRgb> inRow;
        for (int x = from; x < to; x += 2) {
            const QRgb colour = line[x] & 0xffffff;
            ++counts[colour].second;
            inRow.insert(colour);
        }
        for (const QRgb colour : inRow)
            ++counts[colour].first;
    }
    QRgb best = 0;
    std::pair<int, int> most{-1, -1};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 12 || std::abs(qGreen(a) - qGreen(b)) > 12 ||
           std::abs(qBlue(a) - qBlue(b)) > 12;
}

struct Component {
    QRect box;
    int pixels = 0;
};

// Connected areas of the pixels that differ from `back`, four neighbours each.
std::vector<Component> components(const QImage& image, QRgb back) {
    const int w = image.width();
    const int h = image.height();
    std::vector<char> seen(std::size_t(w) * std::size_t(h), 0);
    std::vector<Component> found;
    std::vector<QPoint> stack;
    const auto mask = [&](int x, int y) {
        return differs(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x], back);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[std::size_t(y) * w + x] || !mask(x, y))
                continue;
            Component component;
            int left = x, right = x, top = y, bottom = y;
            stack.assign(1, QPoint(x, y));
            seen[std::size_t(y) * w + x] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++component.pixels;
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
                for (const QPoint& step :
                     {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + step;
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h)
                        continue;
                    char& mark = seen[std::size_t(n.y()) * w + n.x()];
                    if (!mark && mask(n.x(), n.y())) {
                        mark = 1;
                        stack.push_back(n);
                    }
                }
            }
            component.box = QRect(QPoint(left, top), QPoint(right, bottom));
            found.push_back(component);
        }
    }
    return found;
}

} // namespace

int colourCount(const QImage& picture, const QRect& rect) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QSet<int> colours;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(((qRed(line[x]) >> 3) << 10) | ((qGreen(line[x]) >> 3) << 5) |
                           (qBlue(line[x]) >> 3));
    }
    return int(colours.size());
}

QList<PageCard> pageCards(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QList<PageCard> cards;
    for (const Component& c : components(image, background(image))) {
        const QRect& box = c.box;
        const double aspect = double(box.width()) / box.height();
        const bool sized =
            box.width() >= 60 && box.height() >= 60 && box.width() <= 700 && box.height() <= 700;
        const bool solid = c.pixels >= 0.6 * box.width() * box.height();
        if (sized && solid && aspect >= 0.45 && aspect <= 1.4)
            cards.append({box, colourCount(image, box.adjusted(4, 4, -4, -4)) >= 8});
    }
    return cards;
}

} // namespace testing
