// matchday_storm: random input against the real game binary. Every scene is started with a random store
// and played headless with random taps, drags, holds, key P and button presses for minutes of game time.
// A play is a fault when the game crashes or exits non-zero, a sanitizer reports anything, it does not
// finish in time (a hang), or one scene load reports more than one result. The input file and the
// command of every faulty play are printed, so it can be replayed with --input.
//
//   matchday_storm --seeds 3 --seconds 90                 every scene 0..11 x seeds 1..3, then a report
//   matchday_storm --minutes 30 --jobs 8 --out soak/      a soak: new seeds until the time is up
//
// The game is --game PATH, else $MATCHDAY_STORM_GAME (scripts/test points it at the sanitizer build),
// else the binary built next to this one. Exits 0 when no play was faulty, 1 otherwise, 2 on bad options.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BuildPaths.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string game;
    int firstScene = 0, lastScene = 11;
    int firstSeed = 1, seeds = 3;
    double seconds = 90.0;   ///< game time of one play (real seconds simulated headless)
    int jobs = 2;
    double minutes = 0.0;    ///< > 0: a soak that keeps drawing new seeds until this much wall time passed
    std::string out = "storm";
    double hangSeconds = 0.0; ///< wall time after which a play counts as hung (0: from `seconds`)
    bool keepPassing = false;
};

// ---- Random input ----

/// Small deterministic generator: the same seed writes the same file on every machine.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine(static_cast<std::mt19937::result_type>(seed)) {}
    double unit() { return static_cast<double>(engine()) / 4294967296.0; }
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937 engine;
};

// Buttons of the menu, the shop, the settings, the result screens, the pause and the levels; a name the
// scene does not have is a harmless miss the game logs.
const char* const kButtons[] = {"playOB",       "ShopBtn",      "DoneBtn",      "ClothesTab",   "AnimationTab",
                                "ShopCloseBtn", "BuyClothesBtn", "BuyAnimBtn",  "nextGO",       "HomeGo",
                                "retry",        "btnn",         "buttons[0]",   "buttons[1]",   "buttons[2]",
                                "buttons[3]",   "countryRct[0]", "countryRct[4]", "countryRct[8]", "clothes[1]",
                                "clothes[3]",   "animators[1]", "animators[2]", "pauseBtn",     "resumeBtn",
                                "pauseRestartBtn", "pauseHomeBtn", "settingsBtn", "soundSwitch", "vibrationSwitch",
                                "statsSwitch",  "settingsCloseBtn"};

std::string fixed(double v, int digits = 3) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string point(Dice& d) { return fixed(d.unit()) + " " + fixed(d.unit()); }

/// A script of random input over `seconds`: taps, drags, holds, key P and button presses.
std::string randomScript(Dice& d, double seconds) {
    std::ostringstream s;
    double t = d.between(0.1, 0.6);
    while (t < seconds - 0.5) {
        const double kind = d.unit();
        if (kind < 0.30) {
            s << fixed(t) << " tap " << point(d) << "\n";
            t += d.between(0.05, 0.4);
        } else if (kind < 0.50) { // drag: down, a few moves, up
            s << fixed(t) << " down " << point(d) << "\n";
            const int moves = 2 + d.below(6);
            for (int i = 0; i < moves; ++i) {
                t += d.between(0.02, 0.2);
                s << fixed(t) << " move " << point(d) << "\n";
            }
            t += d.between(0.02, 0.2);
            s << fixed(t) << " up\n";
        } else if (kind < 0.65) { // hold in one place
            s << fixed(t) << " down " << point(d) << "\n";
            t += d.between(0.2, 3.0);
            s << fixed(t) << " up\n";
        } else if (kind < 0.75) {
            s << fixed(t) << " key P\n";
        } else {
            s << fixed(t) << " press-button " << kButtons[d.below(static_cast<int>(std::size(kButtons)))] << "\n";
        }
        t += d.chance(0.2) ? d.between(0.5, 3.0) : d.between(0.02, 0.5);
    }
    return s.str();
}

/// A store to start from: fresh, a plausible career, or values at the limits of what a save can hold.
std::vector<std::string> randomStore(Dice& d, int seed) {
    std::vector<std::string> sets;
    auto set = [&sets](const std::string& key, const std::string& value) { sets.push_back(key + "=" + value); };
    switch (seed % 4) {
    case 0: break; // a fresh store: the country selection first
    case 1:
        set("Cselect", "1");
        set("Country", std::to_string(d.below(9)));
        set("Money", std::to_string(d.below(5000)));
        set("league", std::to_string(d.below(30)));
        set("Upcount", std::to_string(d.below(7)));
        set("Level", std::to_string(1 + d.below(11)));
        set("Clothesmat", "0" + std::to_string(1 + d.below(9)));
        set("SelectedClothesMats", std::to_string(d.below(3)));
        break;
    case 2:
        set("Cselect", "1");
        set("Country", "-5");
        set("Money", "2147483647");
        set("league", d.chance(0.5) ? "2147483645" : "2147483647");
        set("Upcount", "2147483647");
        set("again", "2147483647");
        set("Level", "2147483647");
        set("SelectedClothesMats", "99");
        set("SelectedAnim", "-3");
        set("Clothesmat", "0123456789");
        set("AnimAlls", "x9");
        break;
    default:
        set("Cselect", "1");
        set("Country", "2147483647");
        set("Money", "-2147483648");
        set("league", "-2147483648");
        set("Upcount", "-2147483648");
        set("again", "-2147483648");
        set("Level", "-2147483648");
        set("SelectedClothesMats", "-2147483648");
        set("SelectedAnim", "2147483647");
        set("Clothesmat", "");
        break;
    }
    return sets;
}

// ---- One play ----

struct Play {
    int scene = 0, seed = 0;
    fs::path dir;
    std::vector<std::string> args;
    pid_t pid = -1;
    Clock::time_point started;
    bool hung = false;
    int status = 0;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Play prepare(const Options& o, int scene, int seed) {
    Play p;
    p.scene = scene;
    p.seed = seed;
    p.dir = fs::path(o.out) / ("scene" + std::to_string(scene) + "-seed" + std::to_string(seed));
    fs::remove_all(p.dir);
    fs::create_directories(p.dir);
    Dice d(static_cast<std::uint64_t>(seed) * 1000003u + static_cast<std::uint64_t>(scene) * 7919u);
    const std::vector<std::string> sets = randomStore(d, seed);
    {
        std::ofstream script(p.dir / "input.txt");
        script << randomScript(d, o.seconds);
    }
    p.args = {o.game, "--headless", "--reset", "--level", std::to_string(scene), "--seed", std::to_string(seed),
              "--data", (p.dir / "data").string(), "--seconds", fixed(o.seconds, 1), "--input", (p.dir / "input.txt").string(),
              "--events", (p.dir / "events.jsonl").string()};
    for (const std::string& s : sets) {
        p.args.push_back("--set");
        p.args.push_back(s);
    }
    return p;
}

void launch(Play& p) {
    p.started = Clock::now();
    const pid_t storm = getpid();
    p.pid = fork();
    if (p.pid == 0) {
        // A play ends with the storm, however the storm ends (it kills hung plays itself).
        md::test::tieToTest(storm);
        const int log = open((p.dir / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
            close(log);
        }
        std::vector<char*> argv;
        for (std::string& a : p.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
}

/// What went wrong in a finished play; empty when nothing did.
std::vector<std::string> faultsOf(const Play& p) {
    std::vector<std::string> faults;
    if (p.hung) faults.push_back("hung (killed after its time limit)");
    else if (WIFSIGNALED(p.status)) faults.push_back("crashed with signal " + std::to_string(WTERMSIG(p.status)));
    else if (WIFEXITED(p.status) && WEXITSTATUS(p.status) != 0)
        faults.push_back("exited with status " + std::to_string(WEXITSTATUS(p.status)));
    const std::string log = readFile(p.dir / "log.txt");
    for (const char* marker : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "ThreadSanitizer",
                               "runtime error:"})
        if (log.find(marker) != std::string::npos) {
            faults.push_back(std::string("sanitizer report (") + marker + ")");
            break;
        }
    // At most one result per scene load.
    std::istringstream events(readFile(p.dir / "events.jsonl"));
    int results = 0, plays = 0;
    std::string sceneName;
    for (std::string line; std::getline(events, line);) {
        if (line.find("\"type\":\"scene\"") != std::string::npos) {
            results = 0;
            ++plays;
        } else if (line.find("\"type\":\"result\"") != std::string::npos && ++results == 2) {
            faults.push_back("two results in one play of a scene (load " + std::to_string(plays) + ")");
        }
    }
    if (plays == 0 && faults.empty()) faults.push_back("no scene was ever loaded");
    return faults;
}

void report(const Play& p, const std::vector<std::string>& faults) {
    std::printf("FAULT scene %d seed %d:", p.scene, p.seed);
    for (const std::string& f : faults) std::printf(" %s;", f.c_str());
    std::printf("\n  replay:");
    for (const std::string& a : p.args) std::printf(" %s", a.c_str());
    std::printf("\n  input file %s:\n", (p.dir / "input.txt").c_str());
    std::istringstream script(readFile(p.dir / "input.txt"));
    for (std::string line; std::getline(script, line);) std::printf("    %s\n", line.c_str());
    std::printf("  output (%s), last lines:\n", (p.dir / "log.txt").c_str());
    std::istringstream log(readFile(p.dir / "log.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    for (std::size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i)
        std::printf("    %s\n", lines[i].c_str());
    std::fflush(stdout);
}

// ---- Options ----

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out == out && out >= 0.0 && out < 1e9;
}

int usage(const std::string& problem) {
    std::fprintf(stderr, "matchday_storm: %s\nusage: matchday_storm [--game PATH] [--scenes A-B] [--seeds N] "
                         "[--first-seed K] [--seconds S] [--jobs J] [--minutes M] [--out DIR] [--hang S] [--keep]\n",
                 problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    o.game = md::test::gameBinary();
    if (const char* env = std::getenv("MATCHDAY_STORM_GAME"); env && *env) o.game = env;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--keep") {
            o.keepPassing = true;
            continue;
        }
        if (i + 1 >= argc) return usage(a + " needs a value");
        const char* v = argv[++i];
        double n = 0.0;
        if (a == "--game") o.game = v;
        else if (a == "--out") o.out = v;
        else if (a == "--scenes") {
            if (std::sscanf(v, "%d-%d", &o.firstScene, &o.lastScene) != 2 || o.firstScene < 0 || o.lastScene > 11 ||
                o.firstScene > o.lastScene)
                return usage("--scenes wants A-B within 0-11");
        } else if (!number(v, n)) return usage(a + " wants a number, not \"" + v + "\"");
        else if (a == "--seeds") o.seeds = static_cast<int>(n);
        else if (a == "--first-seed") o.firstSeed = static_cast<int>(n);
        else if (a == "--seconds") o.seconds = n;
        else if (a == "--jobs") o.jobs = n < 1 ? 1 : static_cast<int>(n);
        else if (a == "--minutes") o.minutes = n;
        else if (a == "--hang") o.hangSeconds = n;
        else return usage("unknown option " + a);
    }
    if (o.game.empty() || access(o.game.c_str(), X_OK) != 0) return usage("no game binary at \"" + o.game + "\"");
    // A sanitized play runs at least a few times faster than real time; a play slower than real time hangs.
    const double hangAfter = o.hangSeconds > 0.0 ? o.hangSeconds : 30.0 + o.seconds;
    fs::create_directories(o.out);

    const Clock::time_point begin = Clock::now();
    const Clock::time_point deadline = begin + std::chrono::milliseconds(static_cast<long long>(o.minutes * 60000.0));
    const int sceneCount = o.lastScene - o.firstScene + 1;
    long long nextPlay = 0; // scene = first + n % count, seed = firstSeed + n / count
    auto morePlays = [&] {
        if (o.minutes > 0.0) return Clock::now() < deadline;
        return nextPlay < static_cast<long long>(sceneCount) * o.seeds;
    };

    std::vector<Play> running;
    int plays = 0, faulty = 0;
    double gameSeconds = 0.0;
    std::map<int, int> seedsPerScene;
    while (morePlays() || !running.empty()) {
        while (morePlays() && static_cast<int>(running.size()) < o.jobs) {
            const int scene = o.firstScene + static_cast<int>(nextPlay % sceneCount);
            const int seed = o.firstSeed + static_cast<int>(nextPlay / sceneCount);
            ++nextPlay;
            running.push_back(prepare(o, scene, seed));
            launch(running.back());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (std::size_t i = 0; i < running.size();) {
            Play& p = running[i];
            int status = 0;
            const pid_t done = waitpid(p.pid, &status, WNOHANG);
            if (done == 0) {
                const double wall = std::chrono::duration<double>(Clock::now() - p.started).count();
                if (wall > hangAfter && !p.hung) {
                    p.hung = true;
                    kill(p.pid, SIGKILL);
                }
                ++i;
                continue;
            }
            p.status = status;
            const std::vector<std::string> faults = faultsOf(p);
            ++plays;
            ++seedsPerScene[p.scene];
            gameSeconds += o.seconds;
            if (!faults.empty()) {
                ++faulty;
                report(p, faults);
            } else if (!o.keepPassing) {
                fs::remove_all(p.dir);
            }
            running.erase(running.begin() + static_cast<long>(i));
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    int fewest = plays, most = 0;
    for (const auto& [scene, n] : seedsPerScene) {
        fewest = std::min(fewest, n);
        most = std::max(most, n);
    }
    std::printf("storm: %d plays over %d scenes (%d..%d) x %d-%d seeds, %.2f game hours, %d faults, %.0f s wall, %s\n",
                plays, static_cast<int>(seedsPerScene.size()), o.firstScene, o.lastScene, fewest, most,
                gameSeconds / 3600.0, faulty, wall, o.game.c_str());
    return faulty == 0 ? 0 : 1;
}
