#pragma once

#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>

// Marks made on a page beside its print (handwriting, a tick, a stamp's edge) that the
// recognizer's line finder took into a printed line. Such a mark is far taller than the
// line's letters, and the recognizer reads the line with room for it: the printed words
// beside it shrink in what it reads and come out garbled. Those lines are read again
// without their marks.
namespace MarkedLines {

// A word more than this many times as tall as its line's letters is a mark when it is
// read with less confidence than this (handwriting), and print when it is read with more
// (a large word beside small ones).
inline constexpr double markHeight = 2.0;
inline constexpr float markConfidence = 0.5f;

// The line's marks; none when it holds a tall word that is print, or nothing but marks
// (then there is no print to read again, or nothing the mark spoilt).
QList<TesseractEngine::Word> marksOf(const TesseractEngine::Line& line);

// The lines as read from `image` by `engine`, where each line holding marks is read
// again by itself with its marks whitened out; when the recognizer is surer of that
// reading than of the printed words it first read, the line is that reading and its marks
// follow it as a line of their own (to be judged as any other line). `dpi` as for
// TesseractEngine::recognizeLines. Throws like TesseractEngine::recognizeLines.
QList<TesseractEngine::Line> withoutMarks(const QList<TesseractEngine::Line>& lines,
                                          const QImage& image, int dpi, TesseractEngine& engine);

} // namespace MarkedLines
