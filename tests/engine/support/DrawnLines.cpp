#include "engine/support/DrawnLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

namespace testing {

QFont drawnLineFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(30);
    return font;
}

QImage drawnLinePage(const QString& text, int left, int baseline) {
    QImage page(900, 260, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(drawnLineFont());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(left, baseline), text);
    painter.end();
    return page;
}

TesseractEngine& englishEngine() {
    return TesseractEngine::forThisThread(QStringLiteral("eng"),
                                          TesseractEngine::PageMode::automatic);
}

TesseractEngine::Line drawnReading(const QString& drawn, const QString& read, int left,
                                   int baseline, float confidence) {
    const QFontMetrics metrics(drawnLineFont());
    const int top = baseline - metrics.capHeight();
    const QStringList readWords = read.split(QLatin1Char(' '));
    TesseractEngine::Line line{read, QRect(), confidence, {}};
    int x = left;
    const QStringList drawnWords = drawn.split(QLatin1Char(' '));
    for (qsizetype w = 0; w < drawnWords.size(); ++w) {
        TesseractEngine::Word word{readWords.value(w), QRect(), confidence, {}};
        for (const QChar c : drawnWords[w]) {
            const QRect letter(x, top, metrics.horizontalAdvance(c), metrics.capHeight());
            word.letters.append(letter);
            word.box = word.box.united(letter);
            x += metrics.horizontalAdvance(c);
        }
        x += metrics.horizontalAdvance(QLatin1Char(' '));
        line.box = line.box.united(word.box);
        line.words.append(word);
    }
    return line;
}

} // namespace testing
