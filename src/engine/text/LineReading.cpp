#include "engine/text/LineReading.h"

#include "engine/text/ItemTakers.h"
#include "engine/text/PieceFit.h"
#include "engine/text/ReaderThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

} // namespace

// The page being read: its layout once found, then its lines, which whichever reader
// thread is ready takes the next of.
struct LineReading::State {
    QImage page;
    int dpi = 300;
    EngineOf engineOf;
    Finish finish;
    std::atomic<bool> dropped{false};

    QList<TesseractEngine::LaidOutLine> laidOut;
    std::vector<QList<Line>> read; // per line of the layout, or the page read whole

    ItemTakers takers;

    // Finds the layout with the thread's engine and reads the lines with the reader threads,
    // or reads the page whole where only that reads its layout. Runs on a reader thread.
    void lookForLayout(const std::shared_ptr<State>& self) {
        if (dropped)
            return;
        TesseractEngine& engine = engineOf();
        std::optional<QList<TesseractEngine::LaidOutLine>> layout = engine.layOut(page, dpi);
        if (!layout) {
            read.push_back(finish(engine.recognizeLines(page, dpi), page, engine));
            return;
        }
        laidOut = std::move(*layout);
        read.resize(size_t(laidOut.size()));
        const int count = int(std::min<qsizetype>(ReaderThreads::count(), laidOut.size()));
        takers.expect(laidOut.size(), count);
        // This thread takes lines too; a thread still making its engine when the lines are
        // read is not waited for: the job holds the state, and it finds none left.
        for (int i = 1; i < count; ++i)
            ReaderThreads::start([self] { self->take(); });
        if (count > 0)
            take(engine);
    }

    // Reads lines until none is left; the thread's engine is made first.
    void take() {
        if (TesseractEngine* engine = takers.engine(engineOf))
            take(*engine);
    }

    void take(TesseractEngine& engine) {
        takers.take(
            [&](qsizetype i) {
                if (std::optional<Line> line = readLine(page, dpi, laidOut.at(i), engine))
                    read[size_t(i)] = finish({std::move(*line)}, page, engine);
            },
            &dropped);
    }
};

LineReading::LineReading(const QImage& page, int dpi, EngineOf engineOf, Finish finish)
    : state_(std::make_shared<State>()) {
    state_->page = page;
    state_->dpi = dpi;
    state_->engineOf = std::move(engineOf);
    state_->finish = std::move(finish);
    // The job holds the state, so that a reading dropped before its end ends on its own.
    found_ = ReaderThreads::start([state = state_] { state->lookForLayout(state); });
}

LineReading::~LineReading() {
    state_->dropped = true;
}

QList<TesseractEngine::Line> LineReading::lines() {
    State& state = *state_;
    found_.get();
    state.takers.wait();
    QList<Line> result;
    for (const QList<Line>& part : state.read)
        result.append(part);
    return result;
}
