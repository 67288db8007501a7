#pragma once

#include "engine/text/PageReading.h"
#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>

#include <future>
#include <memory>

// A page read line by line, its lines side by side on the reader threads (see
// ReaderThreads), so that a page takes a fraction of the time one engine needs for it.
// The page's layout is found once, on the whole page, and each line is read from the area
// that reading the page whole reads it from (TesseractEngine::layOut, readPiece), its
// boxes placed as reading the page whole places them (PieceFit): the lines, their order
// and their boxes stay those of the page read whole. Their words may differ a little:
// with several languages, Tesseract tries on each piece first the language that read the
// piece before it, and a piece read by itself starts with the first language.
//
// The lines are read from the moment the layout is found, whether or not the caller
// waits for them yet: two pages (or two copies of one) read at once share the threads.
// Each reader thread takes lines once its engine is made: a thread that has still to make
// its engine makes it and leaves the lines to the threads that are ready, so that the first
// pages do not wait for every thread's engine.
class LineReading {
public:
    // As for a page read whole; `finish` gets one line at a time (or the lines of a page
    // read whole).
    using EngineOf = PageReading::EngineOf;
    using Finish = PageReading::Finish;

    // Starts looking for the page's layout on a reader thread, then reading its lines, so
    // that the caller can do other work meanwhile. The object may be dropped before its
    // end: no more of its lines are then read.
    LineReading(const QImage& page, int dpi, EngineOf engineOf, Finish finish);
    ~LineReading();
    LineReading(const LineReading&) = delete;
    LineReading& operator=(const LineReading&) = delete;

    // The page's lines in reading order, as TesseractEngine::recognizeLines gives them, each
    // passed through `finish`. A page whose layout only reading it whole reads (see
    // TesseractEngine::layOut) is read whole by one engine. Waits for them, once: blocks the
    // calling thread, which must not be a reader thread. Throws like recognizeLines.
    QList<TesseractEngine::Line> lines();

private:
    struct State;
    std::shared_ptr<State> state_;
    // Not in the state: the job holds the state, and the future's shared state holds the
    // job, so a future in the state would keep both for ever once the reading is dropped.
    std::future<void> found_;
};
