// A module whose initialization holds the program loader: loaded with dlopen, its
// constructor runs while the loader is locked, tells the test so and waits until the test
// lets it go. The two pipe descriptors come from PAPERLOOM_LOADER_HOLD_FDS ("IN,OUT"): one
// byte is written to OUT once the loader is held, and one is read from IN to let it go.

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

__attribute__((constructor)) void holdTheLoader() {
    const char* fds = std::getenv("PAPERLOOM_LOADER_HOLD_FDS");
    int in = -1;
    int out = -1;
    if (!fds || std::sscanf(fds, "%d,%d", &in, &out) != 2)
        return;
    char byte = 1;
    if (write(out, &byte, 1) != 1)
        return;
    [[maybe_unused]] const ssize_t read = ::read(in, &byte, 1);
}

} // namespace
