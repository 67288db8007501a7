#pragma once

#include "engine/text/TesseractEngine.h"

#include <QList>
#include <QRect>

#include <optional>

// What the recognizer's raw lines need before the rest of the program sees them: boxes
// that hold the line's letters and digits alone, not the specks, rules and edges of
// paper that Tesseract's line finder took in with them; and no lines that it read from
// logos, stamps or handwriting. Pure functions, any thread.
namespace LineFilter {

// The box around the line's letters and digits, leaving out stray characters far taller
// than the line's own; the line's box when it holds none.
QRect letterBox(const TesseractEngine::Line& line);

// The mean confidence of the line's words; 0 when it has none.
double meanWordConfidence(const TesseractEngine::Line& line);

// A line of `words` in their order: their texts joined by spaces, the union of their
// boxes and their mean confidence.
TesseractEngine::Line lineOf(const QList<TesseractEngine::Word>& words);

// Words of one or two letters and digits are fragments, and so are all the words of a
// line whose words with letters or digits were read with a mean confidence under 0.4
// (what the recognizer guessed strokes of handwriting to be); the others are words.
// What a page's reliably read lines (mean word confidence 0.6 or more, three letters or
// more, more words than fragments) say about its text: the median height of their
// boxes, the middle of the topmost, and whether the lines wholly above that hold two
// words or more, more of them fragments than words (handwriting, a torn edge, a
// neighbouring sheet's print). None when no line was read reliably.
struct Page {
    double textHeight = 0;
    int textStart = 0;
    bool scribbledAbove = false;
};
std::optional<Page> pageOf(const QList<TesseractEngine::Line>& lines);

// Whether a line is no text of the page but what the recognizer made of a mark on it:
// more than 1.6 times as tall as the text and read with a mean word confidence under
// 0.5, or under 0.6 wholly above the text (a logo, a stamp, a number written over the
// shop's name); or wholly above the text and either read under 0.4 in three or more
// words, or of two words or more, more of them fragments than words, or, among
// scribbles, holding no more words than fragments and fewer than three words. A second
// recognition model may be fairly sure of what it made of a scribble: fragments are
// told by their shape.
bool isNoise(const TesseractEngine::Line& line, const Page& page);

// The line cut where its words lie further apart than three times the height of its
// letters (a price across a receipt, a column beside the text, the edge of the next
// sheet): each piece with its words, their box and their mean confidence. The line
// itself when it has no such gap.
QList<TesseractEngine::Line> pieces(const TesseractEngine::Line& line);

// The lines in their order without the noise lines (none are left out when the page
// holds no reliably read line), cut into their pieces, each with its box tightened to its
// letters.
QList<TesseractEngine::Line> cleaned(QList<TesseractEngine::Line> lines);

} // namespace LineFilter
