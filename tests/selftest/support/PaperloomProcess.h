#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testing {

// What one run of the built executable printed and how it ended.
struct PaperloomRun {
    int exitCode = -1;
    bool finished = false;
    QStringList lines; // standard output, one entry per line
    QString errors;    // standard error
};

// Runs `paperloom` with the arguments in `workingDir` (the current one when empty), with
// the test's environment plus `extra`, and waits for it to end.
PaperloomRun runPaperloom(const QStringList& arguments, const QString& workingDir = {},
                          const QProcessEnvironment& extra = {});

} // namespace testing
