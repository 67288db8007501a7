#include "engine/text/HeaderLines.h"

#include "engine/naming/CompanyName.h"
#include "engine/text/ItemTakers.h"
#include "engine/text/LineAlone.h"
#include "engine/text/LineFilter.h"
#include "engine/text/ReaderThreads.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

// Two words lie in the same place when they share more than half of the wider one's width.
bool samePlace(const QRect& a, const QRect& b) {
    const int shared = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
    return shared > 0.5 * std::max(a.width(), b.width());
}

// The word of `other` in the place of `word`, when exactly one lies there.
const Word* inPlaceOf(const Word& word, const Line& other) {
    const Word* match = nullptr;
    for (const Word& candidate : other.words)
        if (samePlace(word.box, candidate.box)) {
            if (match)
                return nullptr;
            match = &candidate;
        }
    return match;
}

// How much of `inner`'s width lies within `outer`'s.
int widthWithin(const QRect& inner, const QRect& outer) {
    return std::max(0, std::min(inner.right(), outer.right()) -
                           std::max(inner.left(), outer.left()) + 1);
}

// The letters and digits of a word: a reading that differs from another in its
// punctuation alone reads it alike.
QString lettersAndDigits(const QString& text) {
    QString result;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            result.append(c);
    return result;
}

// The line as the naming sees it, `line` with its box tightened to its letters (see
// LineFilter::letterBox): that box in unit coordinates of the page, origin bottom-left.
OCRLine asNamed(const Line& line, const QSize& page) {
    const QRect& box = line.box;
    const double w = page.width(), h = page.height();
    return OCRLine{
        line.text,
        QRectF(box.x() / w, 1.0 - (box.y() + box.height()) / h, box.width() / w, box.height() / h),
        line.confidence};
}

// The lines with these letter boxes read alone, each as it stands and with larger letters
// (in that order), side by side on the reader threads. Each thread makes its engine
// first; the readings are left to the threads that are ready, and a thread still making
// its engine when they are done is not waited for (it holds what it needs).
struct SideBySide {
    std::vector<QRect> letters;
    QImage image;
    int dpi = 300;
    HeaderLines::EngineOf engineOf;
    std::vector<std::optional<Line>> read;
    ItemTakers takers;

    void take() {
        TesseractEngine* engine = takers.engine(engineOf);
        if (!engine)
            return;
        takers.take([&](qsizetype i) {
            read[size_t(i)] = LineAlone::read(letters[size_t(i) / 2], {}, image, dpi, *engine,
                                              i % 2 == 0 ? 0 : HeaderLines::largerLetterHeight);
        });
    }
};

std::vector<std::optional<Line>> readSideBySide(const std::vector<QRect>& letters,
                                                const QImage& image, int dpi,
                                                const HeaderLines::EngineOf& engineOf) {
    if (letters.empty())
        return {};
    auto state = std::make_shared<SideBySide>();
    state->letters = letters;
    state->image = image;
    state->dpi = dpi;
    state->engineOf = engineOf;
    state->read.resize(2 * letters.size());
    const int takers = int(std::min<size_t>(size_t(ReaderThreads::count()), state->read.size()));
    state->takers.expect(qsizetype(state->read.size()), takers);
    for (int i = 0; i < takers; ++i)
        ReaderThreads::start([state] { state->take(); });
    state->takers.wait();
    return state->read;
}

} // namespace

namespace HeaderLines {

Line voted(const Line& line, const Line& alone, const Line& larger) {
    const qsizetype count = line.words.size();
    // For each word of `line` that starts a run to replace: the word, and the run's end.
    QList<const Word*> replacement(count, nullptr);
    QList<qsizetype> runEnd(count, -1);
    QList<bool> replaced(count, false);
    for (const Word& a : alone.words) {
        const Word* b = inPlaceOf(a, larger);
        if (!b || inPlaceOf(*b, alone) != &a || lettersAndDigits(a.text).isEmpty() ||
            lettersAndDigits(a.text) != lettersAndDigits(b->text))
            continue;
        qsizetype first = -1, last = -1;
        bool sideBySide = true;
        QRect run;
        QString read;
        for (qsizetype i = 0; i < count; ++i) {
            const QRect& box = line.words[i].box;
            if (2 * widthWithin(box, a.box) <= box.width())
                continue;
            sideBySide = sideBySide && (last < 0 || i == last + 1) && !replaced[i];
            first = first < 0 ? i : first;
            last = i;
            run = run.united(box);
            read += line.words[i].text;
        }
        if (first < 0 || !sideBySide || !samePlace(run, a.box) ||
            (first == last && lettersAndDigits(read) == lettersAndDigits(a.text)))
            continue;
        for (qsizetype i = first; i <= last; ++i)
            replaced[i] = true;
        replacement[first] = a.confidence >= b->confidence ? &a : b;
        runEnd[first] = last;
    }
    if (!replaced.contains(true))
        return line;
    QList<Word> words;
    for (qsizetype i = 0; i < count; ++i) {
        if (replacement[i]) {
            words.append(*replacement[i]);
            i = runEnd[i];
        } else {
            words.append(line.words[i]);
        }
    }
    return LineFilter::lineOf(words);
}

QList<Line> readAgain(QList<Line> lines, const QImage& image, int dpi, const EngineOf& engineOf) {
    if (lines.isEmpty() || image.isNull())
        return lines;
    QList<Line> boxed = lines;
    for (Line& line : boxed)
        line.box = LineFilter::letterBox(line);
    const std::optional<LineFilter::Page> page = LineFilter::pageOf(boxed);
    const auto isNoise = [&page](const Line& line) {
        return page && LineFilter::isNoise(line, *page);
    };
    std::vector<std::pair<double, qsizetype>> prominent;
    for (qsizetype i = 0; i < boxed.size(); ++i) {
        const OCRLine named = asNamed(boxed[i], image.size());
        if (SmartNamer::isNameCandidate(named) && !isNoise(boxed[i]))
            prominent.emplace_back(SmartNamer::prominence(named), i);
    }
    std::stable_sort(prominent.begin(), prominent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    prominent.resize(std::min(prominent.size(), size_t(readAgainCount)));
    std::vector<QRect> letters;
    for (const auto& [prominence, i] : prominent)
        letters.push_back(boxed[i].box);
    const std::vector<std::optional<Line>> read = readSideBySide(letters, image, dpi, engineOf);
    for (size_t k = 0; k < prominent.size(); ++k) {
        const std::optional<Line>& alone = read[2 * k];
        const std::optional<Line>& larger = read[2 * k + 1];
        if (!alone || !larger)
            continue;
        const qsizetype i = prominent[k].second;
        Line chosen = voted(lines[i], *alone, *larger);
        const QRect box = std::exchange(chosen.box, LineFilter::letterBox(chosen));
        if (!isNoise(chosen)) {
            chosen.box = box;
            lines[i] = std::move(chosen);
        }
    }
    return lines;
}

} // namespace HeaderLines
