// Times the page analyses (outline, ink coverage, orientation) per page and compares the
// orientation with Tesseract's own orientation detection (`tesseract IMAGE - --psm 0`)
// on the same pages in the same run.
//
// Usage: bench_analysis [DATA_DIR]   (default: ../shared/data beside the source tree, see
// bench::sharedData)

#include "engine/analysis/PageAnalysis.h"
#include "engine/formats/ImageLoader.h"
#include "engine/imaging/ImageFilters.h"
#include "support/BenchSupport.h"

#include <QtPdf/QPdfDocument>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct BenchPage {
    QString name;
    QImage image;
    int expectedRotation = 0;
    QString file; // an image file of the page for the tesseract command
};

double medianMs(int runs, const std::function<void()>& work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The turn that undoes the name's rotation, for the turned samples of the data folder.
int expectedFor(const QString& name) {
    if (name.contains(QStringLiteral("rotated-180")))
        return 2;
    if (name.contains(QStringLiteral("rotated-L")))
        return 1;
    if (name.contains(QStringLiteral("rotated-R")))
        return 3;
    return 0;
}

QList<BenchPage> dataPages(const QDir& dir, QTemporaryDir& scratch) {
    QList<BenchPage> pages;
    const auto images =
        dir.entryList({QStringLiteral("*.tif"), QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                      QDir::Files, QDir::Name);
    for (const QString& name : images) {
        const auto loaded = ImageProcessor::loadImages(dir.filePath(name));
        for (int i = 0; i < loaded.size(); ++i) {
            QString file = dir.filePath(name);
            if (loaded.size() > 1) {
                file = scratch.filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1));
                loaded[i].image.save(file);
            }
            pages.append({name, loaded[i].image, expectedFor(name), file});
        }
    }
    for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        QPdfDocument pdf;
        if (pdf.load(dir.filePath(name)) != QPdfDocument::Error::None)
            continue;
        for (int p = 0; p < std::min(pdf.pageCount(), 3); ++p) {
            const QSizeF points = pdf.pagePointSize(p);
            // Drawn onto white paper, as a viewer shows the page.
            QImage image((points * 300.0 / 72.0).toSize(), QImage::Format_RGBA8888);
            image.fill(Qt::white);
            QPainter(&image).drawImage(0, 0, pdf.render(p, image.size()));
            const QString file = scratch.filePath(QStringLiteral("%1-%2.png").arg(name).arg(p + 1));
            image.save(file);
            pages.append({QStringLiteral("%1 p%2").arg(name).arg(p + 1), image, 0, file});
        }
    }
    return pages;
}

// A4 at 300 dpi (2481 × 3508) filled with 11-point prose, and a blank one.
QList<BenchPage> generatedPages(QTemporaryDir& scratch) {
    QImage page(2481, 3508, QImage::Format_RGBA8888);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(46); // 11 pt at 300 dpi
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QStringList prose = {
        QStringLiteral("Invoice number follows the delivery of goods ordered last month and"),
        QStringLiteral("please find enclosed the statement of your account for your review."),
        QStringLiteral("Payment is due within thirty days from the date shown on this letter,"),
        QStringLiteral("thank you for your custom and we look forward to serving you again."),
    };
    for (int line = 0; line < 52; ++line)
        painter.drawText(240, 320 + line * 58, prose[line % prose.size()]);
    painter.end();
    QList<BenchPage> pages;
    for (int turns = 0; turns < 4; ++turns) {
        const QImage turned = ImageFilters::quarterTurned(page, turns);
        const QString file = scratch.filePath(QStringLiteral("a4-turned-%1.png").arg(turns));
        turned.save(file);
        pages.append(
            {QStringLiteral("A4 text turned %1").arg(turns), turned, (4 - turns) % 4, file});
    }
    QImage blank(2481, 3508, QImage::Format_RGBA8888);
    blank.fill(Qt::white);
    blank.save(scratch.filePath(QStringLiteral("a4-blank.png")));
    pages.append(
        {QStringLiteral("A4 blank"), blank, 0, scratch.filePath(QStringLiteral("a4-blank.png"))});
    return pages;
}

struct PeerResult {
    double ms = -1;
    QString rotate; // Tesseract's "Rotate:" answer, or why there is none
};

PeerResult tesseractOsd(const QString& file, int runs) {
    PeerResult result;
    QByteArray output;
    result.ms = medianMs(runs, [&] {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("tesseract"),
                      {file, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("0")});
        process.waitForFinished(120000);
        output = process.readAll();
    });
    const auto match =
        QRegularExpression(QStringLiteral("Rotate: (\\d+)")).match(QString::fromUtf8(output));
    result.rotate = match.hasMatch() ? match.captured(1) : QStringLiteral("none");
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dataDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::sharedData();
    QTemporaryDir scratch;
    QList<BenchPage> pages = dataPages(QDir(dataDir), scratch);
    pages += generatedPages(scratch);
    // Start the recognizer threads and their engines before timing.
    ImageProcessor::detectRotation(pages.first().image, PageEdits());

    std::printf("%-28s %11s %8s %8s %9s %6s %5s %9s %6s %7s %6s\n", "page", "size", "outline",
                "ink", "out+ink", "turn", "want", "tess psm0", "t.rot", "ratio", "peakMB");
    int wrong = 0, slow = 0, slowA4 = 0;
    for (const BenchPage& page : pages) {
        std::optional<Quad> quad;
        const double outlineMs =
            medianMs(5, [&] { quad = ImageProcessor::detectDocument(page.image, 0.12); });
        PageEdits edits;
        edits.perspective = quad;
        double ink = 0;
        const double inkMs =
            medianMs(5, [&] { ink = ImageProcessor::inkCoverage(page.image, edits); });
        const bool blank = ink < ImageProcessor::blankInkCoverage;
        int turn = 0;
        const double turnMs =
            medianMs(3, [&] { turn = ImageProcessor::detectRotation(page.image, edits); });
        const PeerResult peer = tesseractOsd(page.file, 3);
        const double ratio = turnMs / peer.ms;
        wrong += turn != page.expectedRotation;
        slow += ratio > 0.5;
        const bool a4 = page.name.startsWith(QStringLiteral("A4"));
        slowA4 += a4 && outlineMs + inkMs >= 150;
        std::printf("%-28s %5dx%-5d %8.1f %8.1f %9.1f %4d%-2s %5d %9.0f %6s %7.2f %6ld%s\n",
                    qPrintable(page.name.left(28)), page.image.width(), page.image.height(),
                    outlineMs, inkMs, outlineMs + inkMs, turn,
                    turn == page.expectedRotation ? "" : " !", page.expectedRotation, peer.ms,
                    qPrintable(peer.rotate), ratio, peakMegabytes(), blank ? "  (blank)" : "");
    }
    std::printf(
        "\n%lld pages: orientation wrong on %d, slower than half of tesseract --psm 0 on %d; "
        "A4 pages with outline+ink >= 150 ms: %d; peak memory %ld MB\n",
        pages.size(), wrong, slow, slowA4, peakMegabytes());
    return 0;
}
