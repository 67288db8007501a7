#include "common/TestSupport.h"

#include <QtGlobal>

namespace testing {

QString sourceDir() {
    return qEnvironmentVariable("PAPERLOOM_SOURCE_DIR");
}

QString paperloomBinary() {
    return qEnvironmentVariable("PAPERLOOM_BINARY");
}

} // namespace testing
