// Cost of one preference write and one read on the real SQLite store (a fresh saves file in a temp
// folder). A write is a whole synchronous=FULL transaction, so it measures the disk's flush as well.
#include "platform/prefs/Saves.h"
#include "platform/services/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchSaves {
public:
    ScratchSaves() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/matchday-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) folder = pattern;
        log.setSilenced(true);
        store = md::openPrefStore(folder, log);
    }
    ~ScratchSaves() {
        store.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    md::PrefStore& prefs() { return *store; }
    bool onDisk() const { return !log.contains("saves are off"); }

private:
    std::string folder;
    md::Log log;
    std::unique_ptr<md::PrefStore> store;
};

void BM_SqliteSetInt(benchmark::State& state) {
    ScratchSaves saves;
    if (!saves.onDisk()) state.SkipWithError("saves are off in the temp folder");
    int value = 0;
    for (auto _ : state) saves.prefs().setInt("Money", ++value);
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteGetInt(benchmark::State& state) {
    ScratchSaves saves;
    if (!saves.onDisk()) state.SkipWithError("saves are off in the temp folder");
    saves.prefs().setInt("Money", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(saves.prefs().getInt("Money"));
}
BENCHMARK(BM_SqliteGetInt);

} // namespace

BENCHMARK_MAIN();
