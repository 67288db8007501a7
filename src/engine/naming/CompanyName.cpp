#include "engine/naming/CompanyName.h"

#include "engine/naming/NamerText.h"
#include "engine/naming/ReferenceNumber.h"

#include <algorithm>

namespace SmartNamer {

namespace {

using namespace NamerText;

constexpr qsizetype maximumNameLength = 60;
constexpr qsizetype maximumWords = 6;

// A line with a comma and a digit is cut before the comma: "Acme Ltd, 12 High St".
OCRLine cutAtComma(OCRLine line) {
    const qsizetype comma = line.text.indexOf(QLatin1Char(','));
    if (comma >= 0 && countCodePoints(line.text, isNumeral) > 0)
        line.text = line.text.left(comma);
    return line;
}

// Whether c may join a group that holds m: similar letter height, close above or
// below, and overlapping or centred horizontally.
bool belongsWith(const OCRLine& c, const OCRLine& m) {
    const double ratio = c.box.height() / std::max(m.box.height(), 0.0001);
    const double gap = std::max(minY(m) - maxY(c), minY(c) - maxY(m));
    const double overlap = std::min(maxX(m), maxX(c)) - std::max(minX(m), minX(c));
    return ratio > 0.55 && ratio < 1.8 && gap < 1.1 * std::max(c.box.height(), m.box.height()) &&
           (overlap > -0.02 || std::abs(midX(m) - midX(c)) < 0.12);
}

QList<OCRLine> grow(const OCRLine& best, const QList<OCRLine>& candidates) {
    QList<OCRLine> group = {best};
    const auto inGroup = [&](const OCRLine& c) {
        return std::any_of(group.begin(), group.end(),
                           [&](const OCRLine& m) { return exactlyEqual(m.box, c.box); });
    };
    for (bool added = true; added;) {
        added = false;
        for (const OCRLine& c : candidates) {
            if (inGroup(c))
                continue;
            if (std::any_of(group.begin(), group.end(),
                            [&](const OCRLine& m) { return belongsWith(c, m); })) {
                group.append(c);
                added = true;
            }
        }
    }
    return group;
}

bool isNameCharacter(char32_t c) {
    return isAlphanumeric(c) || c == U' ' || c == U'&' || c == U'.' || c == U'-' || c == U',';
}

QString keptCharacters(const QString& text) {
    QList<uint> points = text.toUcs4();
    for (uint& c : points)
        if (!isNameCharacter(char32_t(c)))
            c = ' ';
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

QString firstWords(const QString& text) {
    QStringList words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("&") || countCodePoints(word, isAlphanumeric) > 0)
            words.append(word);
        if (words.size() == maximumWords)
            break;
    }
    return words.join(QLatin1Char(' '));
}

// First letter of each space-separated word upper case, the rest lower case.
QString capitalized(const QString& text) {
    QString result = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i] == QLatin1Char(' ')) {
            wordStart = true;
        } else if (wordStart) {
            const QString upper = result.mid(i, result[i].isHighSurrogate() ? 2 : 1).toUpper();
            result.replace(i, result[i].isHighSurrogate() ? 2 : 1, upper);
            i += upper.size() - 1;
            wordStart = false;
        }
    }
    return result;
}

QString recapitalized(const QString& text) {
    if (characterCount(text) <= 3)
        return text;
    if (text == text.toLower())
        return capitalized(text);
    if (text != text.toUpper())
        return text;
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words)
        if (characterCount(word) > 3 || word.contains(QLatin1Char('.')))
            word = capitalized(word);
    return words.join(QLatin1Char(' '));
}

} // namespace

const QStringList& labelWords() {
    static const QStringList table = [] {
        QStringList words;
        for (const char* word :
             {"invoice",   "receipt",   "statement",   "bill to",      "billed to", "invoiced to",
              "sold to",   "ship to",   "customer",    "date",         "page",      "tax",
              "gst",       "hst",       "pst",         "vat",          "total",     "subtotal",
              "account",   "phone",     "tel",         "fax",          "email",     "www",
              "http",      ".com",      ".ca",         "order",        "quote",     "estimate",
              "payment",   "amount",    "balance",     "qty",          "quantity",  "description",
              "item",      "thank you", "cashier",     "terminal",     "approved",  "purchase",
              "report",    "summary",   "sales order", "packing slip", "patient",   "member",
              "membership"})
            words.append(QLatin1String(word));
        return words;
    }();
    return table;
}

bool isCompanyCandidate(const OCRLine& line) {
    const QString t = trimSpacesAndTabs(line.text);
    const QString p = QLatin1Char(' ') + t.toLower() + QLatin1Char(' ');
    const qsizetype letters = countCodePoints(t, isLetter);
    const qsizetype digits = countCodePoints(t, isDecimalDigit);
    if (letters < 2 || characterCount(t) > maximumNameLength || !(line.confidence > 0.3f))
        return false;
    if (letters < 3 * digits)
        return false;
    return !containsAny(p, labelWords()) && !t.contains(QLatin1Char(':')) &&
           !containsAny(p, addressWords());
}

bool inNameArea(const OCRLine& line) {
    return midY(line) > 0.55;
}

double prominence(const OCRLine& line) {
    return 12 * line.box.height() + 0.6 * midY(line);
}

QString clean(const QString& text) {
    const QString trimmed = trimCharacters(firstWords(keptCharacters(text)), u" .,-");
    return leftCharacters(recapitalized(trimmed), maximumNameLength);
}

bool isNameCandidate(const OCRLine& line) {
    const OCRLine cut = cutAtComma(line);
    return inNameArea(cut) && isCompanyCandidate(cut);
}

std::optional<QString> company(const QList<OCRLine>& lines) {
    QList<OCRLine> candidates;
    for (const OCRLine& line : lines)
        if (isNameCandidate(line))
            candidates.append(cutAtComma(line));
    if (candidates.isEmpty())
        return std::nullopt;
    const OCRLine* best = &candidates.first();
    for (const OCRLine& c : candidates)
        if (prominence(c) > prominence(*best))
            best = &c;
    QStringList texts;
    for (const OCRLine& line : sortedTopFirst(grow(*best, candidates)))
        texts.append(line.text);
    const QString name = clean(texts.join(QLatin1Char(' ')));
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

} // namespace SmartNamer
