// Limits every test program runs under, so a slip shows as a failing test and never takes the machine:
//   - memory: the address space of the test program, and of every game it starts, is capped at
//     kAddressSpaceBytes (a runaway allocation fails there, long before the machine runs short). The
//     sanitizer builds reserve terabytes of shadow memory and cannot run under such a cap; there the
//     address sanitizer's own hard_rss_limit_mb (cmake/SanitizerDefaults.cpp) does the same job.
//   - time: a test still running after kTestDeadlineSeconds is a hang; the program says which test and
//     ends with a failing status at once (its games end with it, see support/RunGame.h), instead of
//     waiting for ctest's timeout.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "support/TestDeadlines.h"

namespace {

constexpr rlim_t kAddressSpaceBytes = rlim_t(6) << 30;
using md::test::kTestDeadlineSeconds;

// Shared with the watching thread, which lives to the end of the program: never freed.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    std::string name;
    std::chrono::steady_clock::time_point deadline;

    [[noreturn]] void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return running; });
            const auto until = deadline;
            if (changed.wait_until(lock, until, [&] { return !running || deadline != until; })) continue;
            std::fprintf(stderr, "\n%s has run for %.0f s: it hangs; ending the test program\n", name.c_str(),
                         kTestDeadlineSeconds);
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
};

class HangWatch : public ::testing::EmptyTestEventListener {
public:
    HangWatch() : watch(new Watch) { std::thread([w = watch] { w->run(); }).detach(); }

    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> hold(watch->mutex);
        watch->name = std::string(info.test_suite_name()) + "." + info.name();
        watch->deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kTestDeadlineSeconds));
        watch->running = true;
        watch->changed.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> hold(watch->mutex);
        watch->running = false;
        watch->changed.notify_all();
    }

private:
    Watch* watch;
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch);
    rlimit limit{};
    if (!md::test::kSanitized && ::getrlimit(RLIMIT_AS, &limit) == 0 &&
        (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kAddressSpaceBytes)) {
        limit.rlim_cur = kAddressSpaceBytes;
        ::setrlimit(RLIMIT_AS, &limit);
    }
    return true;
}();

} // namespace
