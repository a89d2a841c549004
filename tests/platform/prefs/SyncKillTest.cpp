// The real game killed right after each of its syncs to disk (fsync or fdatasync, counted by a shim
// preloaded into it), in a run of the bot through every level and in a shopping run. After every kill
// the next start opens the store without a fault, no value went back from where the run began, and the
// writes that belong together are there together: a win's league with its level, a purchase's price
// with its item.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/services/Log.h"
#include "support/BuildPaths.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace md {
namespace {

namespace fs = std::filesystem;

struct Ending {
    bool killed = false;
    int exitCode = -1;
};

// Starts the game with `args` and the shim preloaded, `env` added; output goes to /dev/null.
pid_t startGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const char* game = md::test::gameBinary();
    const char* shim = md::test::syncShim();
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    md::test::tieToTest(parent);
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + shim};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0 && std::string(*e).rfind("MATCHDAY_SYNC_", 0) != 0)
            environment.emplace_back(*e);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> argv = {const_cast<char*>(game)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(game, argv.data(), envp.data());
    _exit(127);
}

Ending waitFor(pid_t child) {
    Ending ending;
    const int status = md::test::waitOrKill(child, md::test::kGameDeadlineSeconds);
    if (status < 0) return ending;
    ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status)) ending.exitCode = WEXITSTATUS(status);
    return ending;
}

Ending runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return waitFor(startGame(args, env));
}

using Values = std::map<std::string, PrefStore::Entry>;

int intOf(const Values& values, const char* key) {
    const auto found = values.find(key);
    return found != values.end() && found->second.isInt ? found->second.intValue : 0;
}

std::string textOf(const Values& values, const char* key) {
    const auto found = values.find(key);
    return found != values.end() && !found->second.isInt ? found->second.stringValue : std::string();
}

struct SyncRun {
    const char* name;
    std::vector<std::vector<std::string>> prepare; ///< runs (without kills) that make the starting saves
    std::vector<std::string> args;                 ///< the run that is killed at each sync
    std::vector<std::string> script;               ///< its --input lines, if any
    /// What must hold of the saves after a kill, given the saves the run started from.
    std::function<void(const Values& start, const Values& after)> check;
};

std::vector<std::string> withData(std::vector<std::string> args, const std::string& folder) {
    args.insert(args.begin(), {"--data", folder});
    return args;
}

void PrintTo(const SyncRun& run, std::ostream* out) { *out << run.name; }

class SyncKill : public ::testing::TestWithParam<SyncRun> {};

TEST_P(SyncKill, EverySyncPointLeavesAStoreThatOpensWholeAndNothingGoesBack) {
    const SyncRun& run = GetParam();
    test::ScratchFolder scratch;
    const std::string base = scratch / "base";
    for (const auto& args : run.prepare) ASSERT_EQ(runGame(withData(args, base)).exitCode, 0);
    Values start;
    {
        Log log;
        log.setSilenced(true);
        for (const auto& e : openPrefStore(base, log)->entries()) start[e.key] = e;
    }

    std::vector<std::string> args = run.args;
    if (!run.script.empty()) {
        const std::string input = scratch / "input.txt";
        std::ofstream out(input);
        for (const std::string& line : run.script) out << line << '\n';
        args.insert(args.end(), {"--input", input});
    }

    // How many syncs the whole run makes.
    const std::string counted = scratch / "counted";
    fs::copy(base, counted, fs::copy_options::recursive);
    const std::string countFile = scratch / "count";
    ASSERT_EQ(runGame(withData(args, counted), {"MATCHDAY_SYNC_COUNT_FILE=" + countFile}).exitCode, 0);
    long syncs = 0;
    std::ifstream(countFile) >> syncs;
    ASSERT_GT(syncs, 0);

    // A copy of the run killed at each sync point; a few at a time. The writer groups its commits as
    // the disk allows, so a run may make fewer syncs than counted: it then ends by itself.
    constexpr int kAtOnce = 4;
    int killed = 0;
    for (long first = 1; first <= syncs; first += kAtOnce) {
        std::vector<std::pair<long, pid_t>> running;
        for (long at = first; at < first + kAtOnce && at <= syncs; ++at) {
            const std::string folder = scratch / ("kill" + std::to_string(at));
            fs::copy(base, folder, fs::copy_options::recursive);
            running.emplace_back(at, startGame(withData(args, folder), {"MATCHDAY_SYNC_KILL_AT=" + std::to_string(at)}));
        }
        for (const auto& [at, child] : running) {
            const Ending ending = waitFor(child);
            SCOPED_TRACE(std::string(run.name) + ": killed at sync " + std::to_string(at) + " of " + std::to_string(syncs));
            EXPECT_TRUE(ending.killed || ending.exitCode == 0) << "exit code " << ending.exitCode;
            if (ending.killed) ++killed;
            const std::string folder = scratch / ("kill" + std::to_string(at));
            Log log;
            log.setSilenced(true);
            Values after;
            {
                Saves saves = openSaves(folder, log);
                EXPECT_TRUE(saves.persistent);
                for (const auto& e : saves.prefs->entries()) after[e.key] = e;
            }
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
            run.check(start, after);
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
    EXPECT_GT(killed, syncs / 2) << "most sync points must be reached by the run";
}

// The bot plays every level once more over a career of one full round: 11 wins, 2750 coins.
void checkCareer(const Values& start, const Values& after) {
    const int league0 = intOf(start, "league"), money0 = intOf(start, "Money");
    const int wins = intOf(after, "league") - league0;
    const int paid = intOf(after, "Money") - money0;
    EXPECT_GE(wins, 0) << "league went back";
    EXPECT_LE(wins, 11);
    EXPECT_GE(paid, 0) << "money went back";
    // The reward is stored when its count-up ends, after the win's league: at most one win unpaid.
    EXPECT_TRUE(paid == 250 * wins || paid == 250 * (wins - 1)) << wins << " wins, " << paid << " paid";
    EXPECT_GE(intOf(after, "Upcount"), intOf(start, "Upcount"));
    EXPECT_GE(intOf(after, "again"), intOf(start, "again"));
    // Each win stores its league with the level that follows; after the last level the loop starts over.
    const int level = intOf(after, "Level");
    if (wins > 0 && wins < 11) {
        EXPECT_EQ(level, wins + 1) << "league " << intOf(after, "league");
    } else if (wins == 11) {
        EXPECT_TRUE(level == 12 || level == 1) << level;
    }
    for (const char* key : {"Country", "Cselect"}) EXPECT_EQ(intOf(after, key), intOf(start, key)) << key;
}

// Three outfits and three celebrations bought from 5000 coins.
void checkShop(const Values& start, const Values& after) {
    const int bought = static_cast<int>(textOf(after, "Clothesmat").size() + textOf(after, "AnimAlls").size()) -
                       static_cast<int>(textOf(start, "Clothesmat").size() + textOf(start, "AnimAlls").size());
    EXPECT_GE(bought, 0);
    EXPECT_LE(bought, 6);
    EXPECT_EQ(intOf(after, "Money"), intOf(start, "Money") - 500 * bought) << "a purchase is both or neither";
}

const std::vector<std::string> kShopScript = {
    "0.5 press-button ShopBtn",      "1.5 press-button ClothesTab",   "2.0 press-button BuyClothesBtn",
    "2.3 press-button BuyClothesBtn", "2.6 press-button BuyClothesBtn", "3.0 press-button AnimationTab",
    "3.5 press-button BuyAnimBtn",   "3.8 press-button BuyAnimBtn",   "4.1 press-button BuyAnimBtn",
};

const SyncRun kRuns[] = {
    {"autoplay",
     {{"--headless", "--autoplay", "--seed", "7"}},
     {"--headless", "--autoplay", "--seed", "7"},
     {},
     checkCareer},
    {"shop",
     {{"--headless", "--seconds", "0.1"}, {"--headless", "--seconds", "0.1", "--set", "Cselect=1", "--set", "Country=2",
                                           "--set", "Money=5000"}},
     {"--headless", "--seconds", "5"},
     kShopScript,
     checkShop},
};

INSTANTIATE_TEST_SUITE_P(Runs, SyncKill, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
