/*
 * Reads a generated invoice page at several tilts and prints the character error rate, the time
 * taken and each line's box and confidence, for comparison by eye.
 */
#include "common/TestRegistry.h"
#include "engine/OCRService.h"
#include "engine/TesseractEngine.h"
#include "engine/support/TextPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <thread>

namespace {

// Joins with the same newline as the expected text, so line breaks add no errors of their own.
QString joined(const QList<OCRLine>& lines) {
    QStringList texts;
    for (const OCRLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class TestOCRService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tilted_data() {
        QTest::addColumn<double>("tilt");
        QTest::newRow("upright") << 0.0;
        QTest::newRow("-5") << -5.0;
        QTest::newRow("-2") << -2.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("5") << 5.0;
    }
    void tilted() {
        QFETCH(double, tilt);
        const testing::TextPage page = testing::invoicePage(tilt);
        // Started once the page is drawn; elapsed() is read after the error rate is worked out, so
        // the time covers both.
        QElapsedTimer timer;
        timer.start();
        const QList<OCRLine> lines = OCRService::recognize(page.image);
        const double cer =
            testing::characterErrorRate(joined(lines), page.lines.join(QLatin1Char('\n')));
        qInfo() << tilt << cer << timer.elapsed() << joined(lines);
        for (const OCRLine& l : lines)
            qInfo() << l.text << l.box << l.confidence;
    }
};

PAPERLOOM_TEST(TestOCRService)
#include "tst_ocrservice.moc"
