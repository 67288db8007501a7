#include "engine/text/MarkedLines.h"

#include "engine/text/LineFilter.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

// Tesseract's page segmentation mode for a single line of text.
constexpr char singleLineMode[] = "7";

// The line is read from the box of its printed words' letters (not reaching into the
// lines next to it), widened either side by this many letter heights (not so far as the
// ink of a mark beside it), on white paper of this many letter heights around it.
constexpr double sideMargin = 0.2;
constexpr double paperMargin = 1.0;

bool isTall(const Word& word, int letterHeight) {
    return word.box.height() > MarkedLines::markHeight * letterHeight;
}

// Words are told apart by their boxes: no two words of a line share one.
bool holds(const QList<Word>& words, const Word& word) {
    return std::any_of(words.begin(), words.end(),
                       [&](const Word& other) { return other.box == word.box; });
}

// Switches the engine to reading a single line for as long as it lives.
class SingleLineReading {
public:
    explicit SingleLineReading(TesseractEngine& engine) : engine_(engine) {
        engine_.setVariable("tessedit_pageseg_mode", singleLineMode);
    }
    ~SingleLineReading() {
        engine_.setVariable("tessedit_pageseg_mode",
                            QByteArray::number(int(engine_.pageMode())).constData());
    }
    SingleLineReading(const SingleLineReading&) = delete;
    SingleLineReading& operator=(const SingleLineReading&) = delete;

private:
    TesseractEngine& engine_;
};

// The line's printed words (its words without the marks) read again from `image` with
// the marks painted white; their boxes in the frame of `image`. None when nothing is read.
std::optional<Line> reread(const Line& print, const QList<Word>& marks, const QImage& image,
                           int dpi, TesseractEngine& engine) {
    const QRect letters = LineFilter::letterBox(print);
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
    for (const Word& mark : marks)
        painter.fillRect(mark.box.translated(-offset), Qt::white);
    painter.end();
    QList<Line> read;
    {
        const SingleLineReading singleLine(engine);
        read = engine.recognizeLines(copy, dpi);
    }
    QList<Word> words;
    for (const Line& piece : read)
        for (Word word : piece.words) {
            word.box.translate(offset);
            for (QRect& letter : word.letters)
                letter.translate(offset);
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

} // namespace

namespace MarkedLines {

QList<Word> marksOf(const Line& line) {
    const int letters = LineFilter::letterBox(line).height();
    QList<Word> marks;
    for (const Word& word : line.words) {
        if (!isTall(word, letters))
            continue;
        // A tall word read with confidence is print: the line is left as it was read.
        if (word.confidence >= markConfidence)
            return {};
        marks.append(word);
    }
    return marks.size() < line.words.size() ? marks : QList<Word>();
}

QList<Line> withoutMarks(const QList<Line>& lines, const QImage& image, int dpi,
                         TesseractEngine& engine) {
    QList<Line> result;
    for (const Line& line : lines) {
        const QList<Word> marks = marksOf(line);
        if (marks.isEmpty()) {
            result.append(line);
            continue;
        }
        Line print = line;
        print.words.removeIf([&](const Word& word) { return holds(marks, word); });
        const std::optional<Line> again = reread(print, marks, image, dpi, engine);
        if (!again ||
            LineFilter::meanWordConfidence(*again) <= LineFilter::meanWordConfidence(print)) {
            result.append(line);
            continue;
        }
        result.append(*again);
        result.append(LineFilter::lineOf(marks));
    }
    return result;
}

} // namespace MarkedLines
