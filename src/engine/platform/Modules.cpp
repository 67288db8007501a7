#include "engine/platform/Modules.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace modules {

namespace {

// The folder of the modules that belong to this program: the build tree's for a program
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

} // namespace

Entry load(const QString& fileName, const char* symbol) {
    // Never unloaded: what a module made may live until the process ends.
    QLibrary library(folder() + QLatin1Char('/') + fileName);
    if (!library.load())
        return {nullptr, library.errorString()};
    void* function = reinterpret_cast<void*>(library.resolve(symbol));
    if (!function)
        return {nullptr, library.errorString()};
    return {function, QString()};
}

} // namespace modules
