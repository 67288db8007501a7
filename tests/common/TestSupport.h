#pragma once

#include <QString>

namespace testing {

// The project's source folder (set by CTest), for tests that need a project file.
QString sourceDir();

// The built `paperloom` executable (set by CTest), for tests that run it as a process.
QString paperloomBinary();

} // namespace testing
