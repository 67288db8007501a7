#pragma once

#include <QString>

#include <sys/resource.h>

namespace testing {

// The project's source folder (set by CTest), for tests that need a project file.
QString sourceDir();

// The built `paperloom` executable (set by CTest), for tests that run it as a process.
QString paperloomBinary();

// Limits the size of files this process writes, so a write past `bytes` fails with EFBIG
// (permissions cannot make a write fail for root). Restores the limit when it ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace testing
