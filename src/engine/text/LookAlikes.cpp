#include "engine/text/LookAlikes.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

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

} // namespace

namespace LookAlikes {

QString corrected(const QString& text) {
    return withInitialsMended(withLegalFormsMended(text));
}

} // namespace LookAlikes
