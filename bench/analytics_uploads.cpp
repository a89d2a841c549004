// What analytics cost the tick: the time of one progression() call (what a level's start or end does on
// the tick) with the real queue in a fresh saves file on disk and its background worker, when there is no
// collector, when the collector refuses connections, and when it takes the connection and never answers
// (a blackhole: each send waits out its timeout while events keep coming). For comparison: the in-memory
// client, and the queue written inside the call as it was before the worker (its own synchronous=FULL
// commit per event). 2,000 events per run, one every tick, far more than play sends.
//
// BM_AutoplayTick: the whole game played by autoplay (every level once) on saves in a fresh folder, each
// tick timed but those that load the next scene; the worst is the lowest of the runs' worst ticks, as bench/report takes it (one preempted
// tick on a shared machine is the scheduler's). No collector, refusing, blackhole.
//
// Goal: with an unreachable collector the worst call is unchanged: at most 0.1 ms (a fifth of the tick's
// 0.5 ms budget) and within 0.05 ms of the worst with no collector; the game's worst tick with an
// unreachable collector within 25 % (or 0.1 ms) of its worst with none, and at most 0.5 ms. A missed goal
// says OVER in the label.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/run/Autoplay.h"
#include "app/backend/CurlSender.h"
#include "app/run/Session.h"
#include "platform/prefs/Saves.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Log.h"
#include "platform/analytics/Uploader.h"
#include "scenes/Scenes.h"

namespace md {
namespace {

enum class Collector { InMemory, None, Refusing, Blackhole, OnTheTick };

// A port that takes connections into its backlog and never reads them.
class Blackhole {
public:
    Blackhole() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 64);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Blackhole() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

// A port nothing listens on: bound once, then closed.
int refusingPort() {
    Blackhole once;
    return once.port;
}

std::string scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/matchday-bench-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::map<Collector, double> worstByCase;

void BM_ProgressionOnTheTick(benchmark::State& state) {
    const auto kind = static_cast<Collector>(state.range(0));
    constexpr int kEvents = 2000;
    Blackhole blackhole;
    double worst = 0.0, total = 0.0;
    long calls = 0;
    std::int64_t delivered = 0;
    for (auto _ : state) {
        const std::string folder = scratchFolder();
        Log log;
        log.setSilenced(true);
        Saves saves = openSaves(folder, log);
        if (saves.queue == nullptr) {
            state.SkipWithError("no saves on disk in the temp folder");
            return;
        }
        UploadSettings settings;
        if (kind == Collector::Refusing) settings.url = "http://127.0.0.1:" + std::to_string(refusingPort()) + "/in";
        if (kind == Collector::Blackhole) settings.url = "http://127.0.0.1:" + std::to_string(blackhole.port) + "/in";
        settings.firstBackoffSeconds = 0.01; // retry as often as it can: the worst case for the tick
        settings.maxBackoffSeconds = 0.05;
        CurlSender sender({1000, 200});
        std::unique_ptr<AnalyticsWorker> worker;
        if (kind != Collector::OnTheTick && kind != Collector::InMemory)
            worker = std::make_unique<AnalyticsWorker>(*saves.queue, log, &sender, settings);
        MemoryAnalytics memory;
        AnalyticsClient& client = kind == Collector::InMemory ? static_cast<AnalyticsClient&>(memory) : *saves.queue;
        for (int i = 0; i < kEvents; ++i) {
            const auto before = std::chrono::steady_clock::now();
            client.progression(i % 2 == 0 ? Progression::Start : Progression::Fail, "FreeKick");
            const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count();
            worst = std::max(worst, took);
            total += took;
            ++calls;
            // A tick's worth of time before the next event, as the game would leave.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (worker) {
            worker->stop();
            delivered += worker->deliveredCount();
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    worstByCase[kind] = worst;
    state.counters["worst_call_us"] = worst;
    state.counters["mean_call_us"] = calls > 0 ? total / static_cast<double>(calls) : 0.0;
    state.counters["delivered"] = static_cast<double>(delivered);
    switch (kind) {
    case Collector::Refusing:
    case Collector::Blackhole: {
        const double calm = worstByCase.count(Collector::None) != 0 ? worstByCase[Collector::None] : worst;
        const bool met = worst <= 100.0 && worst <= calm + 50.0;
        state.SetLabel(std::string(kind == Collector::Refusing ? "refusing" : "blackhole") +
                       "; goal: worst <= 100 us and <= no collector's + 50 us: " + (met ? "ok" : "OVER"));
        break;
    }
    case Collector::None: state.SetLabel("no collector (the worker writes the queue)"); break;
    case Collector::InMemory: state.SetLabel("in-memory client"); break;
    case Collector::OnTheTick: state.SetLabel("before: each event committed inside the call"); break;
    }
}
BENCHMARK(BM_ProgressionOnTheTick)
    ->ArgName("case")
    ->Arg(static_cast<int>(Collector::InMemory))
    ->Arg(static_cast<int>(Collector::None))
    ->Arg(static_cast<int>(Collector::Refusing))
    ->Arg(static_cast<int>(Collector::Blackhole))
    ->Arg(static_cast<int>(Collector::OnTheTick))
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

std::map<Collector, double> worstTickByCase;

void BM_AutoplayTick(benchmark::State& state) {
    const auto kind = static_cast<Collector>(state.range(0));
    Blackhole blackhole;
    double worst = 1e9, total = 0.0;
    long ticks = 0;
    for (auto _ : state) {
        const std::string folder = scratchFolder();
        SessionOptions options;
        options.dataDir = folder;
        options.quietLog = true;
        if (kind == Collector::Refusing) options.analyticsUrl = "http://127.0.0.1:" + std::to_string(refusingPort()) + "/in";
        if (kind == Collector::Blackhole) options.analyticsUrl = "http://127.0.0.1:" + std::to_string(blackhole.port) + "/in";
        double runWorst = 0.0;
        {
            Session session(options, gameScenes());
            session.start();
            Autoplay bot(session);
            while (session.realTime() < 3600.0) {
                bot.beforeTick();
                if (bot.done()) break;
                const int scene = session.engine().sceneIndex();
                const auto before = std::chrono::steady_clock::now();
                session.tick();
                const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
                // A tick that loads the next scene builds it: that is the load's time, not a tick's.
                if (session.engine().sceneIndex() != scene) continue;
                runWorst = std::max(runWorst, took);
                total += took;
                ++ticks;
            }
        }
        worst = std::min(worst, runWorst);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    worstTickByCase[kind] = worst;
    state.counters["worst_tick_ms"] = worst;
    state.counters["mean_tick_ms"] = ticks > 0 ? total / static_cast<double>(ticks) : 0.0;
    if (kind == Collector::None) {
        state.SetLabel("no collector");
        return;
    }
    const double calm = worstTickByCase.count(Collector::None) != 0 ? worstTickByCase[Collector::None] : worst;
    const bool unchanged = worst <= std::max(calm * 1.25, calm + 0.1);
    state.SetLabel(std::string(kind == Collector::Refusing ? "refusing" : "blackhole") +
                   "; goal: worst unchanged (<= no collector's x1.25 or +0.1 ms): " + (unchanged ? "ok" : "OVER") +
                   "; worst <= 0.5 ms: " + (worst <= 0.5 ? "ok" : "OVER"));
}
BENCHMARK(BM_AutoplayTick)
    ->ArgName("case")
    ->Arg(static_cast<int>(Collector::None))
    ->Arg(static_cast<int>(Collector::Refusing))
    ->Arg(static_cast<int>(Collector::Blackhole))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace md

BENCHMARK_MAIN();
