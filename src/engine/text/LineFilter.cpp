#include "engine/text/LineFilter.h"

#include <algorithm>
#include <vector>

namespace LineFilter {

namespace {

// Capitals, ascenders and descenders reach about the same height; a character much
// taller than the line's tall characters took in a speck, a rule or a stain.
constexpr double tallestCharacter = 1.25;

// The height of the line's tall characters: three quarters of its letters are no taller.
double tallHeight(std::vector<int> heights) {
    const auto at = heights.begin() + (heights.size() - 1) * 3 / 4;
    std::nth_element(heights.begin(), at, heights.end());
    return *at;
}

} // namespace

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

QList<TesseractEngine::Line> cleaned(QList<TesseractEngine::Line> lines) {
    for (TesseractEngine::Line& line : lines)
        line.box = letterBox(line);
    return lines;
}

} // namespace LineFilter
