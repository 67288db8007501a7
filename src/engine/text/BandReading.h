#pragma once

#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>

#include <functional>

// One page read in bands side by side on the reader threads (see ReaderThreads and
// PageBands), each band by the warm engine of its thread, so that a page takes a
// fraction of the time one engine needs for it. The words and the order of the lines
// stay those of reading the page whole; where a band holds only part of a layout (the
// rows of two columns), the recognizer may group its words into lines otherwise.
namespace BandReading {

// The engine a reader thread reads with; called on that thread.
using EngineOf = std::function<TesseractEngine&()>;

// What becomes of a band's lines (boxes already in the page's frame), on its reader
// thread with its engine: e.g. lines read again by themselves.
using Finish =
    std::function<QList<TesseractEngine::Line>(QList<TesseractEngine::Line>, TesseractEngine&)>;

// The page's lines in reading order, as TesseractEngine::recognizeLines gives them
// for each band, each band's lines passed through `finish`. Blocks the calling
// thread, which must not be a reader thread. Throws like recognizeLines.
QList<TesseractEngine::Line> read(const QImage& page, int dpi, const EngineOf& engineOf,
                                  const Finish& finish);

} // namespace BandReading
