#include "engine/text/LineAlone.h"

#include "engine/imaging/GrayView.h"
#include "engine/text/LineFilter.h"

#include <opencv2/imgproc.hpp>

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

// Tesseract's page segmentation mode for a single line of text.
constexpr char singleLineMode[] = "7";

// The line is read from the box of its letters (not reaching into the lines next to it),
// widened either side by this many letter heights (not so far as the ink of a mark beside
// it), on white paper of this many letter heights around it.
constexpr double sideMargin = 0.2;
constexpr double paperMargin = 1.0;

// Switches the engine to reading a single line for as long as it lives, then back to the
// mode it was set to (which a page's reading may have set to another than its own).
class SingleLineReading {
public:
    explicit SingleLineReading(TesseractEngine& engine)
        : engine_(engine), mode_(engine.variable(modeName)) {
        if (mode_.isEmpty())
            mode_ = QByteArray::number(int(engine_.pageMode()));
        engine_.setVariable(modeName, singleLineMode);
    }
    ~SingleLineReading() { engine_.setVariable(modeName, mode_.constData()); }
    SingleLineReading(const SingleLineReading&) = delete;
    SingleLineReading& operator=(const SingleLineReading&) = delete;

private:
    static constexpr char modeName[] = "tessedit_pageseg_mode";
    TesseractEngine& engine_;
    QByteArray mode_;
};

QRect mapped(const QRect& box, double scale, const QPoint& offset) {
    return QRect(QPoint(int(std::floor(box.left() / scale)), int(std::floor(box.top() / scale))),
                 QPoint(int(std::ceil((box.right() + 1) / scale)) - 1,
                        int(std::ceil((box.bottom() + 1) / scale)) - 1))
        .translated(offset);
}

} // namespace

namespace LineAlone {

std::optional<Line> read(const QRect& letters, const QList<QRect>& blanks, const QImage& image,
                         int dpi, TesseractEngine& engine, double letterHeight) {
    const int side = int(sideMargin * letters.height());
    const QRect area = letters.adjusted(-side, 0, side, 0).intersected(image.rect());
    if (area.width() < 3 || area.height() < 3)
        return std::nullopt;
    const int paper = int(paperMargin * letters.height());
    QImage copy(area.size() + QSize(2 * paper, 2 * paper), QImage::Format_Grayscale8);
    copy.fill(255);
    QPainter painter(&copy);
    painter.drawImage(paper, paper, image.copy(area).convertToFormat(QImage::Format_Grayscale8));
    const QPoint offset = area.topLeft() - QPoint(paper, paper);
    for (const QRect& blank : blanks)
        painter.fillRect(blank.translated(-offset), Qt::white);
    painter.end();
    const double scale =
        letterHeight > 0 ? std::clamp(letterHeight / std::max(1, letters.height()), 0.25, 4.0) : 1;
    if (scale != 1) {
        // OpenCV's workers, not a thread pool of Qt's that reading would start threads in.
        QImage scaled(std::max(3, int(std::lround(copy.width() * scale))),
                      std::max(3, int(std::lround(copy.height() * scale))),
                      QImage::Format_Grayscale8);
        cv::Mat target = writableGrayView(scaled);
        cv::resize(grayView(copy), target, target.size(), 0, 0,
                   scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
        copy = scaled;
    }
    QList<Line> read;
    {
        const SingleLineReading singleLine(engine);
        read = engine.recognizeLines(copy, int(std::lround(dpi * scale)));
    }
    QList<Word> words;
    for (const Line& piece : read)
        for (Word word : piece.words) {
            word.box = mapped(word.box, scale, offset);
            for (QRect& letter : word.letters)
                letter = mapped(letter, scale, offset);
            words.append(word);
        }
    if (words.isEmpty())
        return std::nullopt;
    // A line read whole keeps the recognizer's confidence in it.
    Line line = LineFilter::lineOf(words);
    if (read.size() == 1)
        line.confidence = read.first().confidence;
    return line;
}

} // namespace LineAlone
