// Render cost on the software rasteriser (offscreen SDL + Mesa llvmpipe) at the portrait 540x960:
// a busy match frame (60 characters of 16 primitives with shadows, pitch, stands, ribbons, UI) against a
// bare clear-and-swap loop at the same size, both measured in one run with glFinish after each frame;
// the time from process start to the first drawn frame; the peak resident memory against a bare
// clear-and-swap loop's own peak, in a process of its own (this binary, --bare-loop SECONDS).
//
//   bench_render_frame [--frames N] [--png FILE]   (FILE: where to write the busy frame, e.g. under /tmp)
//
// Goals: busy frame <= 3x the bare loop, first frame <= 100 ms, peak <= 1.25x the bare loop's peak (a
// synthetic stress frame; bench/report holds every level to its own divisors: a clear plus one full-screen
// quad for frames, a loop of the game's three programs for peak memory).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/run/Screenshot.h"
#include "app/backend/SdlWindow.h"
#include "app/backend/render/GlFunctions.h"
#include "app/backend/render/GlRenderer.h"
#include "support/Processes.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

// Set during static initialisation, before main's body runs. What the kernel and the loader spend
// before that shows only in secondsSinceProcessStart().
const Clock::time_point mainStart = Clock::now();

// Seconds since the kernel started this process (10 ms resolution: /proc counts clock ticks).
double secondsSinceProcessStart() {
    // The second field of this line is the program's name in parentheses, which may itself hold
    // spaces or parentheses. The search for the last ')' steps over it, and close + 2 lands on
    // field 3.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Counting starts at 3 because two fields are already skipped. When the loop ends, `field`
    // holds number 22, the start time in clock ticks since boot.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    const double startTicks = std::atof(field.c_str());
    timespec now{};
    // The start time counts from boot with suspended time included, so the clock must do the same;
    // CLOCK_MONOTONIC stops during suspend. With 100 ticks a second, a start at tick 12345 read at
    // 123.52 s gives 0.07 s.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec * 1e-9 - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// glm multiplies on the right, so a vertex is scaled first, then turned about Y, then moved. In
// another order the scale would stretch the offset or skew the turned shape.
Mat4 trs(Vec3 position, Vec3 scale, float yawRadians = 0.0f) {
    Mat4 m = glm::translate(Mat4{1.0f}, position);
    m = glm::rotate(m, yawRadians, Vec3{0, 1, 0});
    return glm::scale(m, scale);
}

// A humanoid of 16 primitives standing at `at`, facing `yaw`.
void addCharacter(RenderFrame& frame, Vec3 at, float yaw, Vec4 shirt, Vec4 shorts) {
    const Vec4 skin{0.93f, 0.76f, 0.62f, 1.0f}, boots{0.1f, 0.1f, 0.1f, 1.0f}, hair{0.25f, 0.16f, 0.1f, 1.0f};
    // Each part is placed relative to this matrix, so its offset turns with the yaw and the body
    // stays in one piece whichever way it faces.
    const Mat4 base = glm::rotate(glm::translate(Mat4{1.0f}, at), yaw, Vec3{0, 1, 0});
    auto part = [&](Primitive p, Vec3 local, Vec3 scale, Vec4 color, float tilt = 0.0f) {
        Mat4 m = glm::translate(base, local);
        // The tilt comes after the move to `local`, so a part leans about its own origin and not
        // about the character's feet.
        m = glm::rotate(m, tilt, Vec3{1, 0, 0});
        frame.meshes.push_back({p, glm::scale(m, scale), color, false});
    };
    part(Primitive::Box, {0, 1.0f, 0}, {0.34f, 0.2f, 0.2f}, shorts);            // hips
    part(Primitive::Box, {0, 1.35f, 0}, {0.4f, 0.5f, 0.24f}, shirt);            // torso
    part(Primitive::Cylinder, {0, 1.64f, 0}, {0.1f, 0.04f, 0.1f}, skin);        // neck
    part(Primitive::Sphere, {0, 1.8f, 0}, {0.26f, 0.28f, 0.26f}, skin);         // head
    // Four parts above and six per side make the 16. Multiplying the tilt by `side` swings the
    // left and right limbs in opposite directions, as in a stride.
    for (float side : {-1.0f, 1.0f}) {
        part(Primitive::Capsule, {side * 0.27f, 1.43f, 0}, {0.11f, 0.14f, 0.11f}, shirt, 0.2f * side); // upper arm
        part(Primitive::Capsule, {side * 0.29f, 1.17f, 0.03f}, {0.09f, 0.13f, 0.09f}, skin, -0.3f);     // forearm
        part(Primitive::Sphere, {side * 0.29f, 1.0f, 0.06f}, {0.09f, 0.09f, 0.09f}, skin);             // hand
        part(Primitive::Capsule, {side * 0.1f, 0.72f, 0}, {0.15f, 0.18f, 0.15f}, shorts, 0.15f * side); // thigh
        part(Primitive::Capsule, {side * 0.1f, 0.32f, 0}, {0.12f, 0.18f, 0.12f}, skin);                 // shin
        part(Primitive::Box, {side * 0.1f, 0.05f, 0.05f}, {0.12f, 0.1f, 0.26f}, boots);                // boot
    }
    // back() is the last part pushed, the boot of side +1, so this has to stay after the loop.
    frame.meshes.back().color = hair; // one boot keeps the count at 16 and shows the hair colour path
    frame.shadows.push_back({at, 0.45f, 0.5f});
}

RenderFrame busyFrame(int width, int height) {
    RenderFrame frame;
    frame.width = width;
    frame.height = height;
    frame.cameraPosition = {0.0f, 9.0f, -26.0f};
    frame.view = glm::lookAtLH(frame.cameraPosition, Vec3{0.0f, 0.0f, 4.0f}, Vec3{0, 1, 0});
    // The NO variant maps depth to -1..1, OpenGL's default clip range, and LH matches the
    // left-handed view above. The cast avoids an integer division: 540 / 960 would be 0 and not
    // 0.5625.
    frame.proj = glm::perspectiveLH_NO(glm::radians(55.0f), static_cast<float>(width) / height, 0.3f, 400.0f);

    const Vec4 grass{0.30f, 0.62f, 0.25f, 1.0f}, grassLight{0.36f, 0.70f, 0.30f, 1.0f}, white{1.0f};
    // Pitch 68 x 105 in mown stripes, lines, goals.
    for (int stripe = 0; stripe < 10; ++stripe)
        frame.meshes.push_back({Primitive::Plane, trs({0, 0, -52.5f + 10.5f * (stripe + 0.5f)}, {6.8f, 1, 1.05f}),
                                stripe % 2 ? grass : grassLight, false});
    for (float z : {-52.5f, 0.0f, 52.5f})
        frame.meshes.push_back({Primitive::Box, trs({0, 0.01f, z}, {68, 0.02f, 0.15f}), white, true});
    for (float x : {-34.0f, 34.0f})
        frame.meshes.push_back({Primitive::Box, trs({x, 0.01f, 0}, {0.15f, 0.02f, 105}), white, true});
    for (float z : {-52.5f, 52.5f}) {
        // The posts are centred at half the bar's height of 2.44. The bar's 7.44 is the 7.32
        // between the post centres plus one post's 0.12.
        for (float x : {-3.66f, 3.66f})
            frame.meshes.push_back({Primitive::Cylinder, trs({x, 1.22f, z}, {0.12f, 1.22f, 0.12f}), white, false});
        frame.meshes.push_back({Primitive::Box, trs({0, 2.44f, z}, {7.44f, 0.12f, 0.12f}), white, false});
    }
    // Stands: tiers of seats on three sides with blocks of crowd colour.
    const Vec4 concrete{0.62f, 0.62f, 0.66f, 1.0f};
    for (int tier = 0; tier < 4; ++tier) {
        // The heights are 1.0, 2.6, 4.2 and 5.8. `out` grows by 3.0, which is also each box's
        // depth, so the tiers meet without gaps, and centring a box at h / 2 stands it on the
        // ground.
        const float h = 1.0f + 1.6f * tier, out = 4.0f + 3.0f * tier;
        for (float side : {-1.0f, 1.0f})
            frame.meshes.push_back(
                {Primitive::Box, trs({side * (34 + out), h * 0.5f, 0}, {3.0f, h, 110}), concrete, false});
        frame.meshes.push_back({Primitive::Box, trs({0, h * 0.5f, 52.5f + out}, {76, h, 3.0f}), concrete, false});
        // Twelve centres 6 apart run from -33 to 33, and a width of 5.5 leaves a 0.5 gap between
        // blocks. At h + 0.4 a block 0.8 high rests on top of its tier.
        for (int block = 0; block < 12; ++block) {
            const Vec4 crowd = block % 3 == 0 ? Vec4{0.8f, 0.2f, 0.2f, 1} : block % 3 == 1 ? Vec4{0.95f, 0.95f, 0.9f, 1}
                                                                                       : Vec4{0.2f, 0.3f, 0.8f, 1};
            frame.meshes.push_back({Primitive::Box, trs({-33 + 6.0f * block, h + 0.4f, 52.5f + out}, {5.5f, 0.8f, 2.0f}),
                                    crowd, false});
        }
    }
    // Sixty characters spread over the near half, two teams.
    for (int i = 0; i < 60; ++i) {
        // Ten columns span x from -28 to 28, and the integer division i / 10 gives six rows. For i
        // = 37: x = -28 + 56 * 7 / 9 = 15.56 and z = -20 + 18 + 1.5 = -0.5, in the away colours.
        const float x = -28.0f + 56.0f * static_cast<float>(i % 10) / 9.0f;
        const float z = -20.0f + 6.0f * static_cast<float>(i / 10) + (i % 2) * 1.5f;
        const bool home = i % 2 == 0;
        addCharacter(frame, {x, 0, z}, 0.3f * static_cast<float>(i), home ? Vec4{0.85f, 0.1f, 0.12f, 1} : Vec4{0.1f, 0.25f, 0.8f, 1},
                     home ? white : Vec4{0.1f, 0.1f, 0.15f, 1});
    }
    frame.meshes.push_back({Primitive::Sphere, trs({0.5f, 0.11f, -12.0f}, Vec3{0.22f}), white, false});
    frame.shadows.push_back({{0.5f, 0.0f, -12.0f}, 0.18f, 0.6f});
    // The drawn shot path.
    DrawLine path;
    // 25 points from the ball's position: t = 0 gives (0.5, 0.11, -12), t = 0.5 gives (1.25, 2.61,
    // 8), and t = 1 comes back to the starting height at (3.5, 0.11, 28). The squared t bends the
    // path sideways more and more.
    for (int k = 0; k <= 24; ++k) {
        const float t = k / 24.0f;
        path.points.push_back({0.5f + 3.0f * t * t, 0.11f + 2.5f * std::sin(3.14159f * t), -12.0f + 40.0f * t});
    }
    path.width = 0.25f;
    path.color = {1.0f, 1.0f, 0.3f, 0.9f};
    path.endColor = {1.0f, 1.0f, 0.3f, 0.0f};
    frame.lines.push_back(path);

    // UI: score bar with flags, a level title, a round button, stars and a lock.
    const float w = static_cast<float>(width);
    // Items are appended background first: the bar before its flags and score, the button before
    // its label. Positions are offsets from the drawable's edges or centre, so the layout follows
    // its width and height.
    DrawUI bar;
    bar.sprite = "round";
    bar.min = {20, 20};
    bar.max = {w - 20, 90};
    bar.color = {0.05f, 0.08f, 0.2f, 0.85f};
    frame.ui.push_back(bar);
    for (int f = 0; f < 2; ++f) {
        DrawUI flag;
        flag.sprite = "flag:" + std::to_string(f == 0 ? 6 : 5);
        // Both flags keep 36 from their side of the screen, at 36..96 and w - 96..w - 36. From 33
        // to 77 in y they share the bar's centre line at 55.
        flag.min = {f == 0 ? 36.0f : w - 96.0f, 33};
        flag.max = flag.min + Vec2{60, 44};
        frame.ui.push_back(flag);
    }
    DrawUI score;
    score.kind = DrawUI::Kind::Text;
    score.text = "BRA 2 - 1 TUR";
    score.textSize = 34;
    score.min = {100, 20};
    score.max = {w - 100, 90};
    frame.ui.push_back(score);
    DrawUI button;
    button.sprite = "round";
    button.min = {w * 0.5f - 120, height - 140.0f};
    button.max = {w * 0.5f + 120, height - 60.0f};
    button.color = {0.95f, 0.55f, 0.1f, 1};
    frame.ui.push_back(button);
    // Copying the score brings its Text kind along. Every other field set on `score` carries over
    // too unless it is replaced below.
    DrawUI label = score;
    label.text = "SHOOT!";
    label.textSize = 40;
    label.min = button.min;
    label.max = button.max;
    frame.ui.push_back(label);
    for (int s = 0; s < 3; ++s) {
        DrawUI star;
        star.sprite = "star";
        star.min = {w * 0.5f - 75 + 50.0f * s, 105};
        star.max = star.min + Vec2{46, 46};
        star.color = s < 2 ? Vec4{1.0f, 0.8f, 0.1f, 1} : Vec4{0.4f, 0.4f, 0.4f, 1};
        frame.ui.push_back(star);
    }
    DrawUI lock;
    lock.sprite = "lock";
    lock.min = {w - 80, height - 130.0f};
    lock.max = {w - 20, height - 70.0f};
    frame.ui.push_back(lock);
    return frame;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy so that sorting leaves the caller's samples in order. With an even count it returns
// the upper of the two middle values: index 150 of 300.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / v.size();
}

} // namespace

int main(int argc, char** argv) {
    int framesPerLoop = 300;
    std::string png;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Text that is not a number reads as 0 and is raised to 10, which still leaves 2 frames in
        // each timed block and 3 for each part timed alone.
        if (arg == "--frames" && i + 1 < argc) framesPerLoop = std::max(10, std::atoi(argv[++i]));
        else if (arg == "--png" && i + 1 < argc) png = argv[++i];
        else if (arg == "--bare-loop" && i + 1 < argc) return md::bench::bareLoop(std::atof(argv[++i]));
        else if (arg == "--measure-peak" && i + 1 < argc) return md::bench::measurePeak(argv + i + 1);
    }
    // The last argument 0 keeps a driver already set in the environment. SDL reads the variable
    // when its video starts, so this must come before the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "bench", &error);
    if (!window) {
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
        return 1;
    }
    // With vsync on, each swap could wait for the display, and both loops would measure the
    // refresh interval instead of the drawing.
    window->setVsync(false);
    const double windowOpenMs = milliseconds(Clock::now() - mainStart);
    auto renderer = GlRenderer::create(window->api(), &error);
    const double rendererReadyMs = milliseconds(Clock::now() - mainStart);
    if (!renderer) {
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
        return 1;
    }
    GlFunctions gl;
    gl.load(nullptr);
    const glm::ivec2 size = window->drawableSize();
    const RenderFrame frame = busyFrame(size.x, size.y);

    renderer->draw(frame);
    // GL may only queue the draw, so the clock is read after finish() to count the rasterising as
    // well.
    gl.finish();
    const double firstFrameSinceMain = milliseconds(Clock::now() - mainStart);
    const double firstFrameSinceStart = secondsSinceProcessStart() * 1000.0;
    // The picture is taken after both times are read, so writing it does not count towards them,
    // and before the swap, which leaves the back buffer undefined. A failed write is only
    // reported; the measurements go on.
    if (!png.empty() && !Screenshot::writePng(png, size.x, size.y, &error))
        std::fprintf(stderr, "bench_render_frame: %s\n", error.c_str());
    window->swap();
    // Kept now, while the last draw is the whole busy frame; the partial frames drawn further down
    // would replace these counts.
    const GlRenderer::Stats stats = renderer->lastStats();

    auto bareFrame = [&] {
        // Draws of the busy frame run between these, so the loop sets its own viewport and clear
        // colour instead of relying on what the renderer left.
        gl.viewport(0, 0, size.x, size.y);
        gl.clearColor(frame.skyHorizon.r, frame.skyHorizon.g, frame.skyHorizon.b, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swap();
        gl.finish();
    };
    auto drawnFrame = [&] {
        renderer->draw(frame);
        window->swap();
        gl.finish();
    };
    // Alternate blocks of both loops so that drift in the machine's load hits both alike.
    std::vector<double> bare, busy;
    constexpr int kBlocks = 5;
    // Twenty untimed rounds of each loop, so that first-use costs stay out of the samples.
    for (int i = 0; i < 20; ++i) bareFrame(), drawnFrame();
    for (int block = 0; block < kBlocks; ++block) {
        // The division drops a remainder: 300 frames give 60 per block and 300 samples, while 304
        // give the same 300.
        for (int i = 0; i < framesPerLoop / kBlocks; ++i) {
            const auto t0 = Clock::now();
            bareFrame();
            bare.push_back(milliseconds(Clock::now() - t0));
        }
        for (int i = 0; i < framesPerLoop / kBlocks; ++i) {
            const auto t0 = Clock::now();
            drawnFrame();
            busy.push_back(milliseconds(Clock::now() - t0));
        }
    }
    // Where the busy frame's time goes: each part alone, same loop.
    auto partTime = [&](const RenderFrame& part) {
        // Uses a third of the frame count. There is no warm-up here; the median keeps a few slow
        // first frames from moving the result.
        std::vector<double> times;
        for (int i = 0; i < framesPerLoop / 3; ++i) {
            const auto t0 = Clock::now();
            renderer->draw(part);
            window->swap();
            gl.finish();
            times.push_back(milliseconds(Clock::now() - t0));
        }
        return median(times);
    };
    // Every part keeps the camera and the sky, so a part's own cost is its time minus the sky's.
    // Shadows and lines are not timed alone, so the parts do not add up to the busy frame.
    RenderFrame skyOnly = frame;
    skyOnly.meshes.clear(), skyOnly.shadows.clear(), skyOnly.lines.clear(), skyOnly.ui.clear();
    RenderFrame meshesOnly = skyOnly;
    meshesOnly.meshes = frame.meshes;
    RenderFrame charactersOnly = skyOnly;
    // The length of the matrix's first column is the x scale, since rotation does not change it.
    // Body parts are at most 0.4 wide, which leaves out the stands and crowd blocks; the narrow
    // touchlines, goal posts and ball pass as well.
    for (const auto& m : frame.meshes)
        if (m.primitive != Primitive::Plane && glm::length(Vec3(m.model[0])) < 1.0f) charactersOnly.meshes.push_back(m);
    RenderFrame uiOnly = skyOnly;
    uiOnly.ui = frame.ui;
    const double skyMs = partTime(skyOnly), meshesMs = partTime(meshesOnly), charactersMs = partTime(charactersOnly),
                 uiMs = partTime(uiOnly);

    rusage usage{};
    // Linux gives ru_maxrss in KiB, as the highest value of the process so far. It is read after
    // all the drawing so that the peak covers every loop above.
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;
    // The bare loop for as long as this run has drawn, in a fresh process.
    const double ranSeconds = milliseconds(Clock::now() - mainStart) / 1000.0;
    // Starts this same binary again; its --bare-loop branch returns from main before any of the
    // busy frame's setup, so the child's peak holds none of it.
    const bench::ChildResult bareRun = bench::runMeasured({bench::selfPath(), "--bare-loop", std::to_string(ranSeconds)});

    const double ratio = median(busy) / std::max(median(bare), 1e-6);
    // getString can return null, and printing null with %s is undefined, hence the "?" below.
    const char* glVersion = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
    const char* glRenderer = reinterpret_cast<const char*>(gl.getString(GL_RENDERER));
    std::printf("GL: %s | %s (%s), drawable %dx%d\n", glVersion ? glVersion : "?", glRenderer ? glRenderer : "?",
                glApiName(window->api()), size.x, size.y);
    std::printf("busy frame: %d meshes, %zu shadows, %zu ui items, %d draw calls, %d triangles\n", stats.meshes,
                frame.shadows.size(), frame.ui.size(), stats.drawCalls, stats.triangles);
    std::printf("bare clear+swap: median %.3f ms, mean %.3f ms (%zu frames)\n", median(bare), mean(bare), bare.size());
    std::printf("busy frame     : median %.3f ms, mean %.3f ms (%zu frames)\n", median(busy), mean(busy), busy.size());
    std::printf("parts alone    : sky %.3f ms, sky+meshes %.3f ms (sky+characters %.3f ms), sky+ui %.3f ms\n", skyMs,
                meshesMs, charactersMs, uiMs);
    std::printf("ratio busy/bare: %.2fx (goal <= 3x)      %s\n", ratio, ratio <= 3.0 ? "ok" : "OVER");
    // The slower of the two clocks is judged. If /proc could not be parsed, the first figure is
    // -1000 ms and the time since main decides.
    std::printf("first frame    : %.1f ms since process start (10 ms steps), %.1f ms since main (goal <= 100 ms)  %s\n",
                firstFrameSinceStart, firstFrameSinceMain,
                std::max(firstFrameSinceStart, firstFrameSinceMain) <= 100.0 ? "ok" : "OVER");
    std::printf("  of which     : window and context %.1f ms, renderer set up %.1f ms, first draw %.1f ms\n", windowOpenMs,
                rendererReadyMs - windowOpenMs, firstFrameSinceMain - rendererReadyMs);
    // A ratio of 0 means that the child failed or reported no memory. The test below requires more
    // than 0, so such a run prints OVER and never passes by default.
    const double peakRatio = bareRun.status == 0 && bareRun.peakMb > 0.0 ? peakMb / bareRun.peakMb : 0.0;
    std::printf("peak memory    : %.1f MB, bare loop %.1f MB: %.2fx (goal <= 1.25x)  %s\n", peakMb, bareRun.peakMb,
                peakRatio, peakRatio > 0.0 && peakRatio <= 1.25 ? "ok" : "OVER");
    // A missed goal shows only in the printed text; the exit status is 0 all the same.
    return 0;
}
