// Text recognition against the installed `tesseract` command: character error rate
// against ground truth and time per page, on every image of a folder (default
// ../shared/data beside the source tree) that has NAME.txt or NAME.gold.txt beside it.
//
//   bench_ocr [--no-omp] [folder] [runs]
//
// "ours" is OCRService::recognize with the reader threads' engines already loaded (as in
// the application); "cold" calls it from a fresh thread (the reader threads stay warm:
// it shows that a new caller makes no engine). "cmd" is the
// command as installed, "cmd1" the command with OMP_THREAD_LIMIT=1; their times include
// starting and loading the model, as a user would see it. "cpu/w" is the process's CPU
// time over wall time during one recognition: the reader threads that ran at once.
// --no-omp leaves "cmd" out: on a busy machine OpenMP's waiting threads spin, and one
// page took 20 minutes. "ratio" is ours over cmd1: a page read in bands side by side against one
// thread.

#include "engine/text/OCRService.h"
#include "support/BenchSupport.h"
#include "support/ErrorRate.h"
#include "support/TesseractCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Page {
    QString image;
    QString truth;
};

QList<Page> pagesIn(const QString& folder) {
    QList<Page> pages;
    const QDir dir(folder);
    const QStringList images = dir.entryList({QStringLiteral("*.tif"), QStringLiteral("*.tiff"),
                                              QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                                             QDir::Files, QDir::Name);
    for (const QString& name : images) {
        const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
        for (const QString& suffix : {QStringLiteral(".gold.txt"), QStringLiteral(".txt")}) {
            if (dir.exists(stem + suffix)) {
                pages.append({dir.filePath(name), dir.filePath(stem + suffix)});
                break;
            }
        }
    }
    return pages;
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString joined(const QList<OCRLine>& lines) {
    QStringList texts;
    for (const OCRLine& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    QString text;
    double seconds = 0;
    double cpuSeconds = 0; // CPU time of the whole process during the run
};

Run recognizeOnce(const QImage& image) {
    QElapsedTimer timer;
    const double cpu = processCpuSeconds();
    timer.start();
    const QList<OCRLine> lines = OCRService::recognize(image);
    return {joined(lines), double(timer.nsecsElapsed()) / 1e9, processCpuSeconds() - cpu};
}

Run recognizeCold(const QImage& image) {
    Run run;
    std::thread thread([&] { run = recognizeOnce(image); });
    thread.join();
    return run;
}

Run command(const QString& image, bool oneThread) {
    const bench::CommandReading reading = bench::runTesseract(image, 0, false, oneThread);
    return {reading.text, reading.seconds, 0};
}

struct Measured {
    double errorRate = 0;
    double seconds = 0;
};

// Runs each contender in turn, `runs` rounds, so that load from other processes on the
// machine falls on all of them alike; the median time of each.
template <typename Contender>
std::vector<Measured> measure(const std::vector<Contender>& contenders, const QString& truth,
                              int runs) {
    std::vector<std::vector<double>> times(contenders.size());
    std::vector<Run> last(contenders.size());
    for (int round = 0; round < runs; ++round) {
        for (size_t i = 0; i < contenders.size(); ++i) {
            last[i] = contenders[i]();
            times[i].push_back(last[i].seconds);
        }
    }
    std::vector<Measured> results;
    for (size_t i = 0; i < contenders.size(); ++i)
        results.push_back({bench::characterErrorRate(last[i].text, truth), median(times[i])});
    return results;
}

long peakMemoryKiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    QStringList arguments = app.arguments().mid(1);
    const bool withThreads = !arguments.removeAll(QStringLiteral("--no-omp"));
    const QString folder = arguments.size() > 0 ? arguments[0] : bench::sharedData();
    const int runs = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 3;
    const QList<Page> pages = pagesIn(folder);
    if (pages.isEmpty()) {
        std::fprintf(stderr, "no images with ground truth in %s\n", qPrintable(folder));
        return 1;
    }
    OCRService::warmUp();
    std::printf("%-22s %11s %9s %9s %9s | %9s %9s | %9s %9s | %6s %5s\n", "page", "size", "CER",
                "ours s", "cold s", "cmd CER", "cmd s", "cmd1 CER", "cmd1 s", "ratio", "cpu/w");
    bool goalMet = true;
    for (const Page& page : pages) {
        const QImage image(page.image);
        const QString truth = readText(page.truth);
        if (image.isNull()) {
            std::printf("%-22s cannot be read\n", qPrintable(QFileInfo(page.image).fileName()));
            goalMet = false;
            continue;
        }
        const Run probe = recognizeOnce(image);
        const std::vector<std::function<Run()>> contenders = {
            [&] { return recognizeOnce(image); }, [&] { return recognizeCold(image); },
            [&] { return withThreads ? command(page.image, false) : Run{}; },
            [&] { return command(page.image, true); }};
        const std::vector<Measured> measured = measure(contenders, truth, runs);
        const Measured& ours = measured[0];
        const Measured& cold = measured[1];
        const Measured& cmd = measured[2];
        const Measured& cmd1 = measured[3];
        const double ratio = ours.seconds / cmd1.seconds;
        goalMet = goalMet && ours.errorRate <= cmd1.errorRate + 1e-9 && ratio <= 0.5;
        std::printf("%-22s %5dx%-5d %9.4f %9.3f %9.3f | %9.4f %9.3f | %9.4f %9.3f | %6.2f %5.2f\n",
                    qPrintable(QFileInfo(page.image).fileName()), image.width(), image.height(),
                    ours.errorRate, ours.seconds, cold.seconds, cmd.errorRate, cmd.seconds,
                    cmd1.errorRate, cmd1.seconds, ratio, probe.cpuSeconds / probe.seconds);
    }
    std::printf("peak memory: %ld MiB (this process), %ld MiB (largest tesseract command)\n",
                peakMemoryKiB(RUSAGE_SELF) / 1024, peakMemoryKiB(RUSAGE_CHILDREN) / 1024);
    std::printf("goal (CER no worse than the single-threaded command on every page, time <= "
                "0.5x): %s\n",
                goalMet ? "met" : "NOT met");
    return 0;
}
