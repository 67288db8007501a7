#include "engine/text/LineChoice.h"

#include "engine/naming/DocumentDate.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace {

// Two lines lie over each other when each covers more than half of the other's height,
// or of the shorter one's width.
constexpr double overlapShare = 0.5;

double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

bool liesOver(const OCRLine& a, const OCRLine& b) {
    const QRectF& p = a.box;
    const QRectF& q = b.box;
    const double height = overlap(p.top(), p.bottom(), q.top(), q.bottom());
    const double width = overlap(p.left(), p.right(), q.left(), q.right());
    return height > overlapShare * std::max(p.height(), q.height()) &&
           width > overlapShare * std::min(p.width(), q.width());
}

QList<QDateTime> datesOf(const QString& text, const QDateTime& now) {
    return SmartNamer::dates(text, SmartNamer::NumericOrder::undetermined, {}, now);
}

// Whether a line of `lines` other than the one at `except` forms `date`.
bool formedElsewhere(const QDateTime& date, const QList<OCRLine>& lines, qsizetype except,
                     const QDateTime& now) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i != except && datesOf(lines[i].text, now).contains(date))
            return true;
    return false;
}

// The first date of the first line of `reading` that lies over `line` and forms one;
// none when no such line.
std::optional<std::pair<QDateTime, const OCRLine*>>
dateOver(const OCRLine& line, const QList<OCRLine>& reading, const QDateTime& now) {
    for (const OCRLine& other : reading) {
        if (!liesOver(line, other))
            continue;
        if (const QList<QDateTime> dates = datesOf(other.text, now); !dates.isEmpty())
            return std::pair{dates.first(), &other};
    }
    return std::nullopt;
}

} // namespace

namespace LineChoice {

bool formsDate(const QString& text, const QDateTime& now) {
    return !SmartNamer::dates(text, SmartNamer::NumericOrder::undetermined, {}, now).isEmpty();
}

QList<OCRLine> chosen(const QList<OCRLine>& first, const QList<OCRLine>& second,
                      const QDateTime& now) {
    QList<OCRLine> dated;
    for (const OCRLine& line : second)
        if (formsDate(line.text, now))
            dated.append(line);
    QList<OCRLine> result;
    QList<bool> used(dated.size(), false);
    for (qsizetype at = 0; at < first.size(); ++at) {
        OCRLine line = first[at];
        // Lines of the second reading that the first has not read at all and that lie
        // above this one (y grows upwards) come first.
        for (qsizetype i = 0; i < dated.size(); ++i) {
            if (used[i] || dated[i].box.center().y() < line.box.top() + line.box.height())
                continue;
            if (std::none_of(first.begin(), first.end(),
                             [&](const OCRLine& other) { return liesOver(other, dated[i]); })) {
                result.append(dated[i]);
                used[i] = true;
            }
        }
        const QList<QDateTime> read = datesOf(line.text, now);
        for (qsizetype i = 0; i < dated.size(); ++i) {
            if (used[i] || !liesOver(line, dated[i]))
                continue;
            // A date read both times but differently: the one that another line of the
            // page also shows, where only one of them is.
            const QDateTime other = datesOf(dated[i].text, now).first();
            if (!read.isEmpty() &&
                (other == read.first() || !formedElsewhere(other, first, at, now) ||
                 formedElsewhere(read.first(), first, at, now)))
                continue;
            line = dated[i];
            used[i] = true;
            break;
        }
        result.append(line);
    }
    for (qsizetype i = 0; i < dated.size(); ++i)
        if (!used[i] && std::none_of(first.begin(), first.end(), [&](const OCRLine& other) {
                return liesOver(other, dated[i]);
            }))
            result.append(dated[i]);
    return result;
}

QList<OCRLine> agreed(const QList<OCRLine>& lines, const QList<QList<OCRLine>>& readings,
                      const QDateTime& now) {
    QList<OCRLine> result = lines;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        std::map<QDateTime, int> votes;
        std::map<QDateTime, const OCRLine*> readAs;
        for (const QList<OCRLine>& reading : readings)
            if (const auto read = dateOver(lines[at], reading, now)) {
                ++votes[read->first];
                readAs.emplace(read->first, read->second);
            }
        for (auto& [date, count] : votes)
            if (formedElsewhere(date, lines, at, now))
                ++count;
        const QList<QDateTime> own = datesOf(lines[at].text, now);
        const int ownVotes = own.isEmpty() || !votes.count(own.first()) ? 0 : votes[own.first()];
        // The date most counted, where no other is counted as often.
        std::optional<QDateTime> best;
        int most = 0;
        for (const auto& [date, count] : votes) {
            if (count > most)
                best = date;
            else if (count == most)
                best.reset();
            most = std::max(most, count);
        }
        if (best && most >= 2 && most > ownVotes)
            result[at] = *readAs.at(*best);
    }
    return result;
}

QList<OCRLine> combined(const QList<QList<OCRLine>>& readings, const QDateTime& now) {
    if (readings.isEmpty())
        return {};
    QList<OCRLine> lines = readings.first();
    for (qsizetype i = 1; i < readings.size(); ++i)
        lines = chosen(lines, readings[i], now);
    return agreed(lines, readings, now);
}

bool anyFormsDate(const QList<OCRLine>& lines, const QDateTime& now) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const OCRLine& line) { return formsDate(line.text, now); });
}

} // namespace LineChoice
