#pragma once

#include "engine/text/TesseractEngine.h"

#include <QImage>
#include <QList>

#include <functional>
#include <future>
#include <memory>

// One page read whole on a reader thread (see ReaderThreads) by that thread's warm
// engine, from the moment it is asked for, so that the caller can go on meanwhile: e.g.
// measure whether the page needs turning while the page as it stands is read. A reading
// that turns out not to be needed is dropped: its thread ends it at the next word.
class PageReading {
public:
    // The engine a reader thread reads with; called on that thread.
    using EngineOf = std::function<TesseractEngine&()>;
    // What becomes of the lines read from `page`, on the same thread with its engine:
    // e.g. lines read again by themselves.
    using Finish = std::function<QList<TesseractEngine::Line>(
        QList<TesseractEngine::Line> lines, const QImage& page, TesseractEngine& engine)>;

    // Starts reading `page` (TesseractEngine::recognizeLines, then `finish`).
    PageReading(const QImage& page, int dpi, EngineOf engineOf, Finish finish);
    ~PageReading();
    PageReading(const PageReading&) = delete;
    PageReading& operator=(const PageReading&) = delete;

    // The lines read, once; waits for them. Throws what the reading threw (like
    // TesseractEngine::recognizeLines). Must not be called on a reader thread.
    QList<TesseractEngine::Line> lines();

private:
    struct State;
    std::shared_ptr<State> state_;
    // Beside the state, not in it: the job holds the state, and the job is kept with the
    // shared state of this future, so a state holding it would never be let go.
    std::future<void> read_;
};
