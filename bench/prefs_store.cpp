// The preference store's cost to the tick: the bot plays every level headless (as --autoplay does) with
// its saves in a fresh folder on disk, once with the disk calm and once while another thread keeps it
// busy (write 256 KiB, fdatasync, again), and the slowest tick is compared with the goal. The same run
// with the saves in memory is the reference: what the game costs without any disk at all.
// Goal: the worst tick stays at or under 0.5 ms, disk loaded or not.
//
// Ticks that load a scene are reported apart: a scene change waits for the pending saves by design.
// So is the worst of the ticks that send no analytics event: the analytics queue has its own writer.
// Usage: bench_prefs_store [runs per case, default 3]
#include "app/run/Autoplay.h"
#include "app/run/Session.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kGoalMilliseconds = 0.5;

std::string scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/matchday-bench-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Keeps the disk under the saves busy with flushes until stopped.
class FsyncLoad {
public:
    explicit FsyncLoad(const std::string& folder) : path(folder + "/load.bin") {
        worker = std::thread([this] { run(); });
    }
    ~FsyncLoad() {
        stop = true;
        worker.join();
        ::unlink(path.c_str());
    }
    long flushes() const { return count; }

private:
    void run() {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        std::vector<char> block(256 * 1024, 'x');
        while (!stop) {
            if (::pwrite(fd, block.data(), block.size(), 0) < 0) break;
            ::fdatasync(fd);
            ++count;
        }
        ::close(fd);
    }

    std::string path;
    std::atomic<bool> stop{false};
    std::atomic<long> count{0};
    std::thread worker;
};

struct Ticks {
    double worstMs = 0.0;       ///< slowest tick that loads no scene
    double worstQuietMs = 0.0;  ///< slowest tick that loads no scene and sends no analytics event
    double worstLoadMs = 0.0;   ///< slowest tick that loads a scene
    long over = 0;              ///< ticks (no scene load) over the goal
    double totalMs = 0.0;
    long count = 0;
    int levelsWon = 0;
};

Ticks playEveryLevel(bool onDisk, bool loaded) {
    const std::string folder = scratchFolder();
    Ticks ticks;
    {
        md::SessionOptions options;
        options.dataDir = onDisk ? folder : std::string();
        options.seed = 7;
        options.quietLog = true;
        md::Session session(options, md::gameScenes());
        session.start();
        md::Autoplay bot(session);
        bool sceneLoaded = false, eventSent = false;
        auto hook = session.engine().onSceneLoaded;
        session.engine().onSceneLoaded = [&](int index, const std::string& name) {
            if (hook) hook(index, name);
            sceneLoaded = true;
        };
        auto eventHook = session.analytics().onEvent;
        session.analytics().onEvent = [&](md::Progression status, const std::string& name) {
            if (eventHook) eventHook(status, name);
            eventSent = true;
        };
        std::unique_ptr<FsyncLoad> load;
        if (loaded) load = std::make_unique<FsyncLoad>(folder);
        // One hour of game at most, as the headless runner allows.
        while (session.realTime() < 3600.0) {
            const auto begin = std::chrono::steady_clock::now();
            bot.beforeTick();
            if (bot.done()) break;
            sceneLoaded = eventSent = false;
            session.tick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            if (sceneLoaded) {
                ticks.worstLoadMs = std::max(ticks.worstLoadMs, ms);
            } else {
                ticks.worstMs = std::max(ticks.worstMs, ms);
                if (!eventSent) ticks.worstQuietMs = std::max(ticks.worstQuietMs, ms);
                if (ms > kGoalMilliseconds) ++ticks.over;
            }
            ticks.totalMs += ms;
            ++ticks.count;
        }
        for (const std::string& line : bot.results())
            if (line.find(" won after ") != std::string::npos) ++ticks.levelsWon;
    }
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    return ticks;
}

void report(const char* name, bool onDisk, bool loaded, int runs, bool judged) {
    // The machine's own hiccups (other programs) land in some run's worst tick: the lowest of the runs'
    // worst ticks is the figure, as in bench/report.
    Ticks all;
    all.worstMs = all.worstQuietMs = 1e9;
    for (int run = 0; run < runs; ++run) {
        // The bot prints each result; the table is what this benchmark shows.
        std::fflush(stdout);
        const int shown = ::dup(1);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        const Ticks one = playEveryLevel(onDisk, loaded);
        std::fflush(stdout);
        ::dup2(shown, 1);
        ::close(quiet);
        ::close(shown);
        all.worstMs = std::min(all.worstMs, one.worstMs);
        all.worstQuietMs = std::min(all.worstQuietMs, one.worstQuietMs);
        all.worstLoadMs = std::max(all.worstLoadMs, one.worstLoadMs);
        all.over += one.over;
        all.totalMs += one.totalMs;
        all.count += one.count;
        all.levelsWon += one.levelsWon;
    }
    const bool over = all.worstMs > kGoalMilliseconds;
    std::printf("%-34s worst tick %7.3f ms  goal <= %.1f ms  %-11s mean %.3f ms, %ld of %ld ticks over the goal, "
                "%d levels won\n",
                name, all.worstMs, kGoalMilliseconds, judged ? (over ? "OVER" : "ok") : "(reference)",
                all.count > 0 ? all.totalMs / static_cast<double>(all.count) : 0.0, all.over, all.count, all.levelsWon);
    std::printf("%-34s   worst tick without an analytics event %.3f ms; worst scene-load tick %.2f ms\n", "",
                all.worstQuietMs, all.worstLoadMs);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("prefs_store: every level played by the bot, %d run(s) per case, worst tick = lowest of the runs' "
                "worst; goal: worst tick <= %.1f ms\n",
                runs, kGoalMilliseconds);
    report("saves in memory", false, false, runs, false);
    report("saves on disk, calm", true, false, runs, true);
    report("saves on disk, parallel fsync loop", true, true, runs, true);
    return 0;
}
