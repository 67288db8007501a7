// Recognition quality on receipts, and on the document pages beside them, against the
// installed `tesseract` command in the same run.
//
//   bench_receipts [options] [receipts folder] [pages folder]
//     --no-command  leave the tesseract command out (faster)
//     --turns       also turn every receipt by a quarter, a half and three quarters and
//                   check that the orientation turns it back
//     --verbose     one row per receipt
//     --as-is       read the receipts as they stand: no outline, no orientation
//     --text DIR    write what we read of each receipt to DIR/NAME.txt, one line a line
//                   (to compare two versions receipt by receipt)
//     --tilt DEG    turn every receipt clockwise by DEG degrees on white paper before
//                   reading it (how well tilted pages are straightened)
//     --sizes F,..  read every receipt once at each of these sizes (1 = as it stands,
//                   0.99 = a hundredth smaller) and total the readings of all sizes too:
//                   a change that only wins at one exact size is luck, not method
//                   (--text writes the reading at the first size)
//     --jobs N      read N receipts at a time (quality figures only: the times then
//                   include the wait for shared cores)
//
// Every table is printed for all receipts and for each receipt set: the two collections
// (200–399 and 400–459) and the two halves by odd and even number, which mix both
// collections evenly. A preparation choice made on one half is judged on the other.
// Defaults: receipts and the pages of ../shared/data beside the source tree. "ours" reads a receipt
// as the name check does (outline, orientation, full rendering, recognition); its time is that of
// the recognition alone ("all s": with the analyses). The commands read the file as it stands,
// single-threaded (OMP_THREAD_LIMIT=1) like ours; their times include starting and loading the
// model. "true lines" names the receipt from its true lines: what perfect recognition would give.
// Columns: the true date and company found in the recognized text (normalised: lower case, letters
// and digits), character error rate and share of true words found (any order) against the true
// lines, and the name suggestion with the clock two days after the receipt's date. Verbose rows
// mark the same as d c (in the text) D C (in the name), true lines' name first.

#include "engine/analysis/PageAnalysis.h"
#include "engine/imaging/ImageFilters.h"
#include "engine/text/OCRService.h"
#include "selftest/FilePages.h"
#include "selftest/PageRender.h"
#include "support/BenchSupport.h"
#include "support/ErrorRate.h"
#include "support/Receipts.h"
#include "support/TesseractCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bench::Judgement;
using bench::Receipt;

struct Options {
    QString receipts = bench::sharedData(QStringLiteral("receipts"));
    QString pages = bench::sharedData();
    bool command = true;
    bool turns = false;
    bool verbose = false;
    bool analyse = true;
    QString textFolder;
    double tilt = 0;
    QList<double> sizes{1.0};
    int jobs = 1;
};

QList<double> parsedSizes(const QString& list) {
    QList<double> sizes;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const double size = item.toDouble(); size > 0)
            sizes.append(size);
    return sizes.isEmpty() ? QList<double>{1.0} : sizes;
}

Options parsed(const QStringList& arguments) {
    Options options;
    QStringList folders;
    const QStringList rest = arguments.mid(1);
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        const QString& argument = *it;
        if (argument == QLatin1String("--text") && it + 1 != rest.end())
            options.textFolder = *++it;
        else if (argument == QLatin1String("--tilt") && it + 1 != rest.end())
            options.tilt = (++it)->toDouble();
        else if (argument == QLatin1String("--sizes") && it + 1 != rest.end())
            options.sizes = parsedSizes(*++it);
        else if (argument == QLatin1String("--jobs") && it + 1 != rest.end())
            options.jobs = std::clamp((++it)->toInt(), 1, 16);
        else if (argument == QLatin1String("--no-command"))
            options.command = false;
        else if (argument == QLatin1String("--turns"))
            options.turns = true;
        else if (argument == QLatin1String("--verbose"))
            options.verbose = true;
        else if (argument == QLatin1String("--as-is"))
            options.analyse = false;
        else
            folders.append(argument);
    }
    if (folders.size() > 0)
        options.receipts = folders[0];
    if (folders.size() > 1)
        options.pages = folders[1];
    return options;
}

// The totals of one contender over all receipts.
struct Tally {
    QString name;
    int receipts = 0, dated = 0, dates = 0, companies = 0, nameDates = 0, nameCompanies = 0;
    double errorRate = 0, wordRecall = 0, seconds = 0, allSeconds = 0;

    void add(const Judgement& j, double recognition, double all) {
        ++receipts;
        dated += j.dated;
        dates += j.dateInText;
        companies += j.companyInText;
        nameDates += j.nameDate;
        nameCompanies += j.nameCompany;
        errorRate += j.errorRate;
        wordRecall += j.wordRecall;
        seconds += recognition;
        allSeconds += all;
    }
};

// The readings of several tallies counted together.
Tally summed(const QList<Tally>& tallies, const QString& name) {
    Tally total{name};
    for (const Tally& t : tallies) {
        total.receipts += t.receipts;
        total.dated += t.dated;
        total.dates += t.dates;
        total.companies += t.companies;
        total.nameDates += t.nameDates;
        total.nameCompanies += t.nameCompanies;
        total.errorRate += t.errorRate;
        total.wordRecall += t.wordRecall;
        total.seconds += t.seconds;
        total.allSeconds += t.allSeconds;
    }
    return total;
}

QString share(int count, int of) {
    return QString::asprintf("%2d/%d %3.0f%%", count, of, of ? 100.0 * count / of : 0.0);
}

void printTally(const Tally& t, bool timed) {
    const int n = std::max(t.receipts, 1);
    std::printf("%-18s %13s %13s %7.4f %7.4f %13s %13s", qPrintable(t.name),
                qPrintable(share(t.dates, t.dated)), qPrintable(share(t.companies, t.receipts)),
                t.errorRate / n, t.wordRecall / n, qPrintable(share(t.nameDates, t.dated)),
                qPrintable(share(t.nameCompanies, t.receipts)));
    if (timed)
        std::printf(" %7.3f %7.3f", t.seconds / n, t.allSeconds / n);
    std::printf("\n");
}

struct OurReading {
    QList<OCRLine> lines;
    int rotation = 0;
    double seconds = 0, allSeconds = 0;
    // Where the time went: outline, orientation and rendering (recognition is `seconds`).
    double outlineSeconds = 0, turnSeconds = 0, renderSeconds = 0;
};

// The page turned clockwise by `degrees` about its centre on a white canvas that holds
// all of it.
QImage tilted(const QImage& page, double degrees) {
    if (degrees == 0)
        return page;
    QTransform turn;
    turn.rotate(degrees);
    const QRect bounds = turn.mapRect(QRectF(page.rect())).toAlignedRect();
    QImage canvas(bounds.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(turn * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
    painter.drawImage(0, 0, page);
    painter.end();
    return canvas;
}

// The page scaled by `factor`, as a scanner at a slightly different resolution would give it.
QImage resized(const QImage& page, double factor) {
    if (factor == 1)
        return page;
    return page.scaled(std::max(1, int(std::lround(page.width() * factor))),
                       std::max(1, int(std::lround(page.height() * factor))), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

// The receipt as the name check reads it.
OurReading readAsNameCheck(const QImage& page, bool analyse) {
    OurReading reading;
    QElapsedTimer all;
    all.start();
    PageEdits edits;
    const auto lap = [](QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; };
    QElapsedTimer stage;
    stage.start();
    if (analyse) {
        edits.perspective = ImageProcessor::detectDocument(page, 0.12);
        reading.outlineSeconds = lap(stage);
        stage.start();
        edits.rotation = reading.rotation = ImageProcessor::detectRotation(page, edits);
        reading.turnSeconds = lap(stage);
        stage.start();
    }
    const std::optional<QImage> rendered = SelfTest::fullRender(page, edits);
    reading.renderSeconds = lap(stage);
    if (!rendered)
        return reading;
    QElapsedTimer recognition;
    recognition.start();
    reading.lines = SelfTest::recognizedLines(*rendered);
    reading.seconds = double(recognition.nsecsElapsed()) / 1e9;
    reading.allSeconds = double(all.nsecsElapsed()) / 1e9;
    return reading;
}

void writeText(const QString& folder, const QString& name, const QString& text) {
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QString marks(const Judgement& j) {
    return QString::asprintf("%c%c %c%c %.3f %.3f", j.dateInText ? 'd' : '-',
                             j.companyInText ? 'c' : '-', j.nameDate ? 'D' : '-',
                             j.nameCompany ? 'C' : '-', j.errorRate, j.wordRecall);
}

// One receipt read by every contender: its judgements and its verbose row.
struct ReceiptResult {
    bool readable = false;
    Judgement perfect;
    QList<Judgement> ours;
    QList<OurReading> readings; // without their lines
    Judgement psm3, psm6;
    double psm3Seconds = 0, psm6Seconds = 0;
    QString row;
};

ReceiptResult readReceipt(const Options& options, const Receipt& receipt) {
    ReceiptResult result;
    const std::optional<QImage> page = SelfTest::firstPage(receipt.image);
    if (!page) {
        result.row = receipt.name + QStringLiteral(" cannot be read");
        return result;
    }
    result.readable = true;
    result.perfect = bench::judge(receipt, receipt.lines);
    for (qsizetype i = 0; i < options.sizes.size(); ++i) {
        OurReading reading = readAsNameCheck(tilted(resized(*page, options.sizes[i]), options.tilt),
                                             options.analyse);
        const Judgement j = bench::judge(receipt, reading.lines);
        if (i == 0 && !options.textFolder.isEmpty())
            writeText(options.textFolder, receipt.name, bench::joinedText(reading.lines));
        if (i == 0)
            result.row = QString::asprintf(
                "%-8s %3d %c%c %s %-28s", qPrintable(receipt.name), reading.rotation * 90,
                result.perfect.nameDate ? 'D' : '-', result.perfect.nameCompany ? 'C' : '-',
                qPrintable(marks(j)), qPrintable(j.title.left(28)));
        else
            result.row += QStringLiteral(" | ") + marks(j);
        reading.lines.clear();
        result.ours.append(j);
        result.readings.append(reading);
    }
    if (options.command) {
        const auto c3 = bench::runTesseract(receipt.image, 3, true, true);
        const auto c6 = bench::runTesseract(receipt.image, 6, true, true);
        result.psm3 = bench::judge(receipt, c3.lines);
        result.psm6 = bench::judge(receipt, c6.lines);
        result.psm3Seconds = c3.seconds;
        result.psm6Seconds = c6.seconds;
        result.row +=
            QStringLiteral(" | ") + marks(result.psm3) + QStringLiteral(" | ") + marks(result.psm6);
    }
    return result;
}

// The receipt sets that every table is printed for, and whether a receipt is in each.
struct ReceiptSet {
    const char* name;
    std::function<bool(int number)> holds;
};

const QList<ReceiptSet>& receiptSets() {
    static const QList<ReceiptSet> sets{
        {"all receipts", [](int) { return true; }},
        {"200-399", [](int n) { return n < 400; }},
        {"400-459", [](int n) { return n >= 400; }},
        {"odd half", [](int n) { return n % 2 == 1; }},
        {"even half", [](int n) { return n % 2 == 0; }},
    };
    return sets;
}

// The tallies of one receipt set.
struct SetTallies {
    QList<Tally> ours;
    Tally psm3{QStringLiteral("tesseract --psm 3")}, psm6{QStringLiteral("tesseract --psm 6")},
        truth{QStringLiteral("true lines")};

    void add(const ReceiptResult& r, bool command) {
        truth.add(r.perfect, 0, 0);
        for (qsizetype i = 0; i < r.ours.size(); ++i)
            ours[i].add(r.ours[i], r.readings[i].seconds, r.readings[i].allSeconds);
        if (command) {
            psm3.add(r.psm3, r.psm3Seconds, r.psm3Seconds);
            psm6.add(r.psm6, r.psm6Seconds, r.psm6Seconds);
        }
    }
};

// The points that the first size's reading leaves below the true lines' ceiling.
void printGap(const Tally& ours, const Tally& truth) {
    const auto points = [](int count, int of) { return of ? 100.0 * count / of : 0.0; };
    std::printf("%-18s %13s %13s %7s %7s %12.1fp %12.1fp\n", "gap to true lines", "", "", "", "",
                points(truth.nameDates, truth.dated) - points(ours.nameDates, ours.dated),
                points(truth.nameCompanies, truth.receipts) -
                    points(ours.nameCompanies, ours.receipts));
}

void printSet(const char* name, const SetTallies& t, bool command) {
    std::printf("\n%-18s %13s %13s %7s %7s %13s %13s %7s %7s\n", name, "date in text",
                "company in t.", "CER", "words", "name: date", "name: company", "rec s", "all s");
    for (const Tally& tally : t.ours)
        printTally(tally, true);
    if (t.ours.size() > 1)
        printTally(summed(t.ours, QStringLiteral("ours, all sizes")), true);
    if (command) {
        printTally(t.psm3, true);
        printTally(t.psm6, true);
    }
    printTally(t.truth, false);
    printGap(t.ours.first(), t.truth);
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    const auto middle = values.begin() + long(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Where our time per receipt goes, at the first size, beside the command's: medians,
// which a busy machine moves less than means.
void printStages(const QList<ReceiptResult>& results, bool command) {
    std::vector<double> outline, turn, render, recognition, all, psm3, psm6;
    for (const ReceiptResult& r : results) {
        if (!r.readable)
            continue;
        const OurReading& reading = r.readings.first();
        outline.push_back(reading.outlineSeconds);
        turn.push_back(reading.turnSeconds);
        render.push_back(reading.renderSeconds);
        recognition.push_back(reading.seconds);
        all.push_back(reading.allSeconds);
        psm3.push_back(r.psm3Seconds);
        psm6.push_back(r.psm6Seconds);
    }
    std::printf("\nmedian s per receipt: outline %.3f, orientation %.3f, rendering %.3f, "
                "recognition %.3f, all %.3f",
                median(outline), median(turn), median(render), median(recognition), median(all));
    if (command)
        std::printf("; tesseract --psm 3 %.3f, --psm 6 %.3f (all / psm 3 = %.2f)", median(psm3),
                    median(psm6), median(all) / std::max(median(psm3), 1e-9));
    std::printf("\n");
}

void benchReceipts(const Options& options, const QList<Receipt>& receipts) {
    if (options.verbose) {
        QString header = QStringLiteral("receipt  rot true ours (dc DC CER, title)");
        for (qsizetype i = 1; i < options.sizes.size(); ++i)
            header += QString::asprintf(" | ours at %.3f", options.sizes[i]);
        if (options.command)
            header += QStringLiteral(" | psm 3 | psm 6");
        std::printf("%s\n", qPrintable(header));
    }
    // Workers take the receipts in turn; rows are printed in order as they complete.
    QList<ReceiptResult> results(receipts.size());
    QList<bool> done(receipts.size(), false);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i; (i = next++) < receipts.size();) {
            ReceiptResult result = readReceipt(options, receipts[i]);
            const std::lock_guard lock(mutex);
            results[i] = std::move(result);
            done[i] = true;
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int j = 0; j < options.jobs; ++j)
        workers.emplace_back(work);
    for (qsizetype i = 0; i < receipts.size(); ++i) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done[i]; });
        if (options.verbose || !results[i].readable)
            std::printf("%s\n", qPrintable(results[i].row));
        std::fflush(stdout);
    }
    for (std::thread& worker : workers)
        worker.join();

    for (const ReceiptSet& set : receiptSets()) {
        SetTallies tallies;
        for (const double size : options.sizes)
            tallies.ours.append(Tally{options.sizes.size() == 1
                                          ? QStringLiteral("ours")
                                          : QString::asprintf("ours at %.3f", size)});
        for (qsizetype i = 0; i < receipts.size(); ++i)
            if (results[i].readable && set.holds(receipts[i].name.toInt()))
                tallies.add(results[i], options.command);
        printSet(set.name, tallies, options.command);
    }
    printStages(results, options.command);
}

// Each receipt turned by one, two and three quarters must be turned back; the upright
// one must stay. With the half turn, the recognized text must be the upright page's.
void benchTurns(const QList<Receipt>& receipts) {
    int right[4] = {0, 0, 0, 0};
    int sameText = 0, count = 0;
    double errorRate = 0;
    for (const Receipt& receipt : receipts) {
        const std::optional<QImage> page = SelfTest::firstPage(receipt.image);
        if (!page)
            continue;
        ++count;
        QString upright;
        QString wrong;
        for (int turn = 0; turn < 4; ++turn) {
            const QImage turned = ImageFilters::quarterTurned(*page, turn);
            // Only the upright and the upside-down page are read in full.
            const OurReading reading =
                turn % 2 == 0
                    ? readAsNameCheck(turned, true)
                    : OurReading{{}, ImageProcessor::detectRotation(turned, PageEdits()), 0, 0};
            const bool ok = reading.rotation == (4 - turn) % 4;
            right[turn] += ok;
            if (!ok)
                wrong += QString::asprintf(" %d→%d", turn * 90, reading.rotation * 90);
            if (turn == 0)
                upright = bench::joinedText(reading.lines);
            if (turn == 2) {
                const QString text = bench::joinedText(reading.lines);
                sameText += text == upright;
                errorRate += bench::characterErrorRate(text, upright);
            }
        }
        if (!wrong.isEmpty())
            std::printf("%s turned wrong:%s\n", qPrintable(receipt.name), qPrintable(wrong));
        std::fflush(stdout);
    }
    std::printf("\nturns: 0° kept %d/%d, 90° %d/%d, 180° %d/%d, 270° %d/%d; 180° reads the "
                "upright text on %d/%d (mean CER against upright %.4f)\n",
                right[0], count, right[1], count, right[2], count, right[3], count, sameText, count,
                count ? errorRate / count : 0.0);
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The document pages with NAME.txt or NAME.gold.txt beside them.
void benchPages(const Options& options) {
    const QDir dir(options.pages);
    std::printf("\n%-22s %11s %8s %8s %8s\n", "page", "size", "ours", "psm 3", "s");
    for (const QString& name : dir.entryList({QStringLiteral("*.tif"), QStringLiteral("*.png")},
                                             QDir::Files, QDir::Name)) {
        const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
        QString truthFile = dir.filePath(stem + QStringLiteral(".gold.txt"));
        if (!QFileInfo::exists(truthFile))
            truthFile = dir.filePath(stem + QStringLiteral(".txt"));
        if (!QFileInfo::exists(truthFile) || name.contains(QStringLiteral("rotated")))
            continue;
        const QString truth = readText(truthFile);
        const QImage image(dir.filePath(name));
        QElapsedTimer timer;
        timer.start();
        const QString ours = bench::joinedText(SelfTest::recognizedLines(image));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double command =
            options.command
                ? bench::characterErrorRate(
                      bench::runTesseract(dir.filePath(name), 0, false, true).text, truth)
                : -1;
        std::printf("%-22s %5dx%-5d %8.4f %8.4f %8.3f\n", qPrintable(name), image.width(),
                    image.height(), bench::characterErrorRate(ours, truth), command, seconds);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    const Options options = parsed(app.arguments());
    const QList<Receipt> receipts = bench::receiptsIn(options.receipts);
    if (receipts.isEmpty()) {
        std::fprintf(stderr, "no receipts with truth in %s\n", qPrintable(options.receipts));
        return 1;
    }
    OCRService::warmUp();
    benchReceipts(options, receipts);
    benchPages(options);
    if (options.turns)
        benchTurns(receipts);
    return 0;
}
