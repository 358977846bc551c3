/*
 * Creates one fresh directory per process on first call, under /dev/shm when it exists and /tmp
 * otherwise, then returns that same path on every later call.
 */
#include "FuzzDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

const std::string& fuzzDirectory() {
    static const std::string dir = [] {
        std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/quillet-fuzz-XXXXXX"
                                                                         : "/tmp/quillet-fuzz-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer in place, so the returned string holds the
        // real name; if it fails, the process aborts.
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return dir;
}
