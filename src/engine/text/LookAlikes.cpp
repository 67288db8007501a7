#include "engine/text/LookAlikes.h"

#include "engine/naming/DocumentDate.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Legal forms of companies written as two words ("Sendirian Berhad", "Private Limited",
// "Proprietary Limited"). Either word read as printed vouches for the other.
constexpr std::array<std::array<const char*, 2>, 3> twoWordForms{{
    {"SDN", "BHD"},
    {"PTE", "LTD"},
    {"PTY", "LTD"},
}};

// What the recognizer reads in place of a capital letter in receipt, dot-matrix and
// thermal print.
const QHash<QChar, QString>& lookAlikes() {
    static const QHash<QChar, QString> table{
        {QLatin1Char('B'), QStringLiteral("83GP")}, {QLatin1Char('D'), QStringLiteral("O0Q")},
        {QLatin1Char('I'), QStringLiteral("1L|")},  {QLatin1Char('L'), QStringLiteral("1I|")},
        {QLatin1Char('N'), QStringLiteral("M")},    {QLatin1Char('O'), QStringLiteral("0DQ")},
        {QLatin1Char('S'), QStringLiteral("5$")},   {QLatin1Char('T'), QStringLiteral("7")},
        {QLatin1Char('Y'), QStringLiteral("V")},
    };
    return table;
}

// How many of the word's characters are look-alikes of the form's letters (case aside);
// -1 when the word is not the form or one of its look-alikes.
int lookAlikeCount(const QString& word, const QString& form) {
    if (word.size() != form.size())
        return -1;
    int count = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar read = word[i].toUpper();
        if (read == form[i])
            continue;
        if (!lookAlikes().value(form[i]).contains(read))
            return -1;
        ++count;
    }
    return count;
}

// A word of the line: its letters and digits between the punctuation around them.
struct Token {
    qsizetype start = 0; // of the core in the line
    QString core;
};

QList<Token> tokens(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[^\\s]+"));
    QList<Token> result;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString whole = match.captured();
        qsizetype first = 0, last = whole.size();
        while (first < last && !whole[first].isLetterOrNumber() &&
               whole[first] != QLatin1Char('$') && whole[first] != QLatin1Char('|'))
            ++first;
        while (last > first && !whole[last - 1].isLetterOrNumber() &&
               whole[last - 1] != QLatin1Char('|'))
            --last;
        result.append(Token{match.capturedStart() + first, whole.mid(first, last - first)});
    }
    return result;
}

// `form` written as `model` is: all capitals, a capital and small letters, or all small.
QString inCaseOf(const QString& form, const QString& model) {
    if (model == model.toUpper())
        return form;
    if (model == model.toLower())
        return form.toLower();
    return form.left(1) + form.mid(1).toLower();
}

QString withLegalFormsMended(QString text) {
    const QList<Token> words = tokens(text);
    // Mended from the end, so that the positions of the words before stay right.
    for (qsizetype i = words.size() - 2; i >= 0; --i) {
        const Token& first = words[i];
        const Token& second = words[i + 1];
        for (const auto& form : twoWordForms) {
            const QString a = QLatin1String(form[0]), b = QLatin1String(form[1]);
            const int countA = lookAlikeCount(first.core, a);
            const int countB = lookAlikeCount(second.core, b);
            if (countA < 0 || countB < 0 || countA + countB != 1)
                continue;
            if (countB == 1)
                text.replace(second.start, second.core.size(), inCaseOf(b, first.core));
            else
                text.replace(first.start, first.core.size(), inCaseOf(a, second.core));
            break;
        }
    }
    return text;
}

// A digit between initials ("D.1.Y.", "A.0.K."): the capital it looks like.
QString withInitialsMended(QString text) {
    static const QRegularExpression initial(
        QStringLiteral("(?<![\\p{L}\\p{N}])\\p{Lu}\\.([0158])\\.\\p{Lu}(?![\\p{L}\\p{N}])"));
    static const QHash<QChar, QChar> letterOf{{QLatin1Char('0'), QLatin1Char('O')},
                                              {QLatin1Char('1'), QLatin1Char('I')},
                                              {QLatin1Char('5'), QLatin1Char('S')},
                                              {QLatin1Char('8'), QLatin1Char('B')}};
    for (QRegularExpressionMatch match = initial.match(text); match.hasMatch();
         match = initial.match(text, match.capturedStart(1)))
        text[match.capturedStart(1)] = letterOf.value(text[match.capturedStart(1)]);
    return text;
}

// The digits that the recognizer reads as letters in receipt print.
QChar digitOf(QChar c) {
    switch (c.unicode()) {
    case 'O':
    case 'o':
    case 'D':
    case 'Q':
        return QLatin1Char('0');
    case 'I':
    case 'i':
    case 'l':
    case '|':
        return QLatin1Char('1');
    default:
        return c;
    }
}

// Whether three numbers are a day that exists in one of the orders a date is written in.
bool isDay(const QString& first, const QString& second, const QString& third) {
    const int a = first.toInt(), b = second.toInt(), c = third.toInt();
    if (first.size() == 4)
        return SmartNamer::makeDate(a, b, c).has_value();
    return SmartNamer::makeDate(c, b, a).has_value() || SmartNamer::makeDate(c, a, b).has_value();
}

QString withDatesMended(QString text) {
    static const QRegularExpression date(QStringLiteral(
        "(?<![\\p{L}\\p{N}])([0-9OoDQIil|]{1,4})( ?)([-/.])( ?)([0-9OoDQIil|]{1,2})( ?)\\3( ?)"
        "([0-9OoDQIil|]{2,4})(?![\\p{L}\\p{N}])"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = date.globalMatch(text); it.hasNext();)
        matches.append(it.next());
    // Mended from the end, so that the positions of the dates before stay right.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        if ((!match->captured(2).isEmpty() && !match->captured(4).isEmpty()) ||
            (!match->captured(6).isEmpty() && !match->captured(7).isEmpty()))
            continue;
        QStringList groups{match->captured(1), match->captured(5), match->captured(8)};
        // Letters alone make a group of two at most, and one group at most.
        const auto lettersOnly = [](const QString& group) { return !group.contains(digit); };
        const auto bare = std::count_if(groups.begin(), groups.end(), lettersOnly);
        if (bare > 1 || std::any_of(groups.begin(), groups.end(), [&](const QString& group) {
                return lettersOnly(group) && group.size() > 2;
            }))
            continue;
        for (QString& group : groups)
            for (QChar& c : group)
                c = digitOf(c);
        const QString mended = groups.join(match->captured(3));
        if (mended != match->captured() && isDay(groups[0], groups[1], groups[2]))
            text.replace(match->capturedStart(), match->capturedLength(), mended);
    }
    return text;
}

} // namespace

namespace LookAlikes {

QString corrected(const QString& text) {
    return withInitialsMended(withLegalFormsMended(text));
}

QString datesMended(const QString& text) {
    return withDatesMended(text);
}

} // namespace LookAlikes
