#pragma once
// Runs the real `matchday` binary with arguments and collects what it printed (stdout and stderr).
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/BuildPaths.h"

namespace md::test {

/// `env` goes before the command (e.g. "SDL_VIDEODRIVER=offscreen"); `status` gets the exit code.
inline std::string runGame(const std::string& args, int& status, const std::string& env = "") {
    const std::string cmd = env + (env.empty() ? "" : " ") + std::string(gameBinary()) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int raw = p ? pclose(p) : -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

} // namespace md::test
