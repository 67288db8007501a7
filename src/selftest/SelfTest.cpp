#include "selftest/SelfTest.h"

#include "selftest/Console.h"
#include "selftest/PageRender.h"
#include "selftest/SelfTestPages.h"
#include "selftest/SelfTestRun.h"

#include <QTemporaryDir>

namespace SelfTest {

void SelfTestRun::check(bool passed, const QString& text) {
    printCheck(passed, text);
    if (!passed)
        verdict = false;
}

void SelfTestRun::fail(const QStringList& items) {
    printLine(QStringList{QStringLiteral("FAIL")} + items);
    verdict = false;
}

QString SelfTestRun::path(const char* fileName) const {
    return folder.filePath(QString::fromUtf8(fileName));
}

void SelfTestRun::writeFile(const QImage& image, const char* fileName) {
    if (!writePng(image, path(fileName)))
        fail({QStringLiteral("write ") + QString::fromUtf8(fileName)});
}

namespace {

// A new folder only this user can enter, kept after the run; empty when none can be made.
QString newPrivateFolder() {
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("paperloom-selftest-XXXXXX")));
    if (!folder.isValid())
        return {};
    folder.setAutoRemove(false);
    return folder.path();
}

// The output folder, created with its parents; empty when no private folder can be made.
QString prepareFolder(const QString& outputDir) {
    if (outputDir.isEmpty()) {
        const QString folder = newPrivateFolder();
        if (!folder.isEmpty())
            printLine({QStringLiteral("  Output folder:"), folder});
        return folder;
    }
    QDir().mkpath(outputDir); // a folder that cannot be made fails the file steps
    return outputDir;
}

} // namespace

bool run(const QString& outputDir) {
    const QString folder = prepareFolder(outputDir);
    if (folder.isEmpty()) {
        printCheck(false, QStringLiteral("output folder could not be created"));
        printLine(QStringLiteral("SOME CHECKS FAILED"));
        return false;
    }
    SelfTestRun run;
    run.folder = QDir(folder);
    run.now = QDateTime::currentDateTime();
    run.document = makeSkewedDocument();
    checkEdgeDetection(run);
    if (!checkCorrection(run))
        return false;
    checkRotation(run);
    run.writeFile(run.corrected, "corrected.png");
    run.writeFile(run.document, "source.png");
    checkRecognition(run);
    checkNameTemplates(run);
    checkPdf(run);
    checkTiff(run);
    checkLetterPage(run);
    checkLetterMatching(run);
    checkBlackAndWhite(run);
    checkBlankDetection(run);
    printLine(run.verdict ? QStringLiteral("ALL PASSED") : QStringLiteral("SOME CHECKS FAILED"));
    return run.verdict;
}

} // namespace SelfTest
