// Frame cost of the crowd-wave level, the level with the most characters on screen: the stand's fans
// animate every tick and are drawn every frame. Measured on the software rasteriser (offscreen SDL + Mesa
// llvmpipe) at the portrait 540x960, in the middle of a tap window (one section standing, slow motion),
// against the free-kick level's frame in the same run and the bare clear-and-swap loop.
//
//   bench_crowd_wave_frame [--frames N]
//
// Goal: a crowd-wave frame (tick + draw) within 3x the bare loop, as every level's frame is held to in
// bench/report. The free-kick level's frame, a light one, is printed beside it for scale.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run/Session.h"
#include "app/backend/SdlWindow.h"
#include "app/backend/render/GlFunctions.h"
#include "app/backend/render/GlRenderer.h"
#include "platform/render/Renderables.h"
#include "scenes/Scenes.h"

namespace {

using namespace md;
using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Cost {
    double tickMs = 0.0, drawMs = 0.0;
    GlRenderer::Stats stats;
};

/// Runs `level` to `atSeconds` (real), then times `frames` frames of one tick and one draw each.
Cost measure(int level, double atSeconds, int frames, SdlWindow& window, GlRenderer& renderer, GlFunctions& gl) {
    SessionOptions o;
    o.level = level;
    o.quietLog = true;
    o.seed = 7;
    Session session(o, gameScenes());
    const glm::ivec2 size = window.drawableSize();
    session.engine().setScreenSize(Vec2{static_cast<float>(size.x), static_cast<float>(size.y)});
    session.start();
    session.runUntil(atSeconds);
    // Hold the moment: the wave's window lasts 4 s of real time, the free kick waits for its aim.
    RenderFrame frame;
    std::vector<double> ticks, draws;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        session.tick();
        buildRenderFrame(session.engine(), frame);
        const auto t1 = Clock::now();
        renderer.draw(frame);
        window.swap();
        gl.finish();
        const auto t2 = Clock::now();
        ticks.push_back(milliseconds(t1 - t0));
        draws.push_back(milliseconds(t2 - t1));
    }
    return {median(ticks), median(draws), renderer.lastStats()};
}

} // namespace

int main(int argc, char** argv) {
    int frames = 120; // at most 2 s of real time: the window stays open all along
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) frames = std::clamp(std::atoi(argv[++i]), 10, 200);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = SdlWindow::open(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight, "bench", &error);
    if (!window) {
        std::fprintf(stderr, "bench_crowd_wave_frame: %s\n", error.c_str());
        return 1;
    }
    window->setVsync(false);
    auto renderer = GlRenderer::create(window->api(), &error);
    if (!renderer) {
        std::fprintf(stderr, "bench_crowd_wave_frame: %s\n", error.c_str());
        return 1;
    }
    GlFunctions gl;
    gl.load(nullptr);

    std::vector<double> bare;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swap();
        gl.finish();
        bare.push_back(milliseconds(Clock::now() - t0));
    }
    // Window 1 is open from 0.4 s to 4.4 s when nobody taps.
    const Cost wave = measure(3, 0.6, frames, *window, *renderer, gl);
    const Cost freeKick = measure(4, 1.0, frames, *window, *renderer, gl);

    const double waveMs = wave.tickMs + wave.drawMs, freeKickMs = freeKick.tickMs + freeKick.drawMs;
    const double ratio = waveMs / std::max(freeKickMs, 1e-6);
    const double bareMs = median(bare);
    std::printf("bare clear+swap : %.3f ms\n", bareMs);
    std::printf("crowd wave      : tick %.3f ms + draw %.3f ms = %.3f ms (%d meshes, %d triangles, %d draw calls)\n",
                wave.tickMs, wave.drawMs, waveMs, wave.stats.meshes, wave.stats.triangles, wave.stats.drawCalls);
    std::printf("free kick       : tick %.3f ms + draw %.3f ms = %.3f ms (%d meshes, %d triangles, %d draw calls)\n",
                freeKick.tickMs, freeKick.drawMs, freeKickMs, freeKick.stats.meshes, freeKick.stats.triangles,
                freeKick.stats.drawCalls);
    std::printf("crowd wave / free kick: %.2fx\n", ratio);
    const double overBare = waveMs / std::max(bareMs, 1e-6);
    std::printf("crowd wave frame: %.3f ms, %.2fx the bare loop (goal <= 3x)   %s\n", waveMs, overBare,
                overBare <= 3.0 ? "ok" : "OVER");
    return 0;
}
