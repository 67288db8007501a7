#pragma once

#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <optional>

// One line of a page read again by itself: cut from the page around its letters, on
// white paper, as a single line. The recognizer then sets its threshold by that line's
// own ink and paper, and nothing beside the line (a rule, the sheet's edge, a mark in
// the line above) is taken into it.
namespace LineAlone {

// The line whose letters lie in `letters` (pixels of `image`) read again by `engine` as a
// single line, with the boxes in `blanks` painted white first; scaled so that its letters
// are `letterHeight` pixels high (0: as they are). Words, letters and box in the frame of
// `image`; the line's confidence is the recognizer's when it read one line, else that of
// its words. None when nothing is read. `dpi` as for TesseractEngine::recognizeLines
// (of `image`). Throws like TesseractEngine::recognizeLines.
std::optional<TesseractEngine::Line> read(const QRect& letters, const QList<QRect>& blanks,
                                          const QImage& image, int dpi, TesseractEngine& engine,
                                          double letterHeight = 0);

} // namespace LineAlone
