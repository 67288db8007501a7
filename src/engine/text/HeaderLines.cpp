#include "engine/text/HeaderLines.h"

#include "engine/naming/CompanyName.h"
#include "engine/text/LineAlone.h"
#include "engine/text/LineFilter.h"
#include "engine/text/ReaderThreads.h"

#include <algorithm>
#include <exception>
#include <future>
#include <optional>
#include <vector>

namespace {

using Line = TesseractEngine::Line;
using Word = TesseractEngine::Word;

// Two words lie in the same place when they share more than half of the wider one's width.
bool samePlace(const QRect& a, const QRect& b) {
    const int shared = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
    return shared > 0.5 * std::max(a.width(), b.width());
}

// The word of `other` that lies where `line`'s word at `index` lies, when exactly one
// does and it lies over no other word of `line`.
const Word* counterpart(const Line& line, qsizetype index, const Line& other) {
    const Word* match = nullptr;
    for (const Word& candidate : other.words)
        if (samePlace(line.words[index].box, candidate.box)) {
            if (match)
                return nullptr;
            match = &candidate;
        }
    if (!match)
        return nullptr;
    for (qsizetype i = 0; i < line.words.size(); ++i)
        if (i != index && samePlace(line.words[i].box, match->box))
            return nullptr;
    return match;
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

// The line as the naming sees it: its letters' box in unit coordinates of the page,
// origin bottom-left.
OCRLine asNamed(const Line& line, const QSize& page) {
    const QRect box = LineFilter::letterBox(line);
    const double w = page.width(), h = page.height();
    return OCRLine{
        line.text,
        QRectF(box.x() / w, 1.0 - (box.y() + box.height()) / h, box.width() / w, box.height() / h),
        line.confidence};
}

// A line that may name the issuer holds two letters or more.
bool mayName(const QString& text) {
    return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }) >= 2;
}

} // namespace

namespace HeaderLines {

Line voted(const Line& line, const Line& alone, const Line& larger) {
    QList<Word> words = line.words;
    bool changed = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word* a = counterpart(line, i, alone);
        const Word* b = counterpart(line, i, larger);
        if (!a || !b || a->text != b->text ||
            lettersAndDigits(a->text) == lettersAndDigits(words[i].text))
            continue;
        words[i] = a->confidence >= b->confidence ? *a : *b;
        changed = true;
    }
    return changed ? LineFilter::lineOf(words) : line;
}

QList<Line> readAgain(QList<Line> lines, const QImage& image, int dpi, const EngineOf& engineOf) {
    if (lines.isEmpty() || image.isNull())
        return lines;
    QList<Line> boxed = lines;
    for (Line& line : boxed)
        line.box = LineFilter::letterBox(line);
    const std::optional<LineFilter::Page> page = LineFilter::pageOf(boxed);
    const auto isNoise = [&page](Line line) {
        line.box = LineFilter::letterBox(line);
        return page && LineFilter::isNoise(line, *page);
    };
    std::vector<std::pair<double, qsizetype>> prominent;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OCRLine named = asNamed(lines[i], image.size());
        if (SmartNamer::inNameArea(named) && mayName(lines[i].text) && !isNoise(lines[i]))
            prominent.emplace_back(SmartNamer::prominence(named), i);
    }
    std::stable_sort(prominent.begin(), prominent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    prominent.resize(std::min(prominent.size(), size_t(readAgainCount)));
    // Each line's two readings side by side, each on a reader thread; all of them are
    // waited for, also when one fails, as they read what this call holds.
    std::vector<std::optional<Line>> alone(prominent.size()), larger(prominent.size());
    std::vector<std::future<void>> readings;
    for (size_t k = 0; k < prominent.size(); ++k) {
        const QRect letters = LineFilter::letterBox(lines[prominent[k].second]);
        readings.push_back(ReaderThreads::start(
            [&, letters, k] { alone[k] = LineAlone::read(letters, {}, image, dpi, engineOf()); }));
        readings.push_back(ReaderThreads::start([&, letters, k] {
            larger[k] = LineAlone::read(letters, {}, image, dpi, engineOf(), largerLetterHeight);
        }));
    }
    std::exception_ptr failure;
    for (std::future<void>& reading : readings) {
        try {
            reading.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    for (size_t k = 0; k < prominent.size(); ++k) {
        if (!alone[k] || !larger[k])
            continue;
        const qsizetype i = prominent[k].second;
        const Line chosen = voted(lines[i], *alone[k], *larger[k]);
        if (!isNoise(chosen))
            lines[i] = chosen;
    }
    return lines;
}

} // namespace HeaderLines
