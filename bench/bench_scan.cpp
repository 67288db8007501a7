// Scanning into the workspace against the command-line road: SANE's `test` backend feeds
// its 10 feeder pages (A4, 300 dpi, grey, grid picture) through the scanner controller into
// the document until every page is analysed and recognized; beside it, `scanimage --batch`
// with the same device and options followed by `tesseract` on each page, in the same run.
//
//   bench_scan
//   bench_scan --realistic [--pace IMAGES_PER_MINUTE] [--pages N]
//
// Goals: the whole scan within 0.8 × the command-line road (analysis and recognition run
// while the feeder still scans), and the first page in the document before the last page
// is scanned.
//
// Beside the times it prints when each page reached the document and when its text was
// stored, the processor time of both roads (the test backend delivers its pages at once,
// so on a busy machine the roads compete for processors rather than wait for paper), and
// the mean time of each step the diagnostic log records per page.
//
// The realistic run feeds real pages at a feeder's pace instead: the tests' own SANE
// backend serves the book pages and receipts of ../shared/data (a book page, then three
// receipts, and so on), grey at 300 dpi, one every 60 ÷ pace seconds (default 30 images a
// minute, 40 pages). It prints when each page arrived from the scanner and when its text
// was stored, and ends with the line
//   realistic: last text N.N s after the last page, peak M MiB
// Goals: the last text at most 5 s after the last page, peak memory under 1.5 GB.

#include "support/BenchSupport.h"

#include "acquisition/scanner/ScannerManager.h"
#include "engine/platform/Log.h"
#include "workspace/services/Scheduler.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <numeric>

#include <sys/resource.h>

namespace {

struct OurRun {
    double total = 0, firstPage = 0, lastScanned = 0, cpu = 0;
    int pages = 0;
    QList<double> arrived, recognized; // seconds from the scan request, page by page
};

double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Processor time (user and system) of this process, or of its waited-for children.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString timesText(const QList<double>& times) {
    QStringList items;
    for (double t : times)
        items.append(QString::number(t, 'f', 1));
    return items.join(QLatin1Char(' '));
}

// The mean of the per-page step times the log records: "edges 0.2s", "ocr: 0.5s", ...
void printLoggedSteps() {
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression step(
        QStringLiteral(R"((queued|edges|blank|rotation|ocr:) (\d+\.\d)s)"));
    QMap<QString, QList<double>> steps;
    for (const QByteArray& line : log.readAll().split('\n')) {
        auto it = step.globalMatch(QString::fromUtf8(line));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            steps[m.captured(1)].append(m.captured(2).toDouble());
        }
    }
    QStringList items;
    for (auto it = steps.cbegin(); it != steps.cend(); ++it) {
        const double sum = std::accumulate(it->cbegin(), it->cend(), 0.0);
        items.append(QStringLiteral("%1 %2 s (%3)")
                         .arg(it.key())
                         .arg(sum / double(it->size()), 0, 'f', 2)
                         .arg(it->size()));
    }
    std::printf("logged steps, mean per page: %s\n", qPrintable(items.join(QStringLiteral(", "))));
}

// The workspace with the program's scanner controller on the one scanner SANE offers,
// set to scan grey at 300 dpi from the feeder.
struct Workspace {
    ScannerManager* scanner = nullptr;
    std::unique_ptr<AppState> state;
};

Workspace feederWorkspace() {
    auto manager = std::make_unique<ScannerManager>();
    Workspace workspace{manager.get(), nullptr};
    AppState::Dependencies dependencies;
    dependencies.scanner = std::move(manager);
    workspace.state = std::make_unique<AppState>(std::move(dependencies));
    ScanSettings settings = workspace.state->settings();
    settings.source = ScanSource::feeder;
    settings.colorMode = ColorMode::gray;
    settings.resolution = 300;
    workspace.state->setSettings(settings);
    return workspace;
}

bool becameReady(const ScannerManager* scanner) {
    if (QTest::qWaitFor([&] { return scanner->phase().kind == ScannerPhase::Kind::ready; }, 30000))
        return true;
    std::printf("the scanner did not become ready\n");
    return false;
}

OurRun scanIntoWorkspace() {
    const Workspace workspace = feederWorkspace();
    ScannerManager* scanner = workspace.scanner;
    AppState& state = *workspace.state;
    ScanSettings settings = state.settings();
    settings.paperSize = PaperSize::a4;
    settings.vendorValues = QMap<QString, double>{{QStringLiteral("test-picture"), 3}}; // Grid
    state.setSettings(settings);
    if (!becameReady(scanner))
        return {};
    OurRun run;
    QElapsedTimer clock;
    QObject::connect(scanner, &ScannerController::phaseChanged, scanner, [&] {
        if (scanner->phase() == ScannerPhase::scanning(11))
            run.lastScanned = clock.elapsed() / 1000.0;
    });
    QObject::connect(&state, &AppState::documentChanged, &state, [&] {
        const QList<ScanPage>& pages = state.document().pages();
        const double now = clock.elapsed() / 1000.0;
        while (run.arrived.size() < pages.size())
            run.arrived.append(now);
        const auto read = std::count_if(pages.cbegin(), pages.cend(),
                                        [](const ScanPage& p) { return p.hasCurrentOCR(); });
        while (run.recognized.size() < read)
            run.recognized.append(now);
        if (run.firstPage == 0 && !pages.isEmpty())
            run.firstPage = now;
    });
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    clock.start();
    scanner->scan();
    const bool done = QTest::qWaitFor(
        [&] {
            const QList<ScanPage>& pages = state.document().pages();
            return pages.size() == 10 && state.pipelineIdle() &&
                   std::all_of(pages.cbegin(), pages.cend(),
                               [](const ScanPage& p) { return p.hasCurrentOCR(); });
        },
        600000);
    run.total = clock.elapsed() / 1000.0;
    run.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (!done)
        std::printf("the pages did not all arrive\n");
    run.pages = int(state.document().pages().size());
    return run;
}

struct TheirRun {
    double total = 0, cpu = 0;
};

TheirRun commandLineRoad(const QString& folder) {
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    QProcess scan;
    scan.setWorkingDirectory(folder);
    scan.start(QStringLiteral("scanimage"),
               {QStringLiteral("-d"), QStringLiteral("test:0"), QStringLiteral("--source"),
                QStringLiteral("Automatic Document Feeder"), QStringLiteral("--mode"),
                QStringLiteral("Gray"), QStringLiteral("--resolution"), QStringLiteral("300"),
                QStringLiteral("-x"), QStringLiteral("210"), QStringLiteral("-y"),
                QStringLiteral("297"), QStringLiteral("--test-picture"), QStringLiteral("Grid"),
                QStringLiteral("--format=tiff"), QStringLiteral("--batch=page%d.tif")});
    scan.waitForFinished(600000);
    const QStringList files = QDir(folder).entryList({QStringLiteral("page*.tif")}, QDir::Files);
    for (const QString& file : files) {
        QProcess ocr;
        ocr.setWorkingDirectory(folder);
        ocr.start(QStringLiteral("tesseract"), {file, file + QStringLiteral(".txt")});
        ocr.waitForFinished(600000);
    }
    std::printf("command line: %lld pages scanned\n", static_cast<long long>(files.size()));
    return {clock.elapsed() / 1000.0, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
}

#ifdef PAPERLOOM_FAKE_SANE_DIR
struct Realistic {
    double pace = 30; // images a minute
    int pages = 40;
};

// The pages the feeder holds, as 8-bit grey PNM files page-NNN.pnm in `folder`; false
// when the sample pages are missing.
bool preparePages(const Realistic& options, const QString& folder) {
    const QDir data(bench::sharedData());
    QStringList books;
    for (const char* name : {"phototest.tif", "eurotext.tif", "8087_054.3B.tif"})
        books.append(data.filePath(QString::fromLatin1(name)));
    const QDir receiptFolder(data.filePath(QStringLiteral("receipts")));
    const QStringList receipts =
        receiptFolder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (receipts.isEmpty()) {
        std::printf("no receipts in %s\n", qPrintable(receiptFolder.path()));
        return false;
    }
    int receipt = 0;
    for (int i = 0; i < options.pages; ++i) {
        const QString source = i % 4 == 0
                                   ? books[(i / 4) % books.size()]
                                   : receiptFolder.filePath(receipts[receipt++ % receipts.size()]);
        const QImage image = QImage(source).convertToFormat(QImage::Format_Grayscale8);
        QFile file(
            QDir(folder).filePath(QStringLiteral("page-%1.pnm").arg(i, 3, 10, QLatin1Char('0'))));
        if (image.isNull() || !file.open(QIODevice::WriteOnly)) {
            std::printf("cannot prepare %s\n", qPrintable(source));
            return false;
        }
        file.write(
            QStringLiteral("P5\n%1 %2\n255\n").arg(image.width()).arg(image.height()).toLatin1());
        for (int y = 0; y < image.height(); ++y)
            file.write(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
    }
    return true;
}

QString loadText() {
    QProcess uptime;
    uptime.start(QStringLiteral("uptime"), {});
    uptime.waitForFinished(5000);
    return QString::fromLocal8Bit(uptime.readAllStandardOutput()).trimmed();
}

int realisticRun(const Realistic& options) {
    const QDir pageFolder = QDir(qEnvironmentVariable("HOME"));
    pageFolder.mkpath(QStringLiteral("feeder"));
    const QString pages = pageFolder.filePath(QStringLiteral("feeder"));
    if (!preparePages(options, pages))
        return 1;
    const int paceMs = int(60000.0 / options.pace);
    bench::useSaneConfiguration(
        {{QStringLiteral("dll.conf"), QByteArray("plfake\n")},
         {QStringLiteral("plfake.conf"),
          QStringLiteral("device feeder model=Feeder sources=ADF pages=%1 paper=1 pages-from=%2 "
                         "pace-ms=%3\n")
              .arg(options.pages)
              .arg(pages)
              .arg(paceMs)
              .toUtf8()}});
    qputenv("LD_LIBRARY_PATH", PAPERLOOM_FAKE_SANE_DIR);
    const Workspace workspace = feederWorkspace();
    ScannerManager* scanner = workspace.scanner;
    AppState& state = *workspace.state;
    if (!becameReady(scanner))
        return 1;
    std::printf("load before: %s\n", qPrintable(loadText()));
    QElapsedTimer clock;
    QList<double> arrived;
    QHash<QUuid, double> stored;
    QObject::connect(scanner, &ScannerController::phaseChanged, scanner, [&] {
        const ScannerPhase phase = scanner->phase();
        if (phase.kind == ScannerPhase::Kind::scanning)
            while (arrived.size() < phase.page - 1)
                arrived.append(clock.elapsed() / 1000.0);
    });
    QObject::connect(&state, &AppState::documentChanged, &state, [&] {
        for (const ScanPage& page : state.document().pages())
            if (page.hasCurrentOCR() && !stored.contains(page.id))
                stored.insert(page.id, clock.elapsed() / 1000.0);
    });
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    clock.start();
    scanner->scan();
    const bool done = QTest::qWaitFor(
        [&] {
            const QList<ScanPage>& document = state.document().pages();
            return arrived.size() >= options.pages && !scanner->phase().isScanning() &&
                   state.pipelineIdle() &&
                   std::all_of(document.cbegin(), document.cend(),
                               [](const ScanPage& p) { return p.hasCurrentOCR(); });
        },
        options.pages * paceMs + 1200000);
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    const QList<ScanPage>& document = state.document().pages();
    if (!done)
        std::printf("the run did not end: %lld pages arrived, %lld in the document\n",
                    static_cast<long long>(arrived.size()),
                    static_cast<long long>(document.size()));
    double lastText = 0;
    for (qsizetype i = 0; i < document.size(); ++i) {
        const double text = stored.value(document[i].id, -1);
        lastText = std::max(lastText, text);
        std::printf("page %2lld: arrived %6.1f s, text stored %6.1f s\n",
                    static_cast<long long>(i + 1), i < arrived.size() ? arrived[i] : -1.0, text);
    }
    printLoggedSteps();
    std::printf("processor time %.1f s (%.2f s a page); load after: %s\n", cpu,
                cpu / std::max<qsizetype>(1, document.size()), qPrintable(loadText()));
    const double lastPage = arrived.isEmpty() ? 0 : arrived.last();
    std::printf("realistic: last text %.1f s after the last page, peak %ld MiB\n",
                lastText - lastPage, bench::peakMemoryMiB());
    return done ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (arguments.contains(QLatin1String("--realistic"))) {
#ifdef PAPERLOOM_FAKE_SANE_DIR
        Realistic options;
        for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--pace"))
                options.pace = std::max(1.0, arguments[i + 1].toDouble());
            else if (arguments[i] == QLatin1String("--pages"))
                options.pages = std::max(1, arguments[i + 1].toInt());
        }
        const QTemporaryDir home;
        bench::useTemporaryHome(home);
        QGuiApplication app(argc, argv);
        return realisticRun(options);
#else
        std::printf("the realistic run needs the tests' SANE backend: build with the tests\n");
        return 1;
#endif
    }
    const QTemporaryDir home;
    bench::useTemporaryHome(home);
    bench::useSaneConfiguration(
        {{QStringLiteral("dll.conf"), QByteArray("test\n")},
         {QStringLiteral("test.conf"), QByteArray("number_of_devices 1\ngeometry_max 300\n")}});
    QGuiApplication app(argc, argv);
    const OurRun ours = scanIntoWorkspace();
    QTemporaryDir folder;
    const TheirRun theirs = commandLineRoad(folder.path());
    std::printf("paperloom: %d pages, total %.2f s, first page in document %.2f s, last page "
                "scanned %.2f s, processor time %.2f s\n",
                ours.pages, ours.total, ours.firstPage, ours.lastScanned, ours.cpu);
    std::printf("pages in the document at (s): %s\n", qPrintable(timesText(ours.arrived)));
    std::printf("text stored at (s): %s\n", qPrintable(timesText(ours.recognized)));
    printLoggedSteps();
    std::printf("scanimage --batch + tesseract: total %.2f s, processor time %.2f s\n",
                theirs.total, theirs.cpu);
    const double ratio = theirs.total > 0 ? ours.total / theirs.total : 0;
    std::printf("ratio %.2f (goal <= 0.80) %s; first page before last scanned: %s\n", ratio,
                ratio <= 0.8 ? "met" : "missed",
                ours.firstPage > 0 && ours.firstPage < ours.lastScanned ? "yes" : "no");
    std::printf("peak memory %ld MiB\n", bench::peakMemoryMiB());
    return 0;
}
