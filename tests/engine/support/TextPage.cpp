#include "engine/support/TextPage.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace testing {

namespace {

struct PrintedLine {
    QString text;
    int pixelSize;
    bool bold;
    QPointF baseline; // top-left origin, on the upright page
};

QList<PrintedLine> invoiceLines() {
    return {
        {QStringLiteral("NORTHWIND TRADING"), 52, true, {90, 150}},
        {QStringLiteral("Harbour Road 12, Bristol"), 26, false, {90, 200}},
        {QStringLiteral("Invoice No. 48213"), 30, false, {90, 330}},
        {QStringLiteral("Invoice Date: 14.03.2025"), 30, false, {90, 380}},
        {QStringLiteral("Description of the delivered goods"), 26, false, {90, 500}},
        {QStringLiteral("Twelve boxes of printer paper"), 26, false, {90, 550}},
        {QStringLiteral("Thank you for your business"), 26, false, {90, 700}},
    };
}

QString normalized(const QString& text) {
    return text.simplified();
}

} // namespace

TextPage invoicePage(double tiltDegrees) {
    const QSize size(1000, 800);
    TextPage page{QImage(size, QImage::Format_Grayscale8), {}, {}};
    page.image.fill(255);
    QTransform tilt;
    tilt.translate(size.width() / 2.0, size.height() / 2.0);
    tilt.rotate(tiltDegrees);
    tilt.translate(-size.width() / 2.0, -size.height() / 2.0);

    QPainter painter(&page.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setTransform(tilt);
    painter.setPen(Qt::black);
    for (const PrintedLine& line : invoiceLines()) {
        QFont font(QStringLiteral("Nimbus Sans"));
        font.setPixelSize(line.pixelSize);
        font.setBold(line.bold);
        painter.setFont(font);
        painter.drawText(line.baseline, line.text);
        const QRectF drawn = QFontMetricsF(font).boundingRect(line.text).translated(line.baseline);
        const QPointF centre = tilt.map(drawn.center());
        page.lines.append(line.text);
        page.centres.append(QPointF(centre.x() / size.width(), 1.0 - centre.y() / size.height()));
    }
    return page;
}

double characterErrorRate(const QString& recognized, const QString& truth) {
    const QString a = normalized(recognized);
    const QString b = normalized(truth);
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            const qsizetype cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return b.isEmpty() ? double(a.size()) : double(row.back()) / double(b.size());
}

} // namespace testing
