#pragma once

#include "engine/text/TesseractEngine.h"

#include <QString>

// A second opinion for pages in the Latin script: Tesseract's model of all Latin-script
// languages, which knows more print than a single language's model (condensed and
// dot-matrix receipt fonts among them) but reads about three times slower. It is loaded
// beside the configured languages in the same engine, where Tesseract reads each line
// with the configured model first, reads the lines it doubts again with the second, and
// keeps word by word the reading it is surer of. Layout and line boxes stay the first
// model's.
namespace SecondModel {

// Tesseract's name for the model (TesseractEngine::packageOf names its package).
inline constexpr char name[] = "Latin";

// The languages to read with, in Tesseract's "a+b" form: `configured` with the second
// model after them when all of them are written in the Latin script (and it is not among
// them yet), otherwise `configured` as it is. Pure function, any thread.
QString readingLanguages(const QString& configured);

// The calling thread's engine for reading pages in `configured` languages with the
// second model where it applies. When the model is not installed, the engine of the
// configured languages alone; that is logged once, and not tried again. Throws
// TesseractError like TesseractEngine::forThisThread when the configured languages
// themselves cannot be loaded.
TesseractEngine& engineForThisThread(const QString& configured, TesseractEngine::PageMode mode);

} // namespace SecondModel
