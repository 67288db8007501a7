#include "engine/text/LineFilter.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace LineFilter {

namespace {

// Capitals, ascenders and descenders reach about the same height; a character much
// taller than the line's tall characters took in a speck, a rule or a stain.
constexpr double tallestCharacter = 1.25;

// A line read with this mean word confidence, with a few letters at least, is text.
constexpr double reliableConfidence = 0.6;
// Logos, stamps and scribbles: read with little confidence and far taller than the text.
constexpr double doubtfulConfidence = 0.5;
constexpr double tallerThanText = 1.6;
// Handwriting and torn edges above the text: runs of short fragments read with hardly any
// confidence.
constexpr double scribbleConfidence = 0.4;
constexpr qsizetype scribbleWords = 3;

// The height of the line's tall characters: three quarters of its letters are no taller.
double tallHeight(std::vector<int> heights) {
    const auto at = heights.begin() + (heights.size() - 1) * 3 / 4;
    std::nth_element(heights.begin(), at, heights.end());
    return *at;
}

qsizetype letterCount(const TesseractEngine::Line& line) {
    qsizetype count = 0;
    for (const TesseractEngine::Word& word : line.words)
        count += word.letters.size();
    return count;
}

// Words of this many letters and digits or more are words; shorter ones may as well be
// what the recognizer made of a stroke.
constexpr qsizetype wordLetters = 3;
// A line of this many words reads as text wherever it stands.
constexpr qsizetype runOfWords = 3;

// How many of a line's words are words, and how many fragments: of one or two letters,
// or any word of a line whose letters were read with hardly any confidence (what the
// recognizer guessed strokes of handwriting to be, however many letters it made of them;
// a bar or a mark of punctuation beside them, however sure, reads no letter).
struct Shape {
    qsizetype words = 0;
    qsizetype fragments = 0;
};

Shape shapeOf(const TesseractEngine::Line& line) {
    double confidence = 0;
    Shape shape;
    for (const TesseractEngine::Word& word : line.words) {
        if (word.letters.isEmpty())
            continue;
        confidence += word.confidence;
        if (word.letters.size() >= wordLetters)
            ++shape.words;
        else
            ++shape.fragments;
    }
    if (confidence < scribbleConfidence * double(shape.words + shape.fragments))
        return {0, shape.words + shape.fragments};
    return shape;
}

// Two or more, more of them fragments than words: what the recognizer makes of
// handwriting, a torn edge or the print of a neighbouring sheet, however sure it is of
// the fragments.
bool isFragmentary(const Shape& shape) {
    return shape.words + shape.fragments >= 2 && shape.fragments > shape.words;
}

bool isReliable(const TesseractEngine::Line& line) {
    const Shape shape = shapeOf(line);
    return meanWordConfidence(line) >= reliableConfidence && letterCount(line) >= wordLetters &&
           shape.words > shape.fragments;
}

// Words further apart than this many times the height of their line's letters are no
// words of one line: a price across a receipt, a column beside the text, the next sheet.
constexpr double wideGap = 3.0;

} // namespace

double meanWordConfidence(const TesseractEngine::Line& line) {
    if (line.words.isEmpty())
        return 0;
    double sum = 0;
    for (const TesseractEngine::Word& word : line.words)
        sum += word.confidence;
    return sum / line.words.size();
}

TesseractEngine::Line lineOf(const QList<TesseractEngine::Word>& words) {
    TesseractEngine::Line line{{}, {}, 0, words};
    QStringList texts;
    for (const TesseractEngine::Word& word : words) {
        texts.append(word.text);
        line.box = line.box.united(word.box);
    }
    line.text = texts.join(QLatin1Char(' '));
    line.confidence = float(meanWordConfidence(line));
    return line;
}

QList<TesseractEngine::Line> pieces(const TesseractEngine::Line& line) {
    if (line.words.size() < 2)
        return {line};
    const int height = letterBox(line).height();
    QList<QList<TesseractEngine::Word>> groups{{line.words.first()}};
    for (qsizetype i = 1; i < line.words.size(); ++i) {
        const int gap = line.words[i].box.left() - line.words[i - 1].box.right();
        if (gap > wideGap * height)
            groups.append(QList<TesseractEngine::Word>());
        groups.last().append(line.words[i]);
    }
    if (groups.size() == 1)
        return {line};
    QList<TesseractEngine::Line> result;
    for (const QList<TesseractEngine::Word>& words : groups)
        result.append(lineOf(words));
    return result;
}

QRect letterBox(const TesseractEngine::Line& line) {
    std::vector<int> heights;
    for (const TesseractEngine::Word& word : line.words)
        for (const QRect& letter : word.letters)
            heights.push_back(letter.height());
    if (heights.empty())
        return line.box;
    const double limit = tallestCharacter * tallHeight(heights);
    QRect box;
    for (const TesseractEngine::Word& word : line.words)
        for (const QRect& letter : word.letters)
            if (letter.height() <= limit)
                box = box.united(letter);
    return box.isValid() ? box : line.box;
}

bool isNoise(const TesseractEngine::Line& line, const Page& page) {
    const double confidence = meanWordConfidence(line);
    const bool aboveText = line.box.bottom() < page.textStart;
    // Above the text, what is far taller than it must be read reliably: a number written
    // by hand over the shop's name is read with some confidence by a second model.
    if (confidence < (aboveText ? reliableConfidence : doubtfulConfidence) &&
        line.box.height() > tallerThanText * page.textHeight)
        return true;
    if (!aboveText)
        return false;
    const Shape shape = shapeOf(line);
    if (isFragmentary(shape))
        return true;
    if (page.scribbledAbove && shape.words <= shape.fragments && shape.words < runOfWords)
        return true;
    return confidence < scribbleConfidence && line.words.size() >= scribbleWords;
}

std::optional<Page> pageOf(const QList<TesseractEngine::Line>& lines) {
    std::vector<int> heights;
    int start = std::numeric_limits<int>::max();
    for (const TesseractEngine::Line& line : lines) {
        if (isReliable(line)) {
            heights.push_back(line.box.height());
            start = std::min(start, line.box.center().y());
        }
    }
    if (heights.empty())
        return std::nullopt;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    Shape above;
    for (const TesseractEngine::Line& line : lines) {
        if (line.box.bottom() < start) {
            const Shape shape = shapeOf(line);
            above.words += shape.words;
            above.fragments += shape.fragments;
        }
    }
    return Page{double(heights[heights.size() / 2]), start, isFragmentary(above)};
}

QList<TesseractEngine::Line> cleaned(QList<TesseractEngine::Line> found) {
    for (TesseractEngine::Line& line : found)
        line.box = letterBox(line);
    if (const std::optional<Page> page = pageOf(found))
        found.removeIf([&](const TesseractEngine::Line& line) { return isNoise(line, *page); });
    QList<TesseractEngine::Line> lines;
    for (const TesseractEngine::Line& line : found)
        for (TesseractEngine::Line& piece : pieces(line)) {
            piece.box = letterBox(piece);
            lines.append(piece);
        }
    return lines;
}

} // namespace LineFilter
