#include "selftest/support/PaperloomProcess.h"

#include "common/TestSupport.h"

#include <QProcess>

namespace testing {

PaperloomRun runPaperloom(const QStringList& arguments, const QString& workingDir,
                          const QProcessEnvironment& extra) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(paperloomBinary(), arguments);
    PaperloomRun run;
    run.finished = process.waitForFinished(300'000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    run.lines = out.split(QLatin1Char('\n'));
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace testing
