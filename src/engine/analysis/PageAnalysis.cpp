#include "engine/analysis/PageAnalysis.h"

#include "engine/analysis/DocumentDetector.h"
#include "engine/analysis/FastLineRecognizer.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/imaging/RenderContext.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ImageProcessor {
namespace {

// A score of the upright or the upside-down page from which no quarter turn could win.
constexpr double settlingScore = 6;

// An analysis rendering: RGBA through the shared context; none when it cannot be made.
std::optional<QImage> analysisRendering(const QImage& source, const PageEdits& edits,
                                        double maxPixel) {
    return context().createImage(pipeline(source, edits, maxPixel, true), false);
}

bool isWholeFrame(const Quad& q) {
    const auto distance = [](QPointF a, QPointF b) {
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    const double largest =
        std::max({distance(q.topLeft, {0, 1}), distance(q.topRight, {1, 1}),
                  distance(q.bottomLeft, {0, 0}), distance(q.bottomRight, {1, 0})});
    return largest < 0.012;
}

// Lightness min(R, G, B) of every pixel, as drawn onto white.
std::vector<uchar> lightness(const QImage& image) {
    const QImage pixels = ImageFilters::working(image);
    const int w = pixels.width(), h = pixels.height();
    std::vector<uchar> values(size_t(w) * size_t(h));
    const bool gray = pixels.format() == QImage::Format_Grayscale8;
    for (int y = 0; y < h; ++y) {
        const uchar* row = pixels.constScanLine(y);
        uchar* out = values.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (gray) {
                out[x] = row[x];
                continue;
            }
            const uchar* p = row + 4 * x;
            const int lowest = std::min({p[0], p[1], p[2]});
            out[x] = uchar((lowest * p[3] + 255 * (255 - p[3]) + 127) / 255);
        }
    }
    return values;
}

} // namespace

std::optional<Quad> detectDocument(const QImage& source, double minArea) {
    static const OpenCvDocumentDetector detector;
    return detectDocument(source, minArea, detector);
}

std::optional<Quad> detectDocument(const QImage& source, double minArea,
                                   const DocumentDetector& detector) {
    const QImage picture = analysisRendering(source, PageEdits(), 1024).value_or(source);
    const auto outline = detector.detect(picture);
    if (!outline || !(outline->confidence > 0.6f))
        return std::nullopt;
    const Quad& quad = outline->quad;
    if (minArea > quad.area())
        return std::nullopt;
    if (!isSaneQuad(quad, double(picture.width()) / std::max(picture.height(), 1)))
        return std::nullopt;
    if (isWholeFrame(quad))
        return std::nullopt;
    return quad;
}

bool isSaneQuad(const Quad& quad, double aspect) {
    const auto scaled = [aspect](QPointF p) { return QPointF(p.x() * aspect, p.y()); };
    const QPointF corners[4] = {scaled(quad.topLeft), scaled(quad.topRight),
                                scaled(quad.bottomRight), scaled(quad.bottomLeft)};
    bool firstTurn = false;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners[(i + 3) % 4] - corners[i];
        const QPointF b = corners[(i + 1) % 4] - corners[i];
        const double lengthA = std::hypot(a.x(), a.y()), lengthB = std::hypot(b.x(), b.y());
        if (!(lengthA > 0.02) || !(lengthB > 0.02))
            return false;
        const double cosine =
            std::clamp((a.x() * b.x() + a.y() * b.y()) / (lengthA * lengthB), -1.0, 1.0);
        const double degrees = std::acos(cosine) * 180.0 / M_PI;
        if (!(degrees > 72 && degrees < 108))
            return false;
        const bool turn = b.y() * a.x() - a.y() * b.x() > 0;
        if (i == 0)
            firstTurn = turn;
        else if (turn != firstTurn)
            return false;
    }
    return true;
}

double inkCoverage(const QImage& source, const PageEdits& edits) {
    PageEdits plain = edits;
    plain.enhance = EnhanceMode::original;
    plain.brightness = 0;
    plain.contrast = 1;
    // Gray renderings are measured as they are: min(R, G, B) of gray is the gray value.
    const QImage rendering = pipeline(source, plain, 1200.0, true);
    if (rendering.isNull())
        return 1.0;
    return inkCoverageOf(rendering);
}

double inkCoverageOf(const QImage& rendering) {
    const int w = rendering.width(), h = rendering.height();
    if (w < 21 || h < 21)
        return 1.0;
    const std::vector<uchar> L = lightness(rendering);
    // Summed-area table with a zero first row and column.
    const size_t stride = size_t(w) + 1;
    std::vector<qint64> sums(stride * (size_t(h) + 1), 0);
    for (int y = 0; y < h; ++y) {
        qint64 rowSum = 0;
        for (int x = 0; x < w; ++x) {
            rowSum += L[size_t(y) * size_t(w) + size_t(x)];
            sums[(size_t(y) + 1) * stride + size_t(x) + 1] =
                sums[size_t(y) * stride + size_t(x) + 1] + rowSum;
        }
    }
    const int r = std::max(w, h) >= 480 ? std::max(w, h) / 60 : 8;
    const int mx = std::max(1, w / 25), my = std::max(1, h / 25);
    qint64 ink = 0, inner = 0;
    for (int y = my; y <= h - my - 1; ++y) {
        const int y0 = std::max(y - r, 0), y1 = std::min(y + r, h - 1);
        for (int x = mx; x <= w - mx - 1; ++x) {
            const int x0 = std::max(x - r, 0), x1 = std::min(x + r, w - 1);
            const qint64 sum = sums[(size_t(y1) + 1) * stride + size_t(x1) + 1] -
                               sums[size_t(y0) * stride + size_t(x1) + 1] -
                               sums[(size_t(y1) + 1) * stride + size_t(x0)] +
                               sums[size_t(y0) * stride + size_t(x0)];
            const qint64 mean = sum / (qint64(y1 - y0 + 1) * (x1 - x0 + 1));
            ink += mean - L[size_t(y) * size_t(w) + size_t(x)] > 40;
            ++inner;
        }
    }
    return inner > 0 ? double(ink) / double(inner) : 1.0;
}

int detectRotation(const QImage& source, const PageEdits& edits) {
    static const FastLineRecognizer recognizer;
    return detectRotation(source, edits, recognizer);
}

int detectRotation(const QImage& source, const PageEdits& edits, const TurnRecognizer& recognizer) {
    PageEdits upright = edits;
    upright.rotation = 0;
    upright.crop.reset();
    upright.enhance = EnhanceMode::original;
    // One rendering, turned by the recognizer: the same pixels as rendering each turn.
    const auto rendering = analysisRendering(source, upright, 1400);
    if (!rendering)
        return 0;
    // Text read upright or upside down this well leaves a quarter turn no chance: turned
    // text falls apart into short runs of letters, and upright receipts turned by a
    // quarter score under 3 where a quarter turn would need more than 1.5 times this.
    const auto settled = [](const QList<RecognizedText>& asItStands,
                            const QList<RecognizedText>& upsideDown) {
        return std::max(orientationScore(asItStands), orientationScore(upsideDown)) >=
               settlingScore;
    };
    const auto lines = recognizer.recognizeTurns(*rendering, settled);
    std::array<double, 4> scores{};
    for (size_t turn = 0; turn < 4; ++turn)
        scores[turn] = orientationScore(lines[turn]);
    return chooseRotation(scores);
}

double orientationScore(const QList<RecognizedText>& lines) {
    double score = 0;
    for (const auto& line : lines) {
        int words = 0;
        for (const QString& word : line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QList<uint> characters = word.toUcs4();
            if (characters.size() >= 3 && std::all_of(characters.cbegin(), characters.cend(),
                                                      [](uint c) { return QChar::isLetter(c); }))
                ++words;
        }
        score += double(line.confidence) * words;
    }
    return score;
}

int chooseRotation(const std::array<double, 4>& scores) {
    size_t best = 0;
    for (size_t turn = 1; turn < 4; ++turn)
        if (scores[turn] > scores[best])
            best = turn;
    return scores[best] >= 3 && scores[best] > 1.5 * scores[0] ? int(best) : 0;
}

} // namespace ImageProcessor
