#include "common/TestRegistry.h"
#include "engine/analysis/PageAnalysis.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/imaging/ImageProcessor.h"
#include "engine/imaging/RenderContext.h"
#include "engine/naming/SmartNamer.h"
#include "engine/support/TextPage.h"
#include "engine/support/ThreadStarts.h"
#include "engine/text/OCRService.h"
#include "engine/text/ReaderThreads.h"
#include "engine/text/TesseractEngine.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <opencv2/core/utility.hpp>

#include <chrono>
#include <cmath>
#include <future>
#include <latch>
#include <thread>
#include <vector>

namespace {

QString joined(const QList<OCRLine>& lines) {
    QStringList texts;
    for (const OCRLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

const OCRLine* lineContaining(const QList<OCRLine>& lines, const QString& text) {
    for (const OCRLine& line : lines)
        if (line.text.contains(text))
            return &line;
    return nullptr;
}

// The process's threads but those of Qt's own pool ("Thread (pooled)"), which Qt's image
// conversions start and end as they please (they end after 30 s idle, so under load they
// come and go between two counts). Engines never run on them, and a thread they start
// takes its name from the thread that starts it.
int threadsOfProcess() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int count = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "Thread (pooled)")
            ++count;
    }
    return count;
}

// OpenCV's parallel loops run on a pool of worker threads that grows as the loops ask for
// help: how many a loop starts depends on how busy the machine is. A long loop of short
// waits makes it start all of them, so that no later loop starts any.
void startEveryOpenCvWorker() {
    cv::parallel_for_(cv::Range(0, 128), [](const cv::Range&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
}

// Starts every thread of `pool` and keeps them, so that no later job starts one.
void startEveryThreadOf(QThreadPool& pool) {
    pool.setExpiryTimeout(-1);
    std::latch all(pool.maxThreadCount());
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([&all] { all.arrive_and_wait(); });
    pool.waitForDone();
}

// Runs `work` on a new thread, so it gets an engine of its own, and waits for it.
template <typename Work> void onOwnThread(Work work) {
    std::thread thread(work);
    thread.join();
}

// Sets PAPERLOOM_OCR_LANGUAGES for the life of the object.
class Languages {
public:
    explicit Languages(const QByteArray& value) : previous_(qgetenv("PAPERLOOM_OCR_LANGUAGES")) {
        qputenv("PAPERLOOM_OCR_LANGUAGES", value);
    }
    ~Languages() {
        if (previous_.isEmpty())
            qunsetenv("PAPERLOOM_OCR_LANGUAGES");
        else
            qputenv("PAPERLOOM_OCR_LANGUAGES", previous_);
    }

private:
    QByteArray previous_;
};

// The lines of a photographed page read as a new page is: its outline and orientation
// found, then rendered upright and recognized.
QList<OCRLine> readAsNewPage(const QImage& photo) {
    PageEdits edits;
    edits.perspective = ImageProcessor::detectDocument(photo, 0.12);
    edits.rotation = ImageProcessor::detectRotation(photo, edits);
    const std::optional<QImage> rendering = ImageProcessor::context().createImage(
        ImageProcessor::pipeline(photo, edits, std::nullopt, true), false);
    return rendering ? OCRService::recognize(*rendering) : QList<OCRLine>();
}

// A gray receipt printed in dots, as a dot-matrix printer or a worn thermal head prints:
// every stroke broken into dots of 2 pixels, 3 pixels apart.
struct DottedReceipt {
    QImage image;
    QPointF dateCentre; // unit coordinates, origin bottom-left
};

DottedReceipt dottedReceipt() {
    const QStringList lines{QStringLiteral("CORNER BAKERY & CAFE"),
                            QStringLiteral("12 MARKET STREET, LEEDS"),
                            QStringLiteral("TAX INVOICE"),
                            QStringLiteral("DATE 14/03/2025 10:42"),
                            QStringLiteral("WHOLEMEAL BREAD   2.40"),
                            QStringLiteral("TOTAL             8.75"),
                            QStringLiteral("THANK YOU FOR VISITING")};
    QImage printed(620, 520, QImage::Format_Grayscale8);
    printed.fill(255);
    DottedReceipt receipt{QImage(printed.size(), QImage::Format_Grayscale8), {}};
    receipt.image.fill(255);
    QPainter painter(&printed);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(32);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    double baseline = 60;
    for (const QString& text : lines) {
        const QPointF origin(40, baseline);
        painter.drawText(origin, text);
        if (text.startsWith(QStringLiteral("DATE"))) {
            const QPointF centre = metrics.boundingRect(text).translated(origin).center();
            receipt.dateCentre =
                QPointF(centre.x() / printed.width(), 1.0 - centre.y() / printed.height());
        }
        baseline += 60;
    }
    painter.end();
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            if (printed.constScanLine(y)[x] < 128 && x % 3 < 2 && y % 3 < 2)
                receipt.image.scanLine(y)[x] = 0;
    return receipt;
}

} // namespace

class TestOCRService : public QObject {
    Q_OBJECT

    double uprightErrorRate_ = 0;
    QList<OCRLine> upright_;

private Q_SLOTS:
    void initTestCase() {
        const testing::TextPage page = testing::invoicePage();
        upright_ = OCRService::recognize(page.image);
        uprightErrorRate_ =
            testing::characterErrorRate(joined(upright_), page.lines.join(QLatin1Char('\n')));
        QVERIFY2(uprightErrorRate_ < 0.02, qPrintable(QString::number(uprightErrorRate_)));
    }

    void invoiceIsNamed() {
        const testing::TextPage page = testing::invoicePage();
        const QList<OCRLine> lines = OCRService::recognize(page.image);
        // Reading order: top to bottom, as printed.
        QCOMPARE(lines.size(), page.lines.size());
        QCOMPARE(lines.first().text, page.lines.first());
        QVERIFY(lines.first().confidence > 0.5f && lines.first().confidence <= 1.0f);
        const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
        const SmartNamer::Suggestion suggestion = SmartNamer::suggest(lines, now);
        QCOMPARE(SmartNamer::expand(QStringLiteral("{docdate} {company} ({ref})"), suggestion.title,
                                    suggestion.date, suggestion.reference, now, 1),
                 QStringLiteral("2025-03-14 Northwind Trading (48213)"));
    }

    void topOfPageIsNearOne() {
        const testing::TextPage page = testing::invoicePage();
        const QList<OCRLine> lines = OCRService::recognize(page.image);
        QVERIFY(!lines.isEmpty());
        const QRectF top = lines.first().box;
        QVERIFY2(top.bottom() > 0.85 && top.bottom() <= 1.0, qPrintable(QString::number(top.y())));
        QVERIFY(top.contains(page.centres.first()));
    }

    // A small receipt without a resolution, photographed the wrong way up or on its side,
    // is turned upright and read in full, with its lines where the upright page has them.
    void turnedReceiptReadsLikeUpright() {
        const testing::TextPage receipt = testing::receiptPhoto();
        const QList<OCRLine> upright = readAsNewPage(receipt.image);
        const double errorRate =
            testing::characterErrorRate(joined(upright), receipt.lines.join(QLatin1Char('\n')));
        QVERIFY2(errorRate < 0.05, qPrintable(joined(upright)));
        for (int turns = 1; turns < 4; ++turns) {
            const QList<OCRLine> lines =
                readAsNewPage(ImageFilters::quarterTurned(receipt.image, turns));
            QCOMPARE(joined(lines), joined(upright));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QPointF offset = lines[i].box.center() - upright[i].box.center();
                QVERIFY2(std::hypot(offset.x(), offset.y()) < 0.01, qPrintable(lines[i].text));
                QVERIFY(std::abs(lines[i].box.height() - upright[i].box.height()) < 0.005);
            }
        }
    }

    // A receipt printed in dots, of which the readings of the page as it stands read no
    // date (nor anything else), is read further from a copy with its dots joined: its
    // date is read, and lies where it is printed.
    void dottedReceiptIsDated() {
        const DottedReceipt receipt = dottedReceipt();
        const QList<OCRLine> lines = OCRService::recognize(receipt.image);
        const OCRLine* date = lineContaining(lines, QStringLiteral("14/03/2025"));
        QVERIFY2(date, qPrintable(joined(lines)));
        QVERIFY2(date->box.contains(receipt.dateCentre), qPrintable(joined(lines)));
    }

    void blankPageHasNoLines() {
        QImage blank(800, 600, QImage::Format_Grayscale8);
        blank.fill(255);
        QVERIFY(OCRService::recognize(blank).isEmpty());
        QVERIFY(OCRService::recognize(QImage()).isEmpty());
    }

    // An image the recognizer cannot read is a failure, not a page without text.
    void tooSmallImageFails() {
        QImage tiny(2, 40, QImage::Format_Grayscale8);
        tiny.fill(0);
        QVERIFY_THROWS_EXCEPTION(TesseractError, OCRService::recognize(tiny));
    }

    // Colour, transparent and bilevel images are read like gray ones.
    void pixelFormats_data() {
        QTest::addColumn<QImage>("image");
        const QImage gray = testing::invoicePage().image;
        QImage transparent(gray.size(), QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                if (const int ink = 255 - qGray(gray.pixel(x, y)); ink > 0)
                    transparent.setPixel(x, y, qRgba(0, 0, 0, ink));
        QTest::newRow("transparent") << transparent;
        QTest::newRow("rgb") << gray.convertToFormat(QImage::Format_RGB888);
        const QImage bilevel = gray.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        QTest::newRow("bilevel") << bilevel;
        // The same picture with the indices of ink and paper swapped.
        QImage swapped = bilevel;
        swapped.invertPixels();
        swapped.setColorTable({bilevel.color(1), bilevel.color(0)});
        QTest::newRow("bilevel, other colour table") << swapped;
        QTest::newRow("bilevel tilted") << testing::invoicePage(3).image.convertToFormat(
            QImage::Format_MonoLSB, Qt::ThresholdDither);
    }
    void pixelFormats() {
        QFETCH(QImage, image);
        const QList<OCRLine> lines = OCRService::recognize(image);
        QVERIFY2(lineContaining(lines, QStringLiteral("Invoice No. 48213")),
                 qPrintable(joined(lines)));
        QVERIFY2(lineContaining(lines, QStringLiteral("NORTHWIND TRADING")),
                 qPrintable(joined(lines)));
    }

    void tiltedPage_data() {
        QTest::addColumn<double>("tilt");
        for (const double tilt : {-5.0, -2.0, 2.0, 5.0})
            QTest::newRow(qPrintable(QString::number(tilt))) << tilt;
    }
    void tiltedPage() {
        QFETCH(double, tilt);
        const testing::TextPage page = testing::invoicePage(tilt);
        const QList<OCRLine> lines = OCRService::recognize(page.image);
        const double errorRate =
            testing::characterErrorRate(joined(lines), page.lines.join(QLatin1Char('\n')));
        QVERIFY2(errorRate <= uprightErrorRate_ + 0.02,
                 qPrintable(QString::number(errorRate) + QLatin1Char(' ') + joined(lines)));
        // Each line's box lies over the words where they were printed on the tilted page.
        for (qsizetype i = 0; i < page.lines.size(); ++i) {
            const QString firstWord = page.lines[i].section(QLatin1Char(' '), 0, 1);
            const OCRLine* line = lineContaining(lines, firstWord);
            QVERIFY2(line, qPrintable(firstWord));
            QVERIFY2(line->box.contains(page.centres[i]), qPrintable(page.lines[i]));
            QVERIFY(line->box.height() < 0.15);
        }
    }

    // A page tilted by a couple of degrees is read from a straightened copy; its lines' boxes
    // are as tall as their letters on the upright page, not as tall as the slant covers,
    // which would make long lines look like large print.
    void straightenedLinesKeepTheirHeight_data() {
        QTest::addColumn<double>("tilt");
        QTest::newRow("clockwise") << 2.0;
        QTest::newRow("anticlockwise") << -2.0;
    }
    void straightenedLinesKeepTheirHeight() {
        QFETCH(double, tilt);
        const QList<OCRLine> lines = OCRService::recognize(testing::invoicePage(tilt).image);
        for (const OCRLine& straight : upright_) {
            const QString firstWords = straight.text.section(QLatin1Char(' '), 0, 1);
            const OCRLine* line = lineContaining(lines, firstWords);
            QVERIFY2(line, qPrintable(firstWords));
            QVERIFY2(std::abs(line->box.height() - straight.box.height()) <
                         0.25 * straight.box.height(),
                     qPrintable(straight.text));
        }
    }

    // Debian packages a language's model as tesseract-ocr-<language>, a script's model
    // as tesseract-ocr-script-<four-letter script code>.
    void packageOfModel_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("package");
        QTest::newRow("language") << QStringLiteral("deu") << QStringLiteral("tesseract-ocr-deu");
        QTest::newRow("language and variant")
            << QStringLiteral("chi_sim_vert") << QStringLiteral("tesseract-ocr-chi-sim-vert");
        QTest::newRow("script") << QStringLiteral("Latin")
                                << QStringLiteral("tesseract-ocr-script-latn");
        QTest::newRow("script in its folder")
            << QStringLiteral("script/Cyrillic") << QStringLiteral("tesseract-ocr-script-cyrl");
        QTest::newRow("script of two words")
            << QStringLiteral("Canadian_Aboriginal") << QStringLiteral("tesseract-ocr-script-cans");
        QTest::newRow("vertical script")
            << QStringLiteral("HanT_vert") << QStringLiteral("tesseract-ocr-script-hant-vert");
        QTest::newRow("script named by its language")
            << QStringLiteral("Vietnamese") << QStringLiteral("tesseract-ocr-script-viet");
    }
    void packageOfModel() {
        QFETCH(QString, language);
        QFETCH(QString, package);
        QCOMPARE(TesseractEngine::packageOf(language), package);
    }

    void missingLanguageNamesThePack_data() {
        QTest::addColumn<QByteArray>("languages");
        QTest::addColumn<QString>("pack");
        QTest::newRow("only language") << QByteArray("xyz") << QStringLiteral("tesseract-ocr-xyz");
        QTest::newRow("first language")
            << QByteArray("xyz+eng") << QStringLiteral("tesseract-ocr-xyz.");
        QTest::newRow("second language")
            << QByteArray("eng+xyz") << QStringLiteral("tesseract-ocr-xyz.");
    }
    void missingLanguageNamesThePack() {
        QFETCH(QByteArray, languages);
        QFETCH(QString, pack);
        const Languages configured(languages);
        QString message;
        onOwnThread([&] {
            try {
                OCRService::recognize(testing::invoicePage().image);
            } catch (const TesseractError& error) {
                message = QString::fromUtf8(error.what());
            }
        });
        QVERIFY2(message.contains(pack), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("\"xyz\" is missing")));
        // Warming up with the same setting neither throws nor reports.
        onOwnThread([] { OCRService::warmUp(); });
    }

    // Each engine runs on the calling thread alone: recognizing starts no worker threads
    // (OpenMP would keep a pool of them alive beside the thread that used it). The
    // warm-up starts the orientation reader's four threads and the reader threads (those
    // not started yet by earlier recognitions), and no more.
    void recognitionStartsNoThreads() {
        startEveryOpenCvWorker();
        const QImage tilted = testing::invoicePage(3).image;
        int before = 0, warm = 0, after = 0;
        onOwnThread([&] {
            before = threadsOfProcess();
            OCRService::warmUp();
            warm = threadsOfProcess();
            OCRService::recognize(tilted);
            after = threadsOfProcess();
        });
        QVERIFY2(warm <= before + 4 + ReaderThreads::count(),
                 qPrintable(QStringLiteral("%1 → %2").arg(before).arg(warm)));
        QCOMPARE(after, warm);
    }

    // A page is read on the reader threads: once the process's pools have all their
    // threads, recognizing pages starts none (a thread started per page is also one
    // more chance to meet the program loader busy).
    void recognitionStartsNoThreadPerPage() {
        startEveryOpenCvWorker();
        startEveryThreadOf(*QThreadPool::globalInstance());
        testing::startEveryReaderThread();
        const QImage tilted = testing::invoicePage(3).image;
        int started = -1;
        onOwnThread([&] {
            OCRService::warmUp();
            const int before = testing::threadsStarted();
            for (int page = 0; page < 2; ++page)
                OCRService::recognize(tilted);
            started = testing::threadsStarted() - before;
        });
        QCOMPARE(started, 0);
    }
};

PAPERLOOM_TEST(TestOCRService)
#include "tst_ocrservice.moc"
