// The speed and memory report: every figure the game is held to, measured side by side in one run and
// printed as one table with its goal beside it and OVER where the goal is missed.
//
//   bench_report --binary build/matchday [--runs N] [--levels 0,4,9] [--skip-frames] [--skip-windowed]
//                [--frame-detail]
//   (bench/report builds and runs it)
//   bench_report --shots DIR      every level on both pitches drawn at fixed ticks, as PNG and raw files
//   bench_report --compare A B    how far the shots in B are from those in A (a renderer change, say)
//
// What each row measures (every figure of one row from the same run of this program):
//   tick           every level (and the menu) played through its winning plan, headless: mean and worst
//                  tick from the level's load until its result screen has paid out. Three ways: saves in
//                  memory (the engine alone), on the real saves (SQLite in a fresh folder under $TMPDIR),
//                  and on the real saves while a second thread writes and fdatasyncs 256 KB at a time in
//                  the same file system. The worst is the true maximum over all N runs.
//   scene change   the longest tick of leaving the level (the plan's own change, else one that loads the
//                  next scene as the result screen's button does: the tick that asks, those that hold the
//                  old scene while the saves commit, the one that loads), worst of N; and the session made
//                  plus its first scene loaded and started, as a run begins (worst of N).
//   headless       simulated seconds per wall-clock second over the ticks on the real saves (median run).
//   frame          the level played in an offscreen window (Mesa llvmpipe here) at 540x960; every third
//                  tick one level frame (scene to draw list, draw, swap, glFinish), one frame of a clear and
//                  one opaque full-screen quad (the goal's divisor), and one bare frame (clear, swap, finish;
//                  the old divisor), all in the same context, interleaved; medians over the level, as ratios.
//                  On the park pitch (league 0) and on the world-final stadium (league 21). In brackets the
//                  quad ratio in CPU time of all the process' threads (llvmpipe draws on many).
//   one core       the same play in a fresh process pinned to one CPU with LP_NUM_THREADS=0 and fresh
//                  shader caches, a frame every tick: the p95 frame as a share of 16.7 ms, the longest frame
//                  after the level's first, the first, and the frame a scene change costs (the tick that
//                  loads the next scene plus that scene's first frame).
//   first frame    a fresh process (this binary in its --first-frame mode: saves, window, renderer, scene,
//                  one draw, glFinish), from before the spawn to the drawn frame; cold (fresh XDG_CACHE_HOME
//                  and MESA_SHADER_CACHE_DIR each time) and warm (caches filled by one run before).
//   peak RSS       the game binary itself in a window (offscreen) for --window-seconds at each level, cold
//                  and warm caches as above, against a loop in its own process that draws the game's own
//                  three programs at 60 Hz with the same caches (the goal's divisor) and against a bare
//                  clear-and-swap loop (the old divisor).
//   binary         the game binary stripped (strip -o to a temporary file).
#include <fcntl.h>
#include <sched.h>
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

#include "app/run/Screenshot.h"
#include "app/run/Session.h"
#include "app/run/WindowedRun.h"
#include "app/backend/SdlWindow.h"
#include "app/backend/render/GlFunctions.h"
#include "app/backend/render/GlRenderer.h"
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
constexpr double kFrameRatioGoal = 2.0;     // × a frame of a clear and one opaque full-screen quad
constexpr double kFirstFrameGoalMs = 100.0;
constexpr double kPeakRatioGoal = 1.05;     // × the peak of a loop drawing the game's three programs
constexpr double kSceneChangeGoalMs = 1.0;
constexpr double kSessionLoadGoalMs = 2.0;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kOneCoreP95Goal = 0.20;    // × the frame budget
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

    /// `chooseCountry`: a first start, the menu on its country screen.
    LevelPlay(int level, const std::string& dataDir, int league, bool chooseCountry = false)
        : session(options(level, dataDir, league, chooseCountry), gameScenes()), waits(chooseCountry) {
        session.engine().onResult = [this](bool) {
            if (!resulted) resultAt = session.realTime();
            resulted = true;
        };
    }
    static SessionOptions options(int level, const std::string& dataDir, int league, bool chooseCountry) {
        SessionOptions o;
        o.level = level;
        o.dataDir = dataDir;
        o.quietLog = true;
        o.seed = 7;
        o.sets = {{keys::Cselect, chooseCountry ? "0" : "1"}, {keys::Country, "3"}, {keys::League, std::to_string(league)}};
        return o;
    }
    bool waits = false; ///< no plan: the screen is looked at, not played
    void start() {
        session.start();
        if (waits) return;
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
    double changeMs = 0.0; ///< the longest tick of leaving the scene
    double loadMs = 0.0;   ///< the session made, its first scene loaded and started
    double sessionMs = 0.0; ///< of which the session made (saves opened, services, engine)
};

/// The scene the result screen's next button loads after `level` (the menu's play button: level 1).
int nextScene(int level) { return level % kLastScene + 1; }

/// From a tick that asked for a scene change and took `asked` ms: the ticks that hold the old scene while
/// the saves commit what it stored, up to the one that loads; the longest of them all.
double finishChange(LevelPlay& play, double asked) {
    double worst = asked;
    while (play.session.engine().isLeaveHeld()) {
        const auto t0 = Clock::now();
        play.session.tick();
        worst = std::max(worst, ms(Clock::now() - t0));
    }
    return worst;
}

/// Plays `play` until it leaves `level`, each tick through `each(tick ms)`; then, if the plan stayed, loads
/// the next scene as a button would. Returns the longest tick of the change (see finishChange).
template <typename Each>
double playUntilChange(LevelPlay& play, int level, Each&& each) {
    while (play.playing(level)) {
        const auto t0 = Clock::now();
        play.session.tick();
        const double t = ms(Clock::now() - t0);
        if (play.session.engine().isLeaveHeld()) return finishChange(play, t);
        if (play.session.engine().sceneIndex() != level) return t; // that tick loaded the next scene
        each(t);
    }
    play.session.engine().loadScene(nextScene(level));
    const auto t0 = Clock::now();
    play.session.tick();
    return finishChange(play, ms(Clock::now() - t0));
}

TickRun playTicks(int level, int league, bool onDisk = true) {
    Folder data("saves");
    TickRun run;
    const auto made = Clock::now();
    LevelPlay play(level, onDisk ? data.path : std::string(), league);
    run.sessionMs = ms(Clock::now() - made);
    play.start();
    run.loadMs = ms(Clock::now() - made);
    int ticks = 0;
    double sum = 0.0;
    run.changeMs = playUntilChange(play, level, [&](double t) {
        sum += t;
        run.worstMs = std::max(run.worstMs, t);
        ++ticks;
    });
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
    double tickMean = 0, tickWorst = 0, diskMean = 0, diskWorst = 0, memoryMean = 0, memoryWorst = 0, headless = 0;
    double changeWorst = 0, loadWorst = 0, sessionOfLoadWorst = 0;
    struct Frames {
        double levelMs = 0, quadMs = 0, bareMs = 0, cpuRatio = 0;
        double quadRatio() const { return levelMs / std::max(quadMs, 1e-6); }
        double bareRatio() const { return levelMs / std::max(bareMs, 1e-6); }
    } park, stadium;
    struct OneCore {
        double firstMs = 0, p95Ms = 0, worstAfterFirstMs = 0, changeMs = 0;
        double cpuP95Ms = 0, cpuWorstMs = 0, cpuChangeMs = 0; ///< the same in CPU time
        bool measured = false;
    } oneCorePark, oneCoreStadium;
    double peakMb[2] = {0, 0}; ///< cold, warm
    bool framesMeasured = false, peakMeasured = false;
};

// ---- Frames ----

/// Level -1 in the frame rows: the menu on its country screen, as a first start shows it.
constexpr int kCountryScreen = -1;

std::string sceneName(int index) {
    if (index == kCountryScreen) return "country screen";
    for (const SceneName& s : kSceneNames)
        if (s.index == index) return s.name;
    return "?";
}


using FrameResult = LevelRow::Frames;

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
        std::fprintf(stderr, "%s, league %d: build %.2f + submit %.2f + swap/finish %.2f ms (quad %.2f); %ld draws, "
                             "%ld triangles, %ld meshes\n",
                     sceneName(level).c_str(), league, median(build), median(submit), median(finish), bareMs,
                     draws / frames, triangles / frames, meshes / frames);
        for (int v = 0; v < kVariants; ++v)
            std::fprintf(stderr, "    %-26s submit %.2f + swap/finish %.2f ms\n", kVariantNames[v],
                         median(variantSubmit[v]), median(variantFinish[v]));
    }
};

FrameResult playFrames(int level, int league, SdlWindow& window, GlRenderer& renderer, GlFunctions& gl,
                       bench::FullScreenQuad& quad, bool withDetail) {
    LevelPlay play(std::max(level, 0), "", league, level < 0);
    level = std::max(level, 0);
    const glm::ivec2 size = window.drawableSize();
    play.session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
    play.start();
    RenderFrame frame;
    std::vector<double> levelTimes, bareTimes, quadTimes;
    FrameDetail detail;
    double levelCpu = 0.0, quadCpu = 0.0;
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
        const auto q0 = Clock::now();
        const double cq = cpuSeconds();
        quad.draw(size);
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
        quadCpu += c1 - cq;
        (void)c0;
        bareTimes.push_back(ms(q0 - t0));
        quadTimes.push_back(ms(t1 - q0));
        levelTimes.push_back(ms(t2 - t1));
        if (withDetail) detail.add(frame, renderer, window, gl, ms(built - t1), ms(submitted - built), ms(t2 - submitted));
    }
    if (withDetail) detail.print(level, league, median(quadTimes));
    return {median(levelTimes), median(quadTimes), median(bareTimes), levelCpu / std::max(quadCpu, 1e-9)};
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

/// --one-core-frames LEVEL LEAGUE: as the player sees it on one slow core (the caller pins this process and
/// sets LP_NUM_THREADS=0): the window and renderer opened, the level played with a frame every tick, then
/// the scene change. Prints "first p95 worst-after-first change" in ms of the wall clock, then p95, worst
/// after first and change again in ms of CPU time.
int oneCoreFrames(int level, int league) {
    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "one core", &error);
    if (!window) return 1;
    window->setVsync(false);
    auto renderer = GlRenderer::create(window->api(), &error);
    if (!renderer) return 1;
    GlFunctions gl;
    gl.load(nullptr);
    LevelPlay play(std::max(level, 0), "", league, level < 0);
    level = std::max(level, 0);
    const glm::ivec2 size = window->drawableSize();
    play.session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
    play.start();
    RenderFrame frame;
    // Each frame in wall-clock and in CPU time (this process' threads, here all on the one core): the
    // machine may be shared, and a frame the scheduler took the core from is long on the wall only.
    double cpuBefore = 0.0;
    auto drawOne = [&] {
        const auto t0 = Clock::now();
        buildRenderFrame(play.session.engine(), frame);
        renderer->draw(frame);
        window->swap();
        gl.finish();
        return ms(Clock::now() - t0);
    };
    std::vector<double> frames, cpuFrames;
    cpuBefore = cpuSeconds();
    const double changeTick = playUntilChange(play, level, [&](double tick) {
        frames.push_back(tick + drawOne());
        const double now = cpuSeconds();
        cpuFrames.push_back((now - cpuBefore) * 1000.0);
        cpuBefore = now;
    });
    const double change = changeTick + drawOne();
    const double changeCpu = (cpuSeconds() - cpuBefore) * 1000.0; // the tick that left, and the next scene's frame
    if (frames.size() < 2) return 1;
    const std::vector<double> after(frames.begin() + 1, frames.end()), cpuAfter(cpuFrames.begin() + 1, cpuFrames.end());
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", frames[0], percentile(after, 0.95),
                *std::max_element(after.begin(), after.end()), change, percentile(cpuAfter, 0.95),
                *std::max_element(cpuAfter.begin(), cpuAfter.end()), changeCpu);
    return 0;
}

/// The last CPU this process may run on (the one-core runs are pinned there).
int lastAllowedCpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    int last = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) last = c;
    return last;
}

/// Points the shader caches of every child started from here at `folder` (Mesa's and the game's own).
void useCaches(const std::string& folder) {
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    setenv("MESA_SHADER_CACHE_DIR", (folder + "/mesa").c_str(), 1);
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
/// .png and .rgba (raw), so two renderers can be compared pixel by pixel with --compare; the country screen
/// of a first start as DIR/C0-0-<tick>.
int writeShots(const std::string& dir) {
    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "shots", &error);
    if (!window) return 1;
    window->setVsync(false);
    auto renderer = GlRenderer::create(window->api(), &error, ""); // compiled here, the program cache untouched
    if (!renderer) return 1;
    const glm::ivec2 size = window->drawableSize();
    for (int level = -1; level <= kLastScene; ++level) {
        for (int league : {0, kStadiumLeague}) {
            if (level < 0 && league != 0) continue;
            LevelPlay play(std::max(level, 0), "", league, level < 0);
            play.session.engine().setScreenSize(Vec2{float(size.x), float(size.y)});
            play.start();
            RenderFrame frame;
            int tick = 0, resultTick = -1;
            while (play.playing(std::max(level, 0))) {
                play.session.tick();
                ++tick;
                if (play.resulted && resultTick < 0) resultTick = tick;
                if (tick != 20 && tick != 200 && tick % 600 != 0 && (resultTick < 0 || tick != resultTick + 100)) continue;
                buildRenderFrame(play.session.engine(), frame);
                renderer->draw(frame);
                const auto pixels = Screenshot::readPixels(size.x, size.y);
                window->swap();
                const std::string name = dir + (level < 0 ? "/C0" : "/L" + std::to_string(level)) + "-" +
                                         std::to_string(league) + "-" + std::to_string(tick);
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
    bool frames = true, windowed = true, frameDetail = false, oneCore = true;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--bare-loop") return bench::bareLoop(std::atof(next().c_str()));
        if (a == "--programs-loop") return bench::bareLoop(std::atof(next().c_str()), true);
        if (a == "--measure-peak" && i + 1 < argc) return bench::measurePeak(argv + i + 1);
        if (a == "--first-frame") {
            const int level = std::atoi(next().c_str());
            return firstFrame(level, next());
        }
        if (a == "--one-core-frames") {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            const int level = std::atoi(next().c_str());
            return oneCoreFrames(level, std::atoi(next().c_str()));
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
        else if (a == "--skip-one-core") oneCore = false;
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
    for (int level : levels) {
        LevelRow row;
        row.level = level;
        rows.push_back(row);
    }

    // Ticks, calm and with the disk loaded, runs interleaved so drift in the machine hits both.
    for (LevelRow& row : rows) {
        std::vector<double> calmMeans, diskMeans, memoryMeans, speeds;
        for (int r = 0; r < runs; ++r) {
            const TickRun memory = playTicks(row.level, 0, false);
            memoryMeans.push_back(memory.meanMs);
            row.memoryWorst = std::max(row.memoryWorst, memory.worstMs);
            const TickRun calm = playTicks(row.level, 0);
            calmMeans.push_back(calm.meanMs);
            row.tickWorst = std::max(row.tickWorst, calm.worstMs);
            row.changeWorst = std::max(row.changeWorst, calm.changeMs);
            if (calm.loadMs > row.loadWorst) row.sessionOfLoadWorst = calm.sessionMs;
            row.loadWorst = std::max(row.loadWorst, calm.loadMs);
            speeds.push_back(calm.wallSeconds > 0 ? calm.simulatedSeconds / calm.wallSeconds : 0);
            Folder loadDir("disk");
            TickRun loaded;
            {
                DiskLoad load(loadDir.path);
                loaded = playTicks(row.level, 0);
            }
            diskMeans.push_back(loaded.meanMs);
            row.diskWorst = std::max(row.diskWorst, loaded.worstMs);
        }
        row.tickMean = median(calmMeans);
        row.diskMean = median(diskMeans);
        row.memoryMean = median(memoryMeans);
        row.headless = median(speeds);
        std::fprintf(stderr, "ticks: %-16s done\n", sceneName(row.level).c_str());
    }

    // The country screen too, in the frame rows (no ticks of its own: the menu's are those).
    if (std::find(levels.begin(), levels.end(), 0) != levels.end()) {
        LevelRow country;
        country.level = kCountryScreen;
        rows.push_back(country);
    }

    // Frames.
    std::string glName = "no window";
    if (frames) {
        std::string error;
        auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "report", &error);
        std::unique_ptr<GlRenderer> renderer;
        bench::FullScreenQuad quad;
        if (window) {
            window->setVsync(false);
            renderer = GlRenderer::create(window->api(), &error);
            if (renderer && !quad.build(window->api())) error = "the full-screen quad's program does not build";
        }
        if (!window || !renderer || !error.empty()) {
            std::fprintf(stderr, "bench_report: no frames: %s\n", error.c_str());
        } else {
            GlFunctions gl;
            gl.load(nullptr);
            const char* name = reinterpret_cast<const char*>(gl.getString(GL_RENDERER));
            const glm::ivec2 size = window->drawableSize();
            glName = std::string(name ? name : "?") + ", " + std::to_string(size.x) + "x" + std::to_string(size.y);
            for (LevelRow& row : rows) {
                row.park = playFrames(row.level, 0, *window, *renderer, gl, quad, frameDetail);
                row.stadium = playFrames(row.level, kStadiumLeague, *window, *renderer, gl, quad, frameDetail);
                row.framesMeasured = true;
                std::fprintf(stderr, "frames: %-16s done\n", sceneName(row.level).c_str());
            }
        }
    }

    const std::string self = bench::selfPath();
    const int core = lastAllowedCpu();
    if (oneCore) {
        const std::string cores = std::to_string(core);
        for (LevelRow& row : rows) {
            for (int league : {0, kStadiumLeague}) {
                Folder caches("one-core");
                useCaches(caches.path);
                const bench::ChildResult child = bench::runChild({"/usr/bin/env", "LP_NUM_THREADS=0", "/usr/bin/taskset", "-c",
                                                                  cores, self, "--one-core-frames", std::to_string(row.level),
                                                                  std::to_string(league)});
                LevelRow::OneCore& out = league == 0 ? row.oneCorePark : row.oneCoreStadium;
                out.measured = child.status == 0 &&
                               std::sscanf(child.out.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &out.firstMs, &out.p95Ms,
                                           &out.worstAfterFirstMs, &out.changeMs, &out.cpuP95Ms, &out.cpuWorstMs,
                                           &out.cpuChangeMs) == 7;
            }
            std::fprintf(stderr, "one core: %-16s done\n", sceneName(row.level).c_str());
        }
    }

    // Separate processes: first frame, windowed peak memory against the loops', each with cold caches (a
    // fresh folder) and warm ones (the same folder after one run).
    std::vector<double> firstFrames[2];
    double barePeakMb[2] = {0, 0}, programsPeakMb[2] = {0, 0};
    if (windowed) {
        auto firstFrameMs = [&] {
            Folder data("first");
            const std::int64_t before = monotonicNs();
            const bench::ChildResult child = bench::runChild({self, "--first-frame", "0", data.path});
            return child.status == 0 ? (std::atoll(child.out.c_str()) - before) / 1e6 : -1.0;
        };
        {
            Folder warm("warm");
            useCaches(warm.path);
            firstFrameMs(); // fills them
            for (int i = 0; i < 3; ++i) {
                Folder cold("cold");
                useCaches(cold.path);
                if (const double t = firstFrameMs(); t >= 0) firstFrames[0].push_back(t);
                useCaches(warm.path);
                if (const double t = firstFrameMs(); t >= 0) firstFrames[1].push_back(t);
            }
        }
        // A peak with cold caches, then with the same caches warm.
        auto peaks = [&](const std::vector<std::string>& args, double out[2]) {
            Folder caches("peak");
            useCaches(caches.path);
            for (int warm = 0; warm < 2; ++warm) {
                const bench::ChildResult r = bench::runMeasured(args);
                if (r.status == 0) out[warm] = r.peakMb;
            }
        };
        peaks({self, "--bare-loop", std::to_string(windowSeconds)}, barePeakMb);
        peaks({self, "--programs-loop", std::to_string(windowSeconds)}, programsPeakMb);
        if (!binary.empty() && programsPeakMb[0] > 0 && programsPeakMb[1] > 0) {
            for (LevelRow& row : rows) {
                if (row.level == kCountryScreen) continue;
                Folder data("window");
                peaks({binary, "--level", std::to_string(row.level), "--seconds", std::to_string(windowSeconds), "--data",
                       data.path},
                      row.peakMb);
                row.peakMeasured = row.peakMb[0] > 0 && row.peakMb[1] > 0;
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

    // ---- The tables ----
    bool allOk = true;
    auto cell = [&](bool measured, bool ok, const char* fmt, double a, double b = 0, double c = 0, double d = 0) -> std::string {
        if (!measured) return "-";
        char value[80];
        std::snprintf(value, sizeof value, fmt, a, b, c, d);
        if (!ok) allOk = false;
        return std::string(value) + " " + verdict(ok);
    };
    std::printf("Matchday speed and memory report (%s; worst: the maximum over %d runs)\n", glName.c_str(), runs);
    const char* tickRow = "%-16s | %-18s | %-18s | %-18s | %-13s | %-20s | %-10s\n";
    std::printf(tickRow, "scene", "tick, saves in RAM", "tick, saves on disk", "tick, disk loaded", "scene change", "session+load",
                "headless");
    std::printf(tickRow, "", "mean / worst ms", "mean / worst ms", "mean / worst ms", "tick, ms", "ms (session+scene)", "");
    std::printf(tickRow, "goal", "worst <= 0.50", "worst <= 0.50", "worst <= 0.50", "<= 1.0", "<= 2.0", ">= 1000x");
    for (const LevelRow& r : rows) {
        if (r.level == kCountryScreen) continue;
        const std::string memory = cell(true, r.memoryWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.memoryMean, r.memoryWorst);
        const std::string tick = cell(true, r.tickWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.tickMean, r.tickWorst);
        const std::string disk = cell(true, r.diskWorst <= kWorstTickGoalMs, "%.3f / %.3f", r.diskMean, r.diskWorst);
        const std::string change = cell(true, r.changeWorst <= kSceneChangeGoalMs, "%.2f", r.changeWorst);
        const std::string load = cell(true, r.loadWorst <= kSessionLoadGoalMs, "%.1f (%.1f+%.1f)", r.loadWorst,
                                      r.sessionOfLoadWorst, r.loadWorst - r.sessionOfLoadWorst);
        const std::string headless = cell(true, r.headless >= kHeadlessGoal, "%.0fx", r.headless);
        std::printf(tickRow, sceneName(r.level).c_str(), memory.c_str(), tick.c_str(), disk.c_str(), change.c_str(), load.c_str(),
                    headless.c_str());
    }
    std::printf("\n");
    const char* frameRow = "%-16s | %-24s | %-24s | %-30s | %-30s | %-19s\n";
    std::printf(frameRow, "scene", "frame, park", "frame, stadium", "one core, park", "one core, stadium", "peak RSS window");
    std::printf(frameRow, "", "x quad ms (x bare) cpu x", "x quad ms (x bare) cpu x", "p95 % / worst after first / ",
                "first / scene change ms", "x programs: cold warm");
    std::printf(frameRow, "goal", "<= 2.0x quad", "<= 2.0x quad", "p95 <= 20 %, worst <= 16.7", "p95 <= 20 %, worst <= 16.7",
                "<= 1.05x both");
    for (const LevelRow& r : rows) {
        auto frameCell = [&](const LevelRow::Frames& f) {
            return cell(r.framesMeasured, f.quadRatio() <= kFrameRatioGoal, "%.1fx %.1f (%.1fx) %.1fx", f.quadRatio(), f.levelMs,
                        f.bareRatio(), f.cpuRatio);
        };
        auto oneCoreCell = [&](const LevelRow::OneCore& o) {
            return cell(o.measured,
                        o.p95Ms <= kOneCoreP95Goal * kFrameBudgetMs && o.worstAfterFirstMs <= kFrameBudgetMs &&
                            o.changeMs <= kFrameBudgetMs,
                        "%.0f%% / %.1f / %.0f / %.1f", 100.0 * o.p95Ms / kFrameBudgetMs, o.worstAfterFirstMs, o.firstMs,
                        o.changeMs);
        };
        auto oneCoreCpuCell = [&](const LevelRow::OneCore& o) {
            if (!o.measured) return std::string("-");
            char value[80];
            std::snprintf(value, sizeof value, "cpu %.0f%% / %.1f / %.1f", 100.0 * o.cpuP95Ms / kFrameBudgetMs, o.cpuWorstMs,
                          o.cpuChangeMs);
            return std::string(value);
        };
        const double cold = r.peakMb[0] / std::max(programsPeakMb[0], 1e-6), warm = r.peakMb[1] / std::max(programsPeakMb[1], 1e-6);
        const std::string peak = cell(r.peakMeasured, cold <= kPeakRatioGoal && warm <= kPeakRatioGoal, "%.2fx %.2fx", cold, warm);
        std::printf(frameRow, sceneName(r.level).c_str(), frameCell(r.park).c_str(), frameCell(r.stadium).c_str(),
                    oneCoreCell(r.oneCorePark).c_str(), oneCoreCell(r.oneCoreStadium).c_str(), peak.c_str());
        std::printf(frameRow, "", "", "", oneCoreCpuCell(r.oneCorePark).c_str(), oneCoreCpuCell(r.oneCoreStadium).c_str(), "");
    }
    if (frames) {
        double quadMs = 0, bareMs = 0;
        for (const LevelRow& r : rows) {
            quadMs = std::max({quadMs, r.park.quadMs, r.stadium.quadMs});
            bareMs = std::max({bareMs, r.park.bareMs, r.stadium.bareMs});
        }
        std::printf("divisor frames (median, the worst level's): clear + full-screen quad %.2f ms; bare clear %.2f ms\n", quadMs, bareMs);
    }
    if (oneCore) std::printf("one core: CPU %d, LP_NUM_THREADS=0, fresh shader caches per level\n", core);
    if (windowed) {
        std::printf("peak RSS, MB cold / warm: programs loop %.0f / %.0f, bare clear loop %.0f / %.0f (%.1f s at 60 Hz); game:",
                    programsPeakMb[0], programsPeakMb[1], barePeakMb[0], barePeakMb[1], windowSeconds);
        for (const LevelRow& r : rows)
            if (r.peakMeasured) std::printf(" %s %.0f/%.0f", sceneName(r.level).c_str(), r.peakMb[0], r.peakMb[1]);
        std::printf("\n");
        for (int warm = 0; warm < 2; ++warm) {
            const double first = firstFrames[warm].empty() ? -1 : median(firstFrames[warm]);
            const bool ok = !firstFrames[warm].empty() && first <= kFirstFrameGoalMs;
            if (!ok) allOk = false;
            std::printf("first frame, %s caches (spawn to drawn, median of %zu): %.1f ms (goal <= %.0f ms) %s\n",
                        warm ? "warm" : "cold", firstFrames[warm].size(), first, kFirstFrameGoalMs, verdict(ok));
        }
    }
    if (strippedMb > 0) {
        const bool ok = strippedMb <= kBinaryGoalMb;
        if (!ok) allOk = false;
        std::printf("stripped binary: %.2f MB (goal <= %.1f MB) %s\n", strippedMb, kBinaryGoalMb, verdict(ok));
    }
    std::printf("%s\n", allOk ? "every goal met" : "some goals OVER");
    return 0;
}
