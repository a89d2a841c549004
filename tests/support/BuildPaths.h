#pragma once
// What the build puts beside the test programs (the game, the sync shim), found at run time from the running
// program's own folder. The test sources carry no build path, so a fresh clone in another folder still hits
// the compiler cache.
#include <unistd.h>

#include <climits>
#include <string>

namespace md::test {

/// The folder of the running program (the build folder for matchday_tests and matchday_storm).
inline const std::string& buildFolder() {
    static const std::string folder = [] {
        char self[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }();
    return folder;
}

/// The game binary of this build.
inline const char* gameBinary() {
    static const std::string path = buildFolder() + "/" + MATCHDAY_BINARY_NAME;
    return path.c_str();
}

#ifdef MATCHDAY_SYNC_SHIM_NAME
/// The fsync/fdatasync shim the sync-point kill test preloads into the game.
inline const char* syncShim() {
    static const std::string path = buildFolder() + "/" + MATCHDAY_SYNC_SHIM_NAME;
    return path.c_str();
}
#endif

} // namespace md::test
