#include "engine/FastLineRecognizer.h"

#include "engine/ImageFilters.h"
#include "engine/TesseractEngine.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QThreadPool>

#include <future>

namespace {

// Four threads that live as long as the process, so that each keeps its engine.
QThreadPool& turnPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

cv::Mat grayView(const QImage& gray) {
    return cv::Mat(gray.height(), gray.width(), CV_8UC1, const_cast<uchar*>(gray.constBits()),
                   size_t(gray.bytesPerLine()));
}

// The top-left corner of the side × side window holding the most ink.
cv::Point densestWindow(const cv::Mat& gray, int side) {
    cv::Mat ink;
    cv::threshold(gray, ink, 0, 1, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    cv::Mat sums;
    cv::integral(ink, sums, CV_32S);
    const int w = std::min(side, gray.cols), h = std::min(side, gray.rows);
    const int step = 16;
    cv::Point best(0, 0);
    int bestCount = -1;
    for (int y = 0; y + h <= gray.rows; y += step) {
        for (int x = 0; x + w <= gray.cols; x += step) {
            const int count = sums.at<int>(y + h, x + w) - sums.at<int>(y, x + w) -
                              sums.at<int>(y + h, x) + sums.at<int>(y, x);
            if (count > bestCount) {
                bestCount = count;
                best = cv::Point(x, y);
            }
        }
    }
    return best;
}

} // namespace

QImage FastLineRecognizer::sample(const QImage& picture, int side) {
    if (picture.isNull())
        return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    if (gray.width() <= side && gray.height() <= side)
        return gray;
    const cv::Point corner = densestWindow(grayView(gray), side);
    return gray.copy(corner.x, corner.y, std::min(side, gray.width()),
                     std::min(side, gray.height()));
}

QList<RecognizedText> FastLineRecognizer::recognize(const QImage& picture) {
    QList<RecognizedText> lines;
    try {
        auto& engine = TesseractEngine::forThisThread(TesseractEngine::configuredLanguages(),
                                                      TesseractEngine::PageMode::singleBlock);
        for (const auto& line : engine.recognizeLines(picture))
            lines.append(RecognizedText{line.text, line.confidence});
    } catch (const std::exception&) {
        // No recognizer, no lines: the orientation then stays as it is.
    }
    return lines;
}

std::array<QList<RecognizedText>, 4>
FastLineRecognizer::recognizeTurns(const QImage& picture) const {
    const QImage upright = sample(picture);
    std::array<std::future<QList<RecognizedText>>, 4> results;
    for (int turn = 0; turn < 4; ++turn) {
        auto task = std::make_shared<std::packaged_task<QList<RecognizedText>()>>(
            [upright, turn] { return recognize(ImageFilters::quarterTurned(upright, turn)); });
        results[size_t(turn)] = task->get_future();
        turnPool().start([task] { (*task)(); });
    }
    std::array<QList<RecognizedText>, 4> lines;
    for (int turn = 0; turn < 4; ++turn)
        lines[size_t(turn)] = results[size_t(turn)].get();
    return lines;
}
