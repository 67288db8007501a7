// The whole ingest pipeline against the installed `tesseract` command: imports the PDF
// (default ../shared/data/multipage.pdf beside the source tree) plus generated A4 pages at 300 dpi
// and waits until every page is analysed and recognized, then runs `tesseract` on the same
// rasterized pages one after another.
//
//   bench_ingest [pdf] [generated-pages]
//
// Goals: the whole ingest within 1.1 × the sequential command's time (the analysis is
// hidden behind recognition), and peak memory below 1.3 × the bytes of the page bitmaps
// the document holds plus 300 MB.

#include "engine/storage/PageStore.h"
#include "support/BenchSupport.h"
#include "workspace/ingest/PdfFile.h"
#include "workspace/services/Scheduler.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>

namespace {

// A page of text lines at 300 dpi on A4.
QImage generatedPage(int number) {
    QImage page(2480, 3508, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(42);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(
        QPointF(240, 300),
        QStringLiteral("Statement %1 of account 55-%2").arg(number).arg(9000 + number));
    for (int line = 0; line < 40; ++line) {
        painter.drawText(QPointF(240, 450 + line * 70),
                         QStringLiteral("Item %1: delivery of parts, quantity %2, price %3.%40 EUR")
                             .arg(line + 1)
                             .arg((line * 7) % 13 + 1)
                             .arg(10 + line * 3)
                             .arg(line % 10));
    }
    return page;
}

long peakMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024;
}

bool everyPageRecognized(const AppState& state, int expected) {
    const QList<ScanPage>& pages = state.document().pages();
    return pages.size() == expected && state.pipelineIdle() &&
           std::all_of(pages.begin(), pages.end(),
                       [](const ScanPage& page) { return page.hasCurrentOCR(); });
}

double runTesseract(const QString& image) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral("tesseract"), {image, QStringLiteral("stdout")});
    process.waitForFinished(-1);
    return double(clock.elapsed()) / 1000.0;
}

} // namespace

// Writes the rasterized PDF pages and the generated pages as PNG files into `folder`,
// listing them in "pages.txt" (the PDF's pages first). Runs in a child process so that
// the measured process holds nothing but the ingest.
int prepare(const QString& pdfPath, int generated, const QString& folder) {
    QStringList written;
    const std::unique_ptr<PdfFile> pdf = PdfFile::open(pdfPath);
    if (!pdf) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(pdfPath));
        return 1;
    }
    for (int i = 0; i < pdf->pageCount(); ++i) {
        const QString path = folder + QStringLiteral("/pdf-%1.png").arg(i + 1);
        if (const auto page = AppState::rasterize(*pdf, i, 300); page && page->save(path))
            written.append(path);
    }
    for (int i = 0; i < generated; ++i) {
        const QString path =
            folder + QStringLiteral("/page-%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (generatedPage(i + 1).save(path))
            written.append(path);
    }
    QFile list(folder + QStringLiteral("/pages.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    list.write(written.join(QLatin1Char('\n')).toUtf8());
    return 0;
}

int main(int argc, char** argv) {
    const QTemporaryDir home;
    bench::useTemporaryHome(home);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString pdfPath = args.size() > 1 && args[1] != QLatin1String("--prepare")
                                ? args[1]
                                : bench::sharedData(QStringLiteral("multipage.pdf"));
    const int generated = args.size() > 2 ? args[2].toInt() : 10;

    if (args.size() > 4 && args[1] == QLatin1String("--prepare"))
        return prepare(args[2], args[3].toInt(), args[4]);

    // The inputs, also as the PNG files the command reads, made by a child process.
    if (QProcess::execute(app.applicationFilePath(), {QStringLiteral("--prepare"), pdfPath,
                                                      QString::number(generated), home.path()}) !=
        0)
        return 1;
    QFile list(home.filePath(QStringLiteral("pages.txt")));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const QStringList rasterized = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    QStringList imports{pdfPath};
    for (const QString& path : rasterized) {
        if (!QFileInfo(path).fileName().startsWith(QLatin1String("pdf-")))
            imports.append(path);
    }
    const int pageCount = int(rasterized.size());
    const long inputPeak = peakMiB(RUSAGE_SELF);

    // The ingest, from the start of the state object (the recognizer's warm-up is part of it).
    QElapsedTimer clock;
    clock.start();
    AppState::Dependencies dependencies;
    dependencies.scanner = bench::scannerWithoutDevices();
    AppState state(std::move(dependencies));
    state.importFiles(imports);
    while (!everyPageRecognized(state, pageCount)) {
        app.processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    const double ingestSeconds = double(clock.elapsed()) / 1000.0;
    qint64 bitmapBytes = 0;
    for (const ScanPage& page : state.document().pages())
        bitmapBytes += page.source.sizeInBytes();
    const long ingestPeak = peakMiB(RUSAGE_SELF);

    std::printf("%-14s %8s\n", "page", "cmd s");
    double commandSeconds = 0;
    for (const QString& image : rasterized) {
        const double seconds = runTesseract(image);
        commandSeconds += seconds;
        std::printf("%-14s %8.2f\n", qPrintable(QFileInfo(image).fileName()), seconds);
    }

    const double bitmapMiB = double(bitmapBytes) / (1024.0 * 1024.0);
    const double memoryGoal =
        1.3 * double(bitmapBytes) / (1024.0 * 1024.0) + 300.0 * 1e6 / (1024.0 * 1024.0);
    std::printf("\n%d pages\n", pageCount);
    std::printf("whole ingest:          %7.2f s (%.2f s per page)\n", ingestSeconds,
                ingestSeconds / pageCount);
    std::printf("tesseract, in turn:    %7.2f s (%.2f s per page)\n", commandSeconds,
                commandSeconds / pageCount);
    std::printf("ratio:                 %7.2f (goal <= 1.10)\n", ingestSeconds / commandSeconds);
    // The pages' decoded size, whether their pixels are in memory or moved to the page cache.
    std::printf("page bitmaps:          %7.0f MiB decoded, %lld MiB of them in memory\n", bitmapMiB,
                qlonglong(PageStore::shared()->residentBytes() >> 20));
    std::printf("peak memory:           %7ld MiB (before the ingest %ld MiB; goal < %.0f MiB)\n",
                ingestPeak, inputPeak, memoryGoal);
    std::printf("largest child process: %7ld MiB (a tesseract run or the preparation)\n",
                peakMiB(RUSAGE_CHILDREN));
    return 0;
}
