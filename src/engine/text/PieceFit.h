#pragma once

#include "engine/text/TesseractEngine.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

// The boxes of a piece of a line read by itself (TesseractEngine::readPiece), placed as
// reading the page whole places them. The recognizer knows where each character lies only
// roughly and gives each the blobs of ink of the image it read between it and its
// neighbours. A piece read by itself has the blobs of its area, which may take in ink of
// the lines above and below; reading the page whole gives a character only blobs of its
// own line. So each of the piece's own blobs goes to the character whose box holds it,
// and a character's box is that of its blobs.
namespace PieceFit {

// The piece's line in the page's frame: `reading` read from the area at `offset`, its
// symbols', letters' and words' boxes made from `blobs` (the piece's own blobs, in the
// page's frame). A symbol that no blob falls to keeps its box as read, within the height
// of the blobs. None when nothing was read.
std::optional<TesseractEngine::Line> fitted(const TesseractEngine::PieceReading& reading,
                                            QPoint offset, const QList<QRect>& blobs);

// One line of several pieces' lines, left to right: their words in one line of the box
// `box` (the layout's), its text their texts, its confidence their words' mean.
TesseractEngine::Line joined(const QList<TesseractEngine::Line>& pieces, const QRect& box);

} // namespace PieceFit
