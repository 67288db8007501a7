#include "engine/text/BandReading.h"

#include "engine/text/PageBands.h"
#include "engine/text/ReaderThreads.h"

#include <vector>

namespace {

using Line = TesseractEngine::Line;

// Pages lower than this many pixels are read whole: their layout would cost more
// than reading them apart saves.
constexpr int smallestSplitHeight = 400;

Line translated(Line line, QPoint offset) {
    line.box.translate(offset);
    for (TesseractEngine::Word& word : line.words) {
        word.box.translate(offset);
        for (QRect& letter : word.letters)
            letter.translate(offset);
    }
    return line;
}

QList<QRect> bandsOf(const QImage& page, int dpi, const BandReading::EngineOf& engineOf) {
    const int readers = ReaderThreads::count();
    if (readers < 2 || page.height() < smallestSplitHeight)
        return {page.rect()};
    QList<QRect> lines;
    ReaderThreads::runAll({[&] { lines = engineOf().lineBoxes(page, dpi); }});
    return PageBands::split(lines, page.size(), readers);
}

} // namespace

namespace BandReading {

QList<Line> read(const QImage& page, int dpi, const EngineOf& engineOf, const Finish& finish) {
    const QList<QRect> bands = bandsOf(page, dpi, engineOf);
    std::vector<QList<Line>> read(size_t(bands.size()));
    std::vector<std::function<void()>> jobs;
    for (qsizetype i = 0; i < bands.size(); ++i)
        jobs.push_back([&, i] {
            const QRect band = bands[i];
            TesseractEngine& engine = engineOf();
            const QImage part = band == page.rect() ? page : page.copy(band);
            QList<Line> lines = engine.recognizeLines(part, dpi);
            for (Line& line : lines)
                line = translated(std::move(line), band.topLeft());
            read[size_t(i)] = finish(std::move(lines), engine);
        });
    ReaderThreads::runAll(jobs);
    QList<Line> lines;
    for (const QList<Line>& part : read)
        lines.append(part);
    return lines;
}

} // namespace BandReading
