#pragma once

#include "engine/model/Models.h"

#include <QImage>
#include <QList>

// Text recognition of whole page images. A page is read on the reader threads, whose
// engines are made once and kept (see PageReading and LineReading). Any number of threads
// may recognize at once; their pages share the reader threads. Both functions
// block the calling thread for as long as recognition takes: never call them on the GUI
// thread, nor on a reader thread.
namespace OCRService {

// The text lines of `image` in the recognizer's reading order, unsorted: each with its
// text, the box of its letters and digits in unit coordinates of `image` (origin
// bottom-left, y up) and its confidence 0…1. Lines read from logos, stamps and
// handwriting are left out (see LineFilter), and handwriting beside a printed line is
// kept out of its words (see MarkedLines). Pages tilted by a few degrees are straightened
// for reading; their boxes are still given in the frame of `image`, as tall as the lines'
// letters. Pages are read from a copy with the paper's shading divided out, faint ink
// darkened and the characters scaled to the height the recognizer reads best, with a
// second model for Latin-script languages where it is installed (see SecondModel). The
// page is read a second time at a somewhat larger height and a third time as one block
// with a local threshold, side by side with the first; a line that forms a date only in
// a later reading, or a date there that another line of the page shows, is taken from
// it, and so is a date that more of the readings read there than the line's own (see
// LineChoice); in a line that forms no date in any reading, look-alike letters and stray
// spaces that keep a date from forming are mended (see LookAlikes::datesMended). A page
// that is read once (a black-and-white scan, whose size is not changed) has its lines
// read side by side instead (see LineReading). An image without text, and a null image,
// give no lines. Throws TesseractError when the recognizer cannot start (missing language
// data for PAPERLOOM_OCR_LANGUAGES) or fails on the image (e.g. one under 3 × 3 pixels).
QList<OCRLine> recognize(const QImage& image);

// Runs the recognizers once on a small generated line of text so that the first real
// page does not pay for loading them: this thread's, with its second model, and the four
// of the orientation check. Never throws; the outcome is not reported.
void warmUp() noexcept;

} // namespace OCRService
