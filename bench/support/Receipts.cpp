#include "support/Receipts.h"

#include "engine/naming/CompanyName.h"
#include "engine/naming/SmartNamer.h"
#include "support/ErrorRate.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>
#include <QRegularExpression>

#include <cstdio>

namespace bench {

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The receipts' dates: 28/02/2016, 22-04-16, 2016/05/01, 01-NOV-2017, OCT 3, 2016,
// 15 MAY 2018, 2/5/2018, 25.03.18, (21/03/2018), 20180315. Two-digit years are this
// century's.
QDate parsedDate(const QString& text) {
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    t.replace(QLatin1Char('-'), QLatin1Char('/'));
    t.replace(QLatin1Char('.'), QLatin1Char('/'));
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    for (qsizetype i = 1; i < t.size(); ++i)
        if (t[i - 1] == QLatin1Char('/') || t[i - 1] == QLatin1Char(' '))
            t[i] = t[i].toUpper();
    for (const char* format : {"dd/MM/yyyy", "yyyy/MM/dd", "dd/MMM/yyyy", "MMM d, yyyy",
                               "dd MMM yyyy", "dd/MM/yy", "d/M/yyyy", "yyyyMMdd"}) {
        QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid())
            return date.year() < 1950 ? date.addYears(100) : date;
    }
    return {};
}

// "x1,y1,…,x4,y4,text" in pixels of an image of `size` → a line with a unit box.
std::optional<OCRLine> parsedLine(const QString& row, const QSize& size) {
    const QStringList fields = row.split(QLatin1Char(','));
    if (fields.size() < 9 || size.isEmpty())
        return std::nullopt;
    QPolygonF corners;
    for (int i = 0; i < 8; i += 2)
        corners << QPointF(fields[i].toDouble(), fields[i + 1].toDouble());
    const QRectF pixels = corners.boundingRect();
    const double w = size.width(), h = size.height();
    const QRectF unit(pixels.left() / w, 1.0 - pixels.bottom() / h, pixels.width() / w,
                      pixels.height() / h);
    return OCRLine{fields.mid(8).join(QLatin1Char(',')), unit, 1.0f};
}

std::optional<Receipt> readReceipt(const QDir& dir, const QString& stem) {
    Receipt receipt;
    receipt.name = stem;
    receipt.image = dir.filePath(stem + QStringLiteral(".jpg"));
    const QJsonObject truth =
        QJsonDocument::fromJson(contentsOf(dir.filePath(stem + QStringLiteral(".json")))).object();
    receipt.company = truth.value(QStringLiteral("company")).toString();
    receipt.dateText = truth.value(QStringLiteral("date")).toString();
    receipt.date = parsedDate(receipt.dateText);
    const QSize size = QImageReader(receipt.image).size();
    const QString rows = QString::fromUtf8(contentsOf(dir.filePath(stem + QStringLiteral(".csv"))));
    for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (const auto line = parsedLine(row.trimmed(), size))
            receipt.lines.append(*line);
    // A receipt whose date does not read still counts for its company.
    if (receipt.company.isEmpty() || receipt.lines.isEmpty())
        return std::nullopt;
    return receipt;
}

} // namespace

QList<Receipt> receiptsIn(const QString& folder) {
    const QDir dir(folder);
    QList<Receipt> receipts;
    for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
        if (const auto receipt = readReceipt(dir, stem))
            receipts.append(*receipt);
        else
            std::fprintf(stderr, "%s: truth does not read\n", qPrintable(name));
    }
    return receipts;
}

QString normalised(const QString& text) {
    QString result;
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber())
            result.append(c);
    return result;
}

QString joinedText(const QList<OCRLine>& lines) {
    QStringList texts;
    for (const OCRLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

namespace {

// The words of `text`, normalised, with how often each occurs.
QHash<QString, int> wordCounts(const QString& text) {
    QHash<QString, int> counts;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (const QString w = normalised(word); !w.isEmpty())
            ++counts[w];
    return counts;
}

double recall(const QString& recognized, const QString& truth) {
    const QHash<QString, int> found = wordCounts(recognized);
    int total = 0, hits = 0;
    const QHash<QString, int> wanted = wordCounts(truth);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        total += it.value();
        hits += std::min(it.value(), found.value(it.key()));
    }
    return total ? double(hits) / total : 1.0;
}

} // namespace

Judgement judge(const Receipt& receipt, const QList<OCRLine>& lines) {
    Judgement result;
    const QString text = joinedText(lines);
    const QString flat = normalised(text);
    result.dated = receipt.date.isValid();
    result.dateInText = result.dated && flat.contains(normalised(receipt.dateText));
    result.companyInText = flat.contains(normalised(receipt.company));
    result.errorRate = characterErrorRate(text, joinedText(receipt.lines));
    result.wordRecall = recall(text, joinedText(receipt.lines));
    const QDateTime now = result.dated ? QDateTime(receipt.date.addDays(2), QTime(10, 0))
                                       : QDateTime::currentDateTime();
    const SmartNamer::Suggestion suggestion = SmartNamer::suggest(lines, now);
    result.nameDate = suggestion.date && suggestion.date->date() == receipt.date;
    result.title = suggestion.title.value_or(QString());
    // The name keeps the company's first words only.
    result.nameCompany =
        suggestion.title &&
        normalised(result.title).contains(normalised(SmartNamer::clean(receipt.company)));
    return result;
}

} // namespace bench
