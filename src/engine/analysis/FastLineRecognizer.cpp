#include "engine/analysis/FastLineRecognizer.h"

#include "engine/imaging/GrayView.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/text/ReadablePage.h"
#include "engine/text/TesseractEngine.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QThreadPool>

#include <algorithm>
#include <future>
#include <latch>
#include <vector>

namespace {

// Threads that live as long as the process, so that each keeps its engine.
QThreadPool& turnPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(FastLineRecognizer::threadCount);
        p->setExpiryTimeout(-1);
        p->setObjectName(QStringLiteral("turn readers"));
        return p;
    }();
    return *pool;
}

// A map with a 1 at the centre of every blob of ink that is sized like a character
// (in any orientation) once the picture is scaled by `scale`; drawings and rules are
// mostly larger, joined blobs.
cv::Mat characterCentres(const cv::Mat& gray, double scale) {
    cv::Mat ink, labels, stats, centroids;
    cv::threshold(gray, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    cv::Mat centres = cv::Mat::zeros(gray.size(), CV_8U);
    for (int i = 1; i < count; ++i) {
        const double w = stats.at<int>(i, cv::CC_STAT_WIDTH) * scale;
        const double h = stats.at<int>(i, cv::CC_STAT_HEIGHT) * scale;
        const double area = stats.at<int>(i, cv::CC_STAT_AREA) * scale * scale;
        const double longer = std::max(w, h), shorter = std::min(w, h);
        if (longer < 5 || longer > 60 || shorter < 2 || area < 10)
            continue;
        centres.at<uchar>(int(centroids.at<double>(i, 1)), int(centroids.at<double>(i, 0))) = 1;
    }
    return centres;
}

// The side × side window (clipped to the picture) holding the most character-sized blobs.
struct Window {
    cv::Rect rect;
    int characters = -1;
};

Window textiestWindow(const cv::Mat& sums, int side, int step) {
    const int columns = sums.cols - 1, rows = sums.rows - 1;
    const int w = std::min(side, columns), h = std::min(side, rows);
    Window best;
    for (int y = 0;; y = std::min(y + step, rows - h)) {
        for (int x = 0;; x = std::min(x + step, columns - w)) {
            const int count = sums.at<int>(y + h, x + w) - sums.at<int>(y, x + w) -
                              sums.at<int>(y + h, x) + sums.at<int>(y, x);
            if (count > best.characters)
                best = Window{cv::Rect(x, y, w, h), count};
            if (x == columns - w)
                break;
        }
        if (y == rows - h)
            break;
    }
    return best;
}

// The line's words that the recognizer is fairly sure of.
QString confidentWords(const TesseractEngine::Line& line) {
    QStringList words;
    for (const TesseractEngine::Word& word : line.words)
        if (word.confidence >= FastLineRecognizer::wordConfidence)
            words.append(word.text);
    return words.join(QLatin1Char(' '));
}

} // namespace

QImage FastLineRecognizer::sample(const QImage& picture) {
    if (picture.isNull())
        return {};
    // A page whose characters are small is enlarged for reading: its window is found at
    // its own scale and only the window is enlarged. Other pages are prepared whole.
    const FlatPage page = flatPage(picture);
    const double scale = readableScale(page, readableCharacterHeight);
    const bool enlarged = scale > 1;
    const QImage gray =
        (enlarged ? page.image
                  : readablePart(page, page.image.rect(), readableCharacterHeight).image)
            .convertToFormat(QImage::Format_Grayscale8);
    const double toSample = enlarged ? scale : 1;
    cv::Mat sums;
    cv::integral(characterCentres(grayView(gray), toSample), sums, CV_32S);
    // The smallest window that holds enough characters to judge; the largest otherwise.
    const int step = std::max(1, int(std::lround(16 / toSample)));
    Window window;
    for (int side = minimumSampleSide; side <= maximumSampleSide; side += 64) {
        window = textiestWindow(sums, std::max(1, int(std::lround(side / toSample))), step);
        if (window.characters >= sampleCharacters)
            break;
    }
    const cv::Rect& r = window.rect;
    const QRect area(r.x, r.y, r.width, r.height);
    if (enlarged)
        return readablePart(page, area, readableCharacterHeight)
            .image.convertToFormat(QImage::Format_Grayscale8);
    return gray.copy(area);
}

QList<QRect> FastLineRecognizer::strips(const QImage& gray, int count) {
    const int w = gray.width(), h = gray.height();
    count = std::clamp(std::min(count, h / shortestStrip), 1, std::max(h, 1));
    if (gray.isNull() || count == 1)
        return gray.isNull() ? QList<QRect>{} : QList<QRect>{gray.rect()};
    const QImage pixels = gray.convertToFormat(QImage::Format_Grayscale8);
    std::vector<int> ink(size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = pixels.constScanLine(y);
        ink[size_t(y)] = int(std::count_if(row, row + w, [](uchar v) { return v < 128; }));
    }
    QList<QRect> result;
    int top = 0;
    for (int k = 1; k < count; ++k) {
        // Within reach of the even place, leaving every strip its least height.
        const int even = h * k / count, reach = h / (6 * count);
        const int from = std::max(top + shortestStrip, even - reach);
        const int to = std::min(h - (count - k) * shortestStrip, even + reach);
        int cut = std::clamp(even, from, std::max(from, to));
        for (int y = from; y <= to; ++y)
            if (ink[size_t(y)] < ink[size_t(cut)] ||
                (ink[size_t(y)] == ink[size_t(cut)] && std::abs(y - even) < std::abs(cut - even)))
                cut = y;
        result.append(QRect(0, top, w, cut - top));
        top = cut;
    }
    result.append(QRect(0, top, w, h - top));
    return result;
}

QList<RecognizedText> FastLineRecognizer::recognize(const QImage& picture) {
    QList<RecognizedText> lines;
    try {
        auto& engine = TesseractEngine::forThisThread(TesseractEngine::configuredLanguages(),
                                                      TesseractEngine::PageMode::singleBlock);
        // Reading a line again inverted costs much time on the unreadable turns.
        engine.setVariable("tessedit_do_invert", "0");
        for (const auto& line : engine.recognizeLines(picture, 300))
            lines.append(RecognizedText{confidentWords(line), line.confidence});
    } catch (const std::exception&) {
        // No recognizer, no lines: the orientation then stays as it is.
    }
    return lines;
}

namespace {

// The lines of `upright` turned by each of `turns`, read strip by strip side by side on
// the recognizer's threads; each turn's lines in the order of its strips.
void readTurns(const QImage& upright, std::initializer_list<int> turns,
               std::array<QList<RecognizedText>, 4>& lines) {
    std::vector<std::pair<int, std::future<QList<RecognizedText>>>> readings;
    for (const int turn : turns) {
        const QImage turned = ImageFilters::quarterTurned(upright, turn);
        for (const QRect& strip :
             FastLineRecognizer::strips(turned, FastLineRecognizer::stripsPerTurn)) {
            auto task = std::make_shared<std::packaged_task<QList<RecognizedText>()>>(
                [piece = turned.copy(strip)] { return FastLineRecognizer::recognize(piece); });
            readings.emplace_back(turn, task->get_future());
            turnPool().start([task] { (*task)(); });
        }
    }
    for (auto& [turn, reading] : readings)
        lines[size_t(turn)] += reading.get();
}

} // namespace

std::array<QList<RecognizedText>, 4>
FastLineRecognizer::recognizeTurns(const QImage& picture, const Settled& settled) const {
    const QImage upright = sample(picture);
    std::array<QList<RecognizedText>, 4> lines;
    readTurns(upright, {0, 2}, lines);
    if (!settled || !settled(lines[0], lines[2]))
        readTurns(upright, {1, 3}, lines);
    return lines;
}

std::array<std::future<void>, FastLineRecognizer::threadCount>
FastLineRecognizer::startWarmUp(const QImage& picture) {
    // Each task waits until all have started, so that no thread takes two of them.
    auto started = std::make_shared<std::latch>(threadCount);
    std::array<std::future<void>, threadCount> done;
    for (auto& future : done) {
        auto task = std::make_shared<std::packaged_task<void()>>([picture, started] {
            started->arrive_and_wait();
            recognize(picture);
        });
        future = task->get_future();
        turnPool().start([task] { (*task)(); });
    }
    return done;
}
