#pragma once

#include "engine/text/TesseractEngine.h"

#include <QFont>
#include <QImage>
#include <QString>

namespace testing {

// The print of the drawn-line fixtures: "DejaVu Sans Mono", 30 pixels.
QFont drawnLineFont();

// A small white page, 900 × 260 pixels, with `text` printed in drawnLineFont() from `left`
// on `baseline`.
QImage drawnLinePage(const QString& text, int left, int baseline);

// The calling thread's engine for English, reading whole pages.
TesseractEngine& englishEngine();

// What the recognizer read of `drawn`, printed in drawnLineFont() from `left` on
// `baseline`: each of its words boxed where it was drawn, letter by letter as tall as a
// capital, and read as the word of `read` at the same index with `confidence`.
TesseractEngine::Line drawnReading(const QString& drawn, const QString& read, int left,
                                   int baseline, float confidence);

} // namespace testing
