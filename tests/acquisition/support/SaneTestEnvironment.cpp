#include "acquisition/support/SaneTestEnvironment.h"

#include <QFile>
#include <QSaveFile>

#include <dlfcn.h>

namespace testing {

namespace {

void write(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
        file.commit();
    }
}

} // namespace

SaneTestEnvironment& SaneTestEnvironment::instance() {
    static SaneTestEnvironment environment;
    return environment;
}

SaneTestEnvironment::SaneTestEnvironment() {
    write(dir_.filePath(QStringLiteral("dll.conf")), "test\nplfake\n");
    write(dir_.filePath(QStringLiteral("test.conf")), "number_of_devices 2\ngeometry_max 300\n");
    write(dir_.filePath(QStringLiteral("plfake.conf")), "");
    qputenv("SANE_CONFIG_DIR", dir_.path().toLocal8Bit());
    qputenv("LD_LIBRARY_PATH", PAPERLOOM_FAKE_SANE_DIR);
    // SANE unloads its backends on sane_exit; what they keep in their own globals would then
    // look to the leak checker like leaks of unknown origin. Held here, they stay loaded
    // until the process ends, and a real leak in them still names its library.
    for (const char* backend : {PAPERLOOM_FAKE_SANE_DIR "/libsane-plfake.so.1",
                                PAPERLOOM_SANE_BACKEND_DIR "/libsane-test.so.1"})
        dlopen(backend, RTLD_LAZY | RTLD_NODELETE);
}

void SaneTestEnvironment::setFakeDevices(const QStringList& lines) {
    write(dir_.filePath(QStringLiteral("plfake.conf")),
          lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

} // namespace testing
