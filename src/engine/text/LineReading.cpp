#include "engine/text/LineReading.h"

#include "engine/text/PageReading.h"
#include "engine/text/PieceFit.h"
#include "engine/text/ReaderThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Line = TesseractEngine::Line;

// The layout's line read piece by piece; none when nothing of it was read.
std::optional<Line> readLine(const QImage& page, int dpi,
                             const TesseractEngine::LaidOutLine& laidOut, TesseractEngine& engine) {
    QList<Line> pieces;
    for (const TesseractEngine::Piece& piece : laidOut.pieces) {
        const TesseractEngine::PieceReading reading = engine.readPiece(page, piece.area, dpi);
        if (std::optional<Line> line = PieceFit::fitted(
                reading, piece.area.intersected(page.rect()).topLeft(), piece.blobs))
            pieces.append(std::move(*line));
    }
    if (pieces.isEmpty())
        return std::nullopt;
    return PieceFit::joined(pieces, laidOut.box);
}

// The lines of one page being read: whichever reader thread is ready takes the next.
struct Lines {
    QImage page;
    int dpi = 300;
    LineReading::EngineOf engineOf;
    LineReading::Finish finish;
    QList<TesseractEngine::LaidOutLine> laidOut;
    std::vector<QList<Line>> read;
    std::atomic<qsizetype> next{0};

    std::mutex mutex;
    std::condition_variable changed;
    qsizetype left = 0;          // lines not read yet
    int takers = 0;              // threads that may still read lines
    std::exception_ptr failure;  // the first line that failed
    std::exception_ptr noEngine; // why a thread could not make its engine

    // Reads lines until none is left; the thread's engine is made first.
    void take() {
        TesseractEngine* engine = nullptr;
        try {
            engine = &engineOf();
        } catch (...) {
            // The other threads read the lines; when none can, the page fails.
            const std::lock_guard lock(mutex);
            noEngine = std::current_exception();
            --takers;
            changed.notify_all();
            return;
        }
        for (qsizetype i = next++; i < laidOut.size(); i = next++) {
            std::exception_ptr failed;
            try {
                if (std::optional<Line> line = readLine(page, dpi, laidOut.at(i), *engine))
                    read[size_t(i)] = finish({std::move(*line)}, page, *engine);
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            if (failed && !failure)
                failure = failed;
            --left;
            changed.notify_all();
        }
    }

    // Waits until every line is read, or no thread can read them.
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return left == 0 || takers == 0; });
        if (failure)
            std::rethrow_exception(failure);
        if (left > 0)
            std::rethrow_exception(noEngine);
    }
};

} // namespace

struct LineReading::State {
    QImage page;
    int dpi = 300;
    EngineOf engineOf;
    // Set by the layout job; none for a page that is read whole.
    std::optional<QList<TesseractEngine::LaidOutLine>> layout;
};

LineReading::LineReading(const QImage& page, int dpi, EngineOf engineOf)
    : state_(std::make_shared<State>()) {
    state_->page = page;
    state_->dpi = dpi;
    state_->engineOf = std::move(engineOf);
    // The job holds the state, so that a reading dropped before its end ends on its own.
    found_ = ReaderThreads::start(
        [state = state_] { state->layout = state->engineOf().layOut(state->page, state->dpi); });
}

LineReading::~LineReading() = default;

QList<Line> LineReading::lines(const Finish& finish) {
    State& state = *state_;
    found_.get();
    if (!state.layout)
        return PageReading(state.page, state.dpi, state.engineOf, finish).lines();
    if (state.layout->isEmpty())
        return {};
    auto lines = std::make_shared<Lines>();
    lines->page = state.page;
    lines->dpi = state.dpi;
    lines->engineOf = state.engineOf;
    lines->finish = finish;
    lines->laidOut = std::move(*state.layout);
    lines->read.resize(size_t(lines->laidOut.size()));
    lines->left = lines->laidOut.size();
    lines->takers = int(std::min<qsizetype>(ReaderThreads::count(), lines->laidOut.size()));
    // A thread still making its engine when the lines are read is not waited for: the job
    // holds the lines, and it finds none left.
    for (int i = 0; i < lines->takers; ++i)
        ReaderThreads::start([lines] { lines->take(); });
    lines->wait();
    QList<Line> result;
    for (const QList<Line>& part : lines->read)
        result.append(part);
    return result;
}
