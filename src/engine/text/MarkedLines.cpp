#include "engine/text/MarkedLines.h"

#include "engine/text/LineAlone.h"
#include "engine/text/LineFilter.h"

#include <algorithm>
#include <optional>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

bool isTall(const Word& word, int letterHeight) {
    return word.box.height() > MarkedLines::markHeight * letterHeight;
}

// Words are told apart by their boxes: no two words of a line share one.
bool holds(const QList<Word>& words, const Word& word) {
    return std::any_of(words.begin(), words.end(),
                       [&](const Word& other) { return other.box == word.box; });
}

// The line's printed words (its words without the marks) read again from `image` with
// the marks painted white; their boxes in the frame of `image`. None when nothing is read.
std::optional<Line> reread(const Line& print, const QList<Word>& marks, const QImage& image,
                           int dpi, TesseractEngine& engine) {
    QList<QRect> blanks;
    for (const Word& mark : marks)
        blanks.append(mark.box);
    return LineAlone::read(LineFilter::letterBox(print), blanks, image, dpi, engine);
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
