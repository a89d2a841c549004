#pragma once
// Runs the real `matchday` binary with arguments and collects what it printed (stdout and stderr).
//
// Every game a test starts has a deadline and ends with its test: it runs in a process group of its own,
// killed whole when the deadline passes, and it is killed by the kernel when the test program dies
// (PR_SET_PDEATHSIG), however that dies. A game that overstays shows as a failed test within its
// deadline, with "[killed after N s]" in what it printed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/BuildPaths.h"
#include "support/TestDeadlines.h"

namespace md::test {

/// For a child just forked to run a game, before exec: a process group of its own and an end with the
/// test program. Calls _exit when the test program is already gone.
inline void tieToTest(pid_t testProgram) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != testProgram) ::_exit(127);
}

/// Waits for a child started with tieToTest(); past `seconds` kills its whole process group. The raw
/// waitpid status; `killed` says whether the deadline ended it.
inline int waitOrKill(pid_t child, double seconds, bool* killed = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    if (killed != nullptr) *killed = false;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    if (killed != nullptr) *killed = true;
    return status;
}

/// `env` goes before the command (e.g. "SDL_VIDEODRIVER=offscreen"); `status` gets the exit code (-1 when
/// a signal or the deadline ended it). `args` and `env` are read by /bin/sh.
inline std::string runGame(const std::string& args, int& status, const std::string& env = "",
                           double deadlineSeconds = kGameDeadlineSeconds) {
    const std::string cmd = "exec env " + env + " " + std::string(gameBinary()) + " " + args + " 2>&1";
    status = -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return "cannot make a pipe";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return "cannot fork";
    }
    if (child == 0) {
        tieToTest(parent);
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(deadlineSeconds);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break; // the game (and everything holding its output) is done
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    bool killed = false;
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    const int raw = waitOrKill(child, left > 0.0 ? left : 0.0, &killed);
    if (killed) out += "\n[killed after " + std::to_string(static_cast<int>(deadlineSeconds)) + " s]\n";
    status = !killed && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

} // namespace md::test
