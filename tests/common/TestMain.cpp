// Runs one registered test class (first argument: the file stem), or all of them.
// Every run gets private HOME, XDG and TMPDIR folders so tests never touch the
// user's files, the offscreen platform so no display is needed, and a scanner
// configuration without backends so that neither a test nor a program it starts loads
// the machine's scanner drivers (tests that use a scanner write their own).
#include "common/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef PAPERLOOM_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <cstdio>
#include <cstdlib>

namespace {

void isolateEnvironment(const QString& root) {
    const auto set = [&](const char* name, const char* sub) {
        const QString path = root + QLatin1Char('/') + QLatin1String(sub);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    };
    set("HOME", "home");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_STATE_HOME", "home/.local/state");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_DATA_HOME", "home/.local/share");
    set("TMPDIR", "tmp");
    set("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("SANE_CONFIG_DIR", "sane");
    QFile backends(root + QStringLiteral("/sane/dll.conf"));
    if (!backends.open(QIODevice::WriteOnly))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(backends.fileName()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder for the tests\n");
        return 1;
    }
    isolateEnvironment(root.path());

    QString only;
    int qtArgc = argc;
    char** qtArgv = argv;
    std::vector<char*> rest;
    if (argc > 1 && argv[1][0] != '-') {
        only = QString::fromLocal8Bit(argv[1]);
        rest.push_back(argv[0]);
        for (int i = 2; i < argc; ++i)
            rest.push_back(argv[i]);
        qtArgc = int(rest.size());
        qtArgv = rest.data();
    }

    TestApplication app(qtArgc, qtArgv);
    int failures = 0;
    bool found = false;
    for (const auto& [name, factory] : testing::registry()) {
        if (!only.isEmpty() && name != only)
            continue;
        found = true;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), qtArgc, qtArgv);
    }
    if (!found) {
        std::fprintf(stderr, "no test named %s\n", qPrintable(only));
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
