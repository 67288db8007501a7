#include "engine/text/PageReading.h"

#include "engine/text/ReaderThreads.h"

#include <atomic>
#include <future>

struct PageReading::State {
    QImage page;
    int dpi = 300;
    EngineOf engineOf;
    Finish finish;
    std::atomic<bool> dropped{false};
    QList<TesseractEngine::Line> lines;
};

PageReading::PageReading(const QImage& page, int dpi, EngineOf engineOf, Finish finish)
    : state_(std::make_shared<State>()) {
    state_->page = page;
    state_->dpi = dpi;
    state_->engineOf = std::move(engineOf);
    state_->finish = std::move(finish);
    // The job holds the state, so that a reading dropped before its end ends on its own.
    read_ = ReaderThreads::start([state = state_] {
        TesseractEngine& engine = state->engineOf();
        state->lines = state->finish(
            engine.recognizeLines(state->page, state->dpi, &state->dropped), state->page, engine);
    });
}

PageReading::~PageReading() {
    state_->dropped = true;
}

QList<TesseractEngine::Line> PageReading::lines() {
    read_.get();
    return std::move(state_->lines);
}
