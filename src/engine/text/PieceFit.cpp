#include "engine/text/PieceFit.h"

#include <algorithm>
#include <limits>

namespace {

using Line = TesseractEngine::Line;
using Symbol = TesseractEngine::Symbol;

// The symbol the blob belongs to: of those across whose width the blob's middle lies, the
// narrowest (a character's box as read may be widened by ink of a neighbouring line, or
// by the blobs after a word's end); failing all, the nearest. The middle is the
// recognizer's: halfway to the pixel edge after the blob's right-hand pixel.
qsizetype symbolOf(const QRect& blob, const QList<QRect>& symbols) {
    const int middle = (blob.left() + blob.right() + 1) / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QRect& box = symbols[i];
        if (middle >= box.left() && middle <= box.right() &&
            (best < 0 || box.width() < symbols[best].width()))
            best = i;
    }
    if (best >= 0)
        return best;
    int nearest = std::numeric_limits<int>::max();
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const QRect& box = symbols[i];
        const int away = middle < box.left() ? box.left() - middle : middle - box.right();
        if (away < nearest) {
            nearest = away;
            best = i;
        }
    }
    return best;
}

// The box of a symbol without blobs of its own: where it was read across, as high as its
// word's ink, moved within that ink as far as it lies outside (to a pixel's width at the
// edge where it lies beyond).
QRect within(const QRect& box, const QRect& ink) {
    if (!ink.isValid())
        return box;
    const auto clamp = [](int value, int low, int high) { return std::clamp(value, low, high); };
    return QRect(QPoint(clamp(box.left(), ink.left(), ink.right()), ink.top()),
                 QPoint(clamp(box.right(), ink.left(), ink.right()), ink.bottom()));
}

} // namespace

namespace PieceFit {

std::optional<Line> fitted(const TesseractEngine::PieceReading& reading, QPoint offset,
                           const QList<QRect>& blobs) {
    if (reading.lines.isEmpty())
        return std::nullopt;
    QList<QRect> read;
    read.reserve(reading.symbols.size());
    for (const Symbol& symbol : reading.symbols)
        read.append(symbol.box.translated(offset));
    QList<QRect> boxes(read.size());
    for (const QRect& blob : blobs)
        if (const qsizetype i = symbolOf(blob, read); i >= 0)
            boxes[i] = boxes[i].united(blob);
    QList<Line> lines = reading.lines;
    // Each word's ink: the blobs of its symbols.
    QList<QList<QRect>> ink;
    for (const Line& line : lines)
        ink.append(QList<QRect>(line.words.size()));
    for (qsizetype i = 0; i < reading.symbols.size(); ++i) {
        const Symbol& symbol = reading.symbols[i];
        if (symbol.line < ink.size() && symbol.word < ink[symbol.line].size())
            ink[symbol.line][symbol.word] = ink[symbol.line][symbol.word].united(boxes[i]);
    }
    for (Line& line : lines) {
        line.box.translate(offset);
        for (TesseractEngine::Word& word : line.words) {
            word.box.translate(offset);
            for (QRect& letter : word.letters)
                letter.translate(offset);
        }
    }
    // Words get the boxes of their symbols; a word without symbols keeps its own.
    QList<QList<bool>> placed;
    for (const Line& line : lines)
        placed.append(QList<bool>(line.words.size(), false));
    for (qsizetype i = 0; i < reading.symbols.size(); ++i) {
        const Symbol& symbol = reading.symbols[i];
        if (symbol.line >= lines.size() || symbol.word >= lines[symbol.line].words.size())
            continue;
        QRect box = boxes[i];
        if (!box.isValid())
            box = within(read[i], ink[symbol.line][symbol.word]);
        TesseractEngine::Word& word = lines[symbol.line].words[symbol.word];
        bool& first = placed[symbol.line][symbol.word];
        word.box = first ? word.box.united(box) : box;
        first = true;
        if (symbol.letter >= 0 && symbol.letter < word.letters.size())
            word.letters[symbol.letter] = box;
    }
    return joined(lines, QRect());
}

Line joined(const QList<Line>& pieces, const QRect& box) {
    Line line;
    double confidence = 0;
    qsizetype words = 0;
    for (const Line& piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        line.text += (line.text.isEmpty() ? QString() : QStringLiteral(" ")) + piece.text;
        line.words.append(piece.words);
        const qsizetype count = std::max<qsizetype>(1, piece.words.size());
        confidence += double(piece.confidence) * double(count);
        words += count;
        line.box = line.box.united(piece.box);
    }
    line.confidence = words > 0 ? float(confidence / double(words)) : 0.0f;
    if (box.isValid())
        line.box = box;
    return line;
}

} // namespace PieceFit
