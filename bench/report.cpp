// The speed and memory report: every figure the game is held to, measured side by side in one run and
// printed as one table with its goal beside it and OVER where the goal is missed.
//
//   bench_report --binary build/matchday [--runs N] [--levels 0,4,9] [--skip-frames] [--skip-windowed]
//                [--frame-detail]
//   (bench/report builds and runs it)
//   bench_report --shots DIR      every level on both pitches drawn at fixed ticks, as PNG and raw files
//   bench_report --compare A B    how far the shots in B are from those in A (a renderer change, say)
//
// What each row measures:
//   tick           every level (and the menu) played through its winning plan, headless: mean and worst
//                  tick from the level's load until its result screen has paid out. Three ways: saves in
//                  memory (the engine alone), on the real saves (SQLite in a fresh folder under $TMPDIR),
//                  and on the real saves while a second thread writes and fdatasyncs 256 KB at a time in
//                  the same file system. The worst is the lowest of N runs' worst ticks: the machine is
//                  shared, and one preempted tick is the scheduler's, not the game's.
//   headless       simulated seconds per wall-clock second over the ticks on the real saves (median run).
//   frame          the level played in an offscreen window (Mesa llvmpipe here) at 540x960; every third
//                  tick one level frame (scene to draw list, draw, swap, glFinish) and one bare frame
//                  (clear, swap, glFinish) at the same size, alternated; median over the level, as a
//                  ratio. On the park pitch (league 0) and on the world-final stadium (league 21). In
//                  brackets the same ratio in CPU time of all the process' threads (llvmpipe draws on
//                  many): steadier than the wall clock on a busy machine, but not the goal's figure.
//   first frame    a fresh process (this binary in its --first-frame mode: saves, window, renderer, scene,
//                  one draw, glFinish), from before the spawn to the drawn frame.
//   peak RSS       the game binary itself in a window (offscreen) for --window-seconds at each level,
//                  its peak resident set against a bare clear-and-swap loop's (this binary, --bare-loop,
//                  paced to 60 Hz) in its own process, same size, same length.
//   binary         the game binary stripped (strip -o to a temporary file).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Screenshot.h"
#include "app/Session.h"
#include "app/WindowedRun.h"
#include "app/SdlWindow.h"
#include "app/render/GlFunctions.h"
#include "app/render/GlRenderer.h"
#include "career/PrefKeys.h"
#include "platform/render/Renderables.h"
#include "scenes/LevelPlans.h"
#include "scenes/Scenes.h"
#include "support/Processes.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

// ---- Goals ----
constexpr double kWorstTickGoalMs = 0.5;
constexpr double kHeadlessGoal = 1000.0;    // × real time
constexpr double kFrameRatioGoal = 3.0;     // × the bare loop
constexpr double kFirstFrameGoalMs = 100.0;
constexpr double kPeakRatioGoal = 1.25;     // × the bare loop's peak
constexpr double kBinaryGoalMb = 1.5;   // what it was when the goals were set

constexpr int kLastScene = 11;
constexpr int kStadiumLeague = 21;          // the world-final pitch
constexpr double kAfterResultSeconds = 4.0; // the result screen's count-up (2.5 s) and its writes
constexpr double kLevelLimitSeconds = 40.0;
constexpr double kMenuSeconds = 6.0;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string tempFolder(const char* what) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/matchday-report-" + what + "-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

struct Folder {
    std::string path;
    explicit Folder(const char* what) : path(tempFolder(what)) {}
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

/// Plays one scene from its load with its winning plan, calling `each` around every tick of that scene
/// until the result has been paid out (or the scene leaves, or the limit).
struct LevelPlay {
    Session session;
    bool resulted = false;
    double resultAt = 0.0;

    LevelPlay(int level, const std::string& dataDir, int league)
        : session(options(level, dataDir, league), gameScenes()) {
        session.engine().onResult = [this](bool) {
            if (!resulted) resultAt = session.realTime();
            resulted = true;
        };
    }
    static SessionOptions options(int level, const std::string& dataDir, int league) {
        SessionOptions o;
        o.level = level;
        o.dataDir = dataDir;
        o.quietLog = true;
        o.seed = 7;
        o.sets = {{keys::Cselect, "1"}, {keys::Country, "3"}, {keys::League, std::to_string(league)}};
        return o;
    }
    void start() {
        session.start();
        if (const LevelPlans* plans = levelPlans(session.engine().sceneIndex()))
            for (const ScriptStep& step : plans->win) session.script().add(step);
    }
    /// True while the scene is still worth measuring.
    bool playing(int level) {
        const double now = session.realTime();
        if (session.engine().sceneIndex() != level) return false;
        if (level == 0) return now < kMenuSeconds;
        if (resulted) return now < resultAt + kAfterResultSeconds;
        return now < kLevelLimitSeconds;
    }
};

struct TickRun {
    double meanMs = 0.0, worstMs = 0.0, simulatedSeconds = 0.0, wallSeconds = 0.0;
};

TickRun playTicks(int level, int league, bool onDisk = true) {
    Folder data("saves");
    LevelPlay play(level, onDisk ? data.path : std::string(), league);
    play.start();
    TickRun run;
    int ticks = 0;
    double sum = 0.0;
    while (play.playing(level)) {
        const auto t0 = Clock::now();
        play.session.tick();
        const double t = ms(Clock::now() - t0);
        if (play.session.engine().sceneIndex() != level) break; // that tick loaded the next scene
        sum += t;
        run.worstMs = std::max(run.worstMs, t);
        ++ticks;
    }
    run.meanMs = ticks ? sum / ticks : 0.0;
    run.simulatedSeconds = ticks / 60.0;
    run.wallSeconds = sum / 1000.0;
    return run;
}

/// Writes and flushes to the disk until stopped: another program saving, a download, a build.
class DiskLoad {
public:
    explicit DiskLoad(const std::string& folder) : file(folder + "/load.bin") {
        worker = std::thread([this] {
            std::vector<char> block(256 * 1024, 'x');
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) return;
            while (!stop.load()) {
                if (::write(fd, block.data(), block.size()) < 0) break;
                ::fdatasync(fd);
                ++flushes;
                if (lseek(fd, 0, SEEK_CUR) > 64 * 1024 * 1024) lseek(fd, 0, SEEK_SET);
            }
            ::close(fd);
        });
    }
    ~DiskLoad() {
        stop = true;
        worker.join();
    }
    std::atomic<long> flushes{0};

private:
    std::string file;
    std::atomic<bool> stop{false};
    std::thread worker;
};

struct LevelRow {
    int level = 0;
    double tickMean = 0, tickWorst = 1e9, diskMean = 0, diskWorst = 1e9, memoryMean = 0, memoryWorst = 1e9, headless = 0;
    double frameRatioPark = 0, frameRatioStadium = 0, frameMsPark = 0, frameMsStadium = 0, bareMs = 0;
    double cpuRatioPark = 0, cpuRatioStadium = 0;
    double peakMb = 0, peakRatio = 0;
    bool framesMeasured = false, peakMeasured = false;
};

// ---- Frames ----

std::string sceneName(int index) {
    for (const SceneName& s : kSceneNames)
        if (s.index == index) return s.name;
    return "?";
}


struct FrameResult {
    double levelMs = 0.0, bareMs = 0.0;
    double cpuRatio = 0.0; ///< CPU time of all the process' threads, level frames over bare ones
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

/// --frame-detail: where a level frame goes (building the draw list, the renderer's submission, then swap
/// and finish, which is mostly the rasteriser's threads), what it submits, and the same frame drawn again
/// with parts left out, each with its own swap and finish. Printed per level on stderr.
struct FrameDetail {
    static constexpr int kVariants = 5;
    static constexpr const char* kVariantNames[kVariants] = {"without UI", "without meshes", "without shadows, ribbons",
                                                            "sky and UI only", "depth clear only"};
    std::vector<double> build, submit, finish, variantSubmit[kVariants], variantFinish[kVariants];
    long draws = 0, triangles = 0, meshes = 0, frames = 0;

    void add(const RenderFrame& frame, GlRenderer& renderer, SdlWindow& window, GlFunctions& gl, double buildMs,
             double submitMs, double finishMs) {
        build.push_back(buildMs);
        submit.push_back(submitMs);
        finish.push_back(finishMs);
        draws += renderer.lastStats().drawCalls;
        triangles += renderer.lastStats().triangles;
        meshes += renderer.lastStats().meshes;
        ++frames;
        for (int v = 0; v < kVariants; ++v) {
            RenderFrame part = frame;
            if (v == 0) part.ui.clear();
            if (v == 1 || v == 3) part.meshes.clear();
            if (v == 2 || v == 3) part.shadows.clear(), part.lines.clear();
            const auto t0 = Clock::now();
            if (v == 4)
                gl.clear(GL_DEPTH_BUFFER_BIT);
            else
                renderer.draw(part);
            const auto t1 = Clock::now();
            window.swap();
            gl.finish();
            variantSubmit[v].push_back(ms(t1 - t0));
            variantFinish[v].push_back(ms(Clock::now() - t1));
        }
    }
    void print(int level, int league, double bareMs) const {
        if (frames == 0) return;
        std::fprintf(stderr, "%s, league %d: build %.2f + submit %.2f + swap/finish %.2f ms (bare %.2f); %ld draws, "
                             "%ld triangles, %ld meshes\n",
                     sceneName(level).c_str(), league, median(build), median(submit), median(finish), bareMs,
                     draws / frames, triangles / frames, meshes / frames);
        for (int v = 0; v < kVariants; ++v)
            std::fprintf(stderr, "    %-26s submit %.2f + swap/finish %.2f ms\n", kVariantNames[v],
                         median(variantSubmit[v]), median(variantFinish[v]));
    }
};

FrameResult playFrames(int level, int league, SdlWindow& window, GlRenderer& renderer, GlFunctions& gl, bool withDetail) {
    LevelPlay play(level, "", league);
    const glm::ivec2 size = window.drawableSize();
    play.session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
    play.start();
    RenderFrame frame;
    std::vector<double> levelTimes, bareTimes;
    FrameDetail detail;
    double levelCpu = 0.0, bareCpu = 0.0;
    int tick = 0;
    while (play.playing(level)) {
        play.session.tick();
        if (++tick % 3 != 0) continue;
        const double c0 = cpuSeconds();
        const auto t0 = Clock::now();
        gl.viewport(0, 0, size.x, size.y);
        gl.clearColor(0.74f, 0.85f, 0.95f, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.swap();
        gl.finish();
        const auto t1 = Clock::now();
        const double c1 = cpuSeconds();
        buildRenderFrame(play.session.engine(), frame);
        const auto built = Clock::now();
        renderer.draw(frame);
        const auto submitted = Clock::now();
        window.swap();
        gl.finish();
        const auto t2 = Clock::now();
        levelCpu += cpuSeconds() - c1;
        bareCpu += c1 - c0;
        bareTimes.push_back(ms(t1 - t0));
        levelTimes.push_back(ms(t2 - t1));
        if (withDetail) detail.add(frame, renderer, window, gl, ms(built - t1), ms(submitted - built), ms(t2 - submitted));
    }
    if (withDetail) detail.print(level, league, median(bareTimes));
    return {median(levelTimes), median(bareTimes), levelCpu / std::max(bareCpu, 1e-9)};
}

/// --first-frame LEVEL DATA: what the game does up to its first frame; prints the monotonic clock then.
int firstFrame(int level, const std::string& dataDir) {
    SessionOptions o;
    o.level = level;
    o.dataDir = dataDir;
    o.quietLog = true;
    // As the game starts: the session made while the window and renderer open.
    WindowedStart start;
    std::string error;
    if (!openWindowed([&o] { return std::make_unique<Session>(o, gameScenes()); }, SdlWindow::kDefaultWidth,
                      SdlWindow::kDefaultHeight, "first", start, error))
        return 1;
    Session& session = *start.session;
    SdlWindow* const window = start.window.get();
    GlRenderer* const renderer = start.renderer.get();
    GlFunctions gl;
    gl.load(nullptr);
    const glm::ivec2 size = window->drawableSize();
    session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
    session.start();
    RenderFrame frame;
    buildRenderFrame(session.engine(), frame);
    renderer->draw(frame);
    gl.finish();
    std::printf("%lld\n", static_cast<long long>(monotonicNs()));
    window->swap();
    return 0;
}

/// --shots DIR: every level on both pitches drawn at a few fixed ticks, written as DIR/L<level>-<league>-<tick>
/// .png and .rgba (raw), so two renderers can be compared pixel by pixel with --compare.
int writeShots(const std::string& dir) {
    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "shots", &error);
    if (!window) return 1;
    window->setVsync(false);
    auto renderer = GlRenderer::create(window->api(), &error, ""); // compiled here, the program cache untouched
    if (!renderer) return 1;
    const glm::ivec2 size = window->drawableSize();
    for (int level = 0; level <= kLastScene; ++level) {
        for (int league : {0, kStadiumLeague}) {
            LevelPlay play(level, "", league);
            play.session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
            play.start();
            RenderFrame frame;
            int tick = 0, resultTick = -1;
            while (play.playing(level)) {
                play.session.tick();
                ++tick;
                if (play.resulted && resultTick < 0) resultTick = tick;
                if (tick != 20 && tick != 200 && tick % 600 != 0 && (resultTick < 0 || tick != resultTick + 100)) continue;
                buildRenderFrame(play.session.engine(), frame);
                renderer->draw(frame);
                const auto pixels = Screenshot::readPixels(size.x, size.y);
                window->swap();
                const std::string name = dir + "/L" + std::to_string(level) + "-" + std::to_string(league) + "-" +
                                         std::to_string(tick);
                Screenshot::savePng(name + ".png", size.x, size.y, pixels);
                if (FILE* f = std::fopen((name + ".rgba").c_str(), "wb")) {
                    std::fwrite(pixels.data(), 1, pixels.size(), f);
                    std::fclose(f);
                }
            }
        }
    }
    return 0;
}

/// --compare A B: per shot in A, the largest channel difference to B's and how many pixels differ by more
/// than 2/255 and by more than 16/255; a picture of where (DIFF-name.png in B) when any does.
int compareShots(const std::string& a, const std::string& b) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(a))
        if (entry.path().extension() == ".rgba") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        auto read = [](const std::string& path) {
            std::vector<std::uint8_t> bytes;
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                std::uint8_t buffer[65536];
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
                std::fclose(f);
            }
            return bytes;
        };
        const auto pa = read(a + "/" + name), pb = read(b + "/" + name);
        if (pa.size() != pb.size()) {
            std::printf("%-20s missing or other size\n", name.c_str());
            continue;
        }
        int worst = 0;
        long over2 = 0, over16 = 0;
        std::vector<std::uint8_t> picture(pa.size(), 0);
        for (std::size_t i = 0; i < pa.size(); i += 4) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(pa[i + c]) - int(pb[i + c])));
            worst = std::max(worst, d);
            over2 += d > 2;
            over16 += d > 16;
            for (int c = 0; c < 3; ++c) picture[i + c] = d > 2 ? 255 : pa[i + c] / 4;
            picture[i + 3] = 255;
        }
        std::printf("%-20s max %3d  >2: %6ld  >16: %6ld\n", name.c_str(), worst, over2, over16);
        if (over2 > 0)
            Screenshot::savePng(b + "/DIFF-" + name.substr(0, name.size() - 5) + ".png", SdlWindow::kDefaultWidth,
                                SdlWindow::kDefaultHeight, picture);
    }
    return 0;
}

// ---- Table ----

const char* verdict(bool ok) { return ok ? "ok" : "OVER"; }


} // namespace

int main(int argc, char** argv) {
    std::string binary;
    int runs = 3;
    double windowSeconds = 2.0;
    bool frames = true, windowed = true, frameDetail = false;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--bare-loop") return bench::bareLoop(std::atof(next().c_str()));
        if (a == "--measure-peak" && i + 1 < argc) return bench::measurePeak(argv + i + 1);
        if (a == "--first-frame") {
            const int level = std::atoi(next().c_str());
            return firstFrame(level, next());
        }
        if (a == "--shots") {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            return writeShots(next());
        }
        if (a == "--compare") {
            const std::string first = next();
            return compareShots(first, next());
        }
        if (a == "--binary") binary = next();
        else if (a == "--runs") runs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--window-seconds") windowSeconds = std::max(0.5, std::atof(next().c_str()));
        else if (a == "--skip-frames") frames = false;
        else if (a == "--frame-detail") frameDetail = true;
        else if (a == "--skip-windowed") windowed = false;
        else if (a == "--levels") {
            std::stringstream list(next());
            for (std::string item; std::getline(list, item, ',');) levels.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr, "bench_report: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (levels.empty())
        for (int l = 0; l <= kLastScene; ++l) levels.push_back(l);

    std::vector<LevelRow> rows;
    for (int level : levels) rows.push_back(LevelRow{level});

    // Ticks, calm and with the disk loaded, runs interleaved so drift in the machine hits both.
    for (LevelRow& row : rows) {
        std::vector<double> calmMeans, diskMeans, memoryMeans, speeds;
        for (int r = 0; r < runs; ++r) {
            const TickRun memory = playTicks(row.level, 0, false);
            memoryMeans.push_back(memory.meanMs);
            row.memoryWorst = std::min(row.memoryWorst, memory.worstMs);
            const TickRun calm = playTicks(row.level, 0);
            calmMeans.push_back(calm.meanMs);
            row.tickWorst = std::min(row.tickWorst, calm.worstMs);
            speeds.push_back(calm.wallSeconds > 0 ? calm.simulatedSeconds / calm.wallSeconds : 0);
            Folder loadDir("disk");
            TickRun loaded;
            {
                DiskLoad load(loadDir.path);
                loaded = playTicks(row.level, 0);
            }
            diskMeans.push_back(loaded.meanMs);
            row.diskWorst = std::min(row.diskWorst, loaded.worstMs);
        }
        row.tickMean = median(calmMeans);
        row.diskMean = median(diskMeans);
        row.memoryMean = median(memoryMeans);
        row.headless = median(speeds);
        std::fprintf(stderr, "ticks: %-16s done\n", sceneName(row.level).c_str());
    }

    // Frames.
    std::string glName = "no window";
    if (frames) {
        std::string error;
        auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "report", &error);
        std::unique_ptr<GlRenderer> renderer;
        if (window) {
            window->setVsync(false);
            renderer = GlRenderer::create(window->api(), &error);
        }
        if (!window || !renderer) {
            std::fprintf(stderr, "bench_report: no frames: %s\n", error.c_str());
        } else {
            GlFunctions gl;
            gl.load(nullptr);
            const char* name = reinterpret_cast<const char*>(gl.getString(GL_RENDERER));
            const glm::ivec2 size = window->drawableSize();
            glName = std::string(name ? name : "?") + ", " + std::to_string(size.x) + "x" + std::to_string(size.y);
            for (LevelRow& row : rows) {
                const FrameResult park = playFrames(row.level, 0, *window, *renderer, gl, frameDetail);
                const FrameResult stadium = playFrames(row.level, kStadiumLeague, *window, *renderer, gl, frameDetail);
                row.frameMsPark = park.levelMs;
                row.frameMsStadium = stadium.levelMs;
                row.bareMs = 0.5 * (park.bareMs + stadium.bareMs);
                row.frameRatioPark = park.levelMs / std::max(park.bareMs, 1e-6);
                row.frameRatioStadium = stadium.levelMs / std::max(stadium.bareMs, 1e-6);
                row.cpuRatioPark = park.cpuRatio;
                row.cpuRatioStadium = stadium.cpuRatio;
                row.framesMeasured = true;
                std::fprintf(stderr, "frames: %-16s done\n", sceneName(row.level).c_str());
            }
        }
    }

    // Separate processes: first frame, windowed peak memory against the bare loop's.
    const std::string self = bench::selfPath();
    std::vector<double> firstFrames;
    double barePeakMb = 0.0;
    if (windowed) {
        for (int i = 0; i < 3; ++i) {
            Folder data("first");
            const std::int64_t before = monotonicNs();
            const bench::ChildResult child = bench::runChild({self, "--first-frame", "0", data.path});
            if (child.status == 0) firstFrames.push_back((std::atoll(child.out.c_str()) - before) / 1e6);
        }
        for (int i = 0; i < 2; ++i) {
            const bench::ChildResult bare = bench::runMeasured({self, "--bare-loop", std::to_string(windowSeconds)});
            if (bare.status == 0) barePeakMb = std::max(barePeakMb, bare.peakMb);
        }
        if (!binary.empty() && barePeakMb > 0) {
            for (LevelRow& row : rows) {
                Folder data("window");
                const bench::ChildResult game = bench::runMeasured({binary, "--level", std::to_string(row.level), "--seconds",
                                                                 std::to_string(windowSeconds), "--data", data.path});
                if (game.status != 0) continue;
                row.peakMb = game.peakMb;
                row.peakRatio = game.peakMb / barePeakMb;
                row.peakMeasured = true;
                std::fprintf(stderr, "window: %-16s done\n", sceneName(row.level).c_str());
            }
        }
    }
    double strippedMb = 0.0;
    if (!binary.empty()) {
        Folder scratch("strip");
        const std::string out = scratch.path + "/matchday";
        const bench::ChildResult s = bench::runChild({"/usr/bin/strip", "-o", out, binary});
        struct stat st{};
        if (s.status == 0 && stat(out.c_str(), &st) == 0) strippedMb = st.st_size / (1024.0 * 1024.0);
    }

    // ---- The table ----
    std::printf("Matchday speed and memory report (%s; worst tick: lowest of %d runs' worst)\n", glName.c_str(), runs);
    const char* row = "%-16s | %-20s | %-20s | %-20s | %-10s | %-22s | %-22s | %-15s\n";
    std::printf(row, "scene", "tick, saves in RAM", "tick, saves on disk", "tick, disk loaded", "headless", "frame, park",
                "frame, stadium", "peak RSS window");
    std::printf(row, "", "mean / worst ms", "mean / worst ms", "mean / worst ms", "", "x bare, ms (cpu x)",
                "x bare, ms (cpu x)", "x bare, MB");
    std::printf(row, "goal", "worst <= 0.50", "worst <= 0.50", "worst <= 0.50", ">= 1000x", "<= 3.0x", "<= 3.0x",
                "<= 1.25x");
    bool allOk = true;
    auto cell = [&](bool measured, bool ok, const char* fmt, double a, double b = 0, double c = 0) -> std::string {
        if (!measured) return "-";
        char value[64];
        std::snprintf(value, sizeof value, fmt, a, b, c);
        if (!ok) allOk = false;
        return std::string(value) + " " + verdict(ok);
    };
    for (const LevelRow& r : rows) {
        const std::string memory = cell(true, r.memoryWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.memoryMean, r.memoryWorst);
        const std::string tick = cell(true, r.tickWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.tickMean, r.tickWorst);
        const std::string disk = cell(true, r.diskWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.diskMean, r.diskWorst);
        const std::string headless = cell(true, r.headless >= kHeadlessGoal, "%.0fx", r.headless);
        const std::string park =
            cell(r.framesMeasured, r.frameRatioPark <= kFrameRatioGoal, "%.1fx %.1f (%.1fx)", r.frameRatioPark,
                 r.frameMsPark, r.cpuRatioPark);
        const std::string stadium = cell(r.framesMeasured, r.frameRatioStadium <= kFrameRatioGoal, "%.1fx %.1f (%.1fx)",
                                         r.frameRatioStadium, r.frameMsStadium, r.cpuRatioStadium);
        const std::string peak = cell(r.peakMeasured, r.peakRatio <= kPeakRatioGoal, "%.2fx %.0f", r.peakRatio, r.peakMb);
        std::printf(row, sceneName(r.level).c_str(), memory.c_str(), tick.c_str(), disk.c_str(), headless.c_str(),
                    park.c_str(), stadium.c_str(), peak.c_str());
    }
    double bareMs = 0;
    for (const LevelRow& r : rows) bareMs = std::max(bareMs, r.bareMs);
    if (frames) std::printf("bare clear+swap frame: %.2f ms (median)\n", bareMs);
    if (windowed) {
        std::printf("bare loop peak RSS: %.0f MB (%.1f s at 60 Hz)\n", barePeakMb, windowSeconds);
        const double first = firstFrames.empty() ? -1 : median(firstFrames);
        const bool ok = !firstFrames.empty() && first <= kFirstFrameGoalMs;
        if (!ok) allOk = false;
        std::printf("first frame (spawn to drawn, median of %zu): %.1f ms (goal <= %.0f ms) %s\n", firstFrames.size(),
                    first, kFirstFrameGoalMs, verdict(ok));
    }
    if (strippedMb > 0) {
        const bool ok = strippedMb <= kBinaryGoalMb;
        if (!ok) allOk = false;
        std::printf("stripped binary: %.2f MB (goal <= %.1f MB) %s\n", strippedMb, kBinaryGoalMb, verdict(ok));
    }
    std::printf("%s\n", allOk ? "every goal met" : "some goals OVER");
    return 0;
}
