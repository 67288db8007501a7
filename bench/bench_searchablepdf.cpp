// From a PDF to a searchable PDF, end to end through the workspace: the file is imported,
// every page analysed and recognized, and the pages saved as one searchable PDF. Beside it
// in the same run, `ocrmypdf --force-ocr -j N` on the same file (N = the machine's cores).
// Reports both wall times and the character error rate of each text layer (`pdftotext`)
// measured against the other's, as the file has no ground truth of its own, and the share of
// each one's words that the other lacks, in any order.
//
//   bench_searchablepdf [pdf=../shared/data/multipage.pdf beside the source tree] [folder to keep
//   both PDFs in]
//
// Goal: at most 0.8 × ocrmypdf's time, with a text layer that agrees no worse.

#include "support/BenchSupport.h"
#include "support/ErrorRate.h"
#include "workspace/services/Scheduler.h"
#include "workspace/state/AppState.h"
#include "workspace/state/ScanDocument.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

bool everyPageRecognized(const AppState& state) {
    const QList<ScanPage>& pages = state.document().pages();
    return !pages.isEmpty() && state.pipelineIdle() &&
           std::all_of(pages.begin(), pages.end(),
                       [](const ScanPage& page) { return page.hasCurrentOCR(); });
}

void wait(const QFuture<void>& future) {
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

// Seconds from the state object's start to the saved file (0 when nothing was saved).
double throughWorkspace(QGuiApplication& app, const QString& pdf, const QString& folder) {
    QElapsedTimer clock;
    clock.start();
    AppState::Dependencies dependencies;
    dependencies.scanner = bench::scannerWithoutDevices();
    AppState state(std::move(dependencies));
    ExportOptions options;
    options.folderPath = folder;
    options.format = ExportFormat::pdf;
    options.searchablePDF = true;
    options.revealAfterSave = false;
    options.openAfterSave = false;
    state.setExportOptions(options);
    state.importFiles({pdf});
    while (!everyPageRecognized(state)) {
        app.processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    wait(state.exportPages(QStringLiteral("ours"), {}, false));
    const double seconds = double(clock.elapsed()) / 1000.0;
    if (state.alert()) {
        std::fprintf(stderr, "the save failed: %s\n", qPrintable(state.alert()->message));
        return 0;
    }
    std::printf("workspace: %d pages\n", int(state.document().pages().size()));
    return seconds;
}

// Seconds ocrmypdf took (0 when it failed).
double throughOcrmypdf(const QString& pdf, const QString& output) {
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ocrmypdf"),
                  {QStringLiteral("--force-ocr"), QStringLiteral("-q"), QStringLiteral("-j"),
                   QString::number(QThread::idealThreadCount()), pdf, output});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return 0;
    return double(clock.elapsed()) / 1000.0;
}

QString textLayer(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The share of `text`'s words (as a multiset, order ignored) missing from `other`'s: the
// text layers may order the same lines differently, which the character error rate counts.
double wordsMissing(const QString& text, const QString& other) {
    const auto words = [](const QString& t) {
        return t.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    QHash<QString, int> available;
    for (const QString& word : words(other))
        ++available[word];
    const QStringList mine = words(text);
    int missing = 0;
    for (const QString& word : mine)
        missing += available[word]-- > 0 ? 0 : 1;
    return mine.isEmpty() ? 0 : double(missing) / double(mine.size());
}

} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir home;
    bench::useTemporaryHome(home);
    QGuiApplication app(argc, argv);
    const QString pdf = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : bench::sharedData(QStringLiteral("multipage.pdf"));
    if (!QFileInfo(pdf).isFile()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(pdf));
        return 1;
    }
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : home.path();
    const QString ours = folder + QStringLiteral("/ours.pdf");
    const QString theirs = folder + QStringLiteral("/ocrmypdf.pdf");

    const double ourSeconds = throughWorkspace(app, pdf, folder);
    if (ourSeconds <= 0)
        return 1;
    const QString ourText = textLayer(ours);
    std::printf("workspace: %7.2f s, %lld characters of text\n", ourSeconds,
                (long long)ourText.size());

    if (QStandardPaths::findExecutable(QStringLiteral("ocrmypdf")).isEmpty()) {
        std::printf("ocrmypdf is missing: no comparison\n");
        return 0;
    }
    const double theirSeconds = throughOcrmypdf(pdf, theirs);
    if (theirSeconds <= 0) {
        std::printf("ocrmypdf failed: no comparison\n");
        return 0;
    }
    const QString theirText = textLayer(theirs);
    std::printf("ocrmypdf -j %d: %7.2f s, %lld characters of text\n", QThread::idealThreadCount(),
                theirSeconds, (long long)theirText.size());
    std::printf("time ratio ours/ocrmypdf: %.2f (goal <= 0.80)\n", ourSeconds / theirSeconds);
    std::printf("error rate of ours against ocrmypdf's text:  %.3f\n",
                bench::characterErrorRate(ourText, theirText));
    std::printf("error rate of ocrmypdf's against ours:        %.3f\n",
                bench::characterErrorRate(theirText, ourText));
    std::printf("words of ours not in ocrmypdf's, in any order: %.3f\n",
                wordsMissing(ourText, theirText));
    std::printf("words of ocrmypdf's not in ours, in any order: %.3f\n",
                wordsMissing(theirText, ourText));
    return 0;
}
