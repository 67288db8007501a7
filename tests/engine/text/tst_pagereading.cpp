#include "common/TestRegistry.h"
#include "engine/text/PageReading.h"

#include <QFont>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Line = TesseractEngine::Line;

// A page of printed lines.
QImage printedPage(const QString& first) {
    QImage page(1200, 500, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(60, 80, first);
    for (int i = 0; i < 5; ++i)
        painter.drawText(60, 160 + 60 * i,
                         QStringLiteral("Line %1 of the harbour office statement").arg(i + 1));
    return page;
}

QStringList texts(const QList<Line>& lines) {
    QStringList result;
    for (const Line& line : lines)
        result.append(line.text);
    return result;
}

TesseractEngine& englishEngine() {
    return TesseractEngine::forThisThread(QStringLiteral("eng"),
                                          TesseractEngine::PageMode::automatic);
}

// Keeps the lines as read, marking each with the size of the page it was read from.
QList<Line> marked(QList<Line> lines, const QImage& page, TesseractEngine&) {
    for (Line& line : lines)
        line.text += QStringLiteral(" | %1x%2").arg(page.width()).arg(page.height());
    return lines;
}

} // namespace

class TestPageReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A page read on a reader thread gives the lines an engine of its own reads, passed
    // through the finish with the page they were read from.
    void readsThePageWhole() {
        const QImage page = printedPage(QStringLiteral("Quarterly statement"));
        TesseractEngine own(QStringLiteral("eng"), TesseractEngine::PageMode::automatic);
        const QList<Line> expected = marked(own.recognizeLines(page, 300), page, own);
        QCOMPARE(expected.size(), 6);
        PageReading reading(page, 300, englishEngine, marked);
        QCOMPARE(texts(reading.lines()), texts(expected));
    }

    // A reading dropped before its end does not hold up the caller, and the next reading
    // reads its own page.
    void aDroppedReadingEndsOnItsOwn() {
        const QImage first = printedPage(QStringLiteral("First page"));
        const QImage second = printedPage(QStringLiteral("Second page"));
        std::optional<PageReading> reading(std::in_place, first, 300, englishEngine, marked);
        reading.emplace(second, 300, englishEngine, marked);
        const QStringList lines = texts(reading->lines());
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("Second page | 1200x500"));
    }

    // A reading dropped before its end lets go of its page once its thread is done with it.
    void aDroppedReadingLetsGoOfItsPage() {
        const QImage page = printedPage(QStringLiteral("Dropped page"));
        { PageReading dropped(page, 300, englishEngine, marked); }
        QTRY_VERIFY_WITH_TIMEOUT(page.isDetached(), 120000);
    }

    // A reading dropped before its thread reads it reads nothing of the page.
    void aDroppedReadingReadsNothing() {
        const QImage page = printedPage(QStringLiteral("Dropped page"));
        auto asked = std::make_shared<std::atomic<bool>>(false);
        auto go = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<int>>(-1);
        {
            PageReading dropped(
                page, 300,
                [=]() -> TesseractEngine& {
                    *asked = true;
                    while (!*go)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    return englishEngine();
                },
                [=](QList<Line> lines, const QImage&, TesseractEngine&) {
                    *finished = int(lines.size());
                    return lines;
                });
            QTRY_VERIFY_WITH_TIMEOUT(*asked, 120000);
        }
        *go = true;
        QTRY_COMPARE_WITH_TIMEOUT(finished->load(), 0, 120000);
    }

    // What the reading throws reaches the caller.
    void failuresReachTheCaller() {
        PageReading reading(QImage(2, 2, QImage::Format_Grayscale8), 300, englishEngine, marked);
        QVERIFY_THROWS_EXCEPTION(TesseractError, reading.lines());
    }
};

PAPERLOOM_TEST(TestPageReading)
#include "tst_pagereading.moc"
