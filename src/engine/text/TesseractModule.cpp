#include "engine/text/TesseractModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tesseractModule {

namespace {

const QString fileName = QStringLiteral("paperloom_tesseract.so");

// The folder of the module that belongs to this program: the build tree's for a program
// run from there, else the one installed with the program (a path from its folder).
QString folder() {
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString path = program.canonicalFilePath();
    const QString buildTree = QDir(QStringLiteral(PAPERLOOM_BUILD_TREE)).canonicalPath();
    if (!buildTree.isEmpty() && path.startsWith(buildTree + QLatin1Char('/')))
        return QStringLiteral(PAPERLOOM_BUILD_MODULES);
    return QFileInfo(path).absolutePath() + QLatin1Char('/') +
           QStringLiteral(PAPERLOOM_INSTALLED_MODULES);
}

struct Loaded {
    StartTesseract entry = nullptr;
    QString error;
};

Loaded load() {
    // Never unloaded: engines made by it live until their threads end.
    QLibrary library(folder() + QLatin1Char('/') + fileName);
    if (!library.load())
        return {nullptr, library.errorString()};
    auto entry = reinterpret_cast<StartTesseract>(library.resolve(startTesseractSymbol));
    if (!entry)
        return {nullptr, library.errorString()};
    return {entry, QString()};
}

} // namespace

StartTesseract entry() {
    static const Loaded loaded = load();
    if (!loaded.entry)
        throw TesseractError(QString(QStringLiteral("Text recognition could not start: its "
                                                    "module could not be loaded (") +
                                     loaded.error + QStringLiteral(")."))
                                 .toStdString());
    return loaded.entry;
}

} // namespace tesseractModule
