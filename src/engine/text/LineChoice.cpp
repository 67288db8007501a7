#include "engine/text/LineChoice.h"

#include "engine/naming/DocumentDate.h"

#include <algorithm>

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
    for (OCRLine line : first) {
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
        if (!formsDate(line.text, now))
            for (qsizetype i = 0; i < dated.size(); ++i)
                if (!used[i] && liesOver(line, dated[i])) {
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

} // namespace LineChoice
