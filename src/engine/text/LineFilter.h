#pragma once

#include "engine/text/TesseractEngine.h"

#include <QList>
#include <QRect>

// What the recognizer's raw lines need before the rest of the program sees them: boxes
// that hold the line's letters and digits alone, not the specks, rules and edges of
// paper that Tesseract's line finder took in with them. Pure functions, any thread.
namespace LineFilter {

// The box around the line's letters and digits, leaving out stray characters far taller
// than the line's own; the line's box when it holds none.
QRect letterBox(const TesseractEngine::Line& line);

// The lines in their order, each with its box tightened to its letters.
QList<TesseractEngine::Line> cleaned(QList<TesseractEngine::Line> lines);

} // namespace LineFilter
