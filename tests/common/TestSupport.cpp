#include "common/TestSupport.h"

#include <QtGlobal>

#include <csignal>

namespace testing {

QString sourceDir() {
    return qEnvironmentVariable("PAPERLOOM_SOURCE_DIR");
}

QString paperloomBinary() {
    return qEnvironmentVariable("PAPERLOOM_BINARY");
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace testing
