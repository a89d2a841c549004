/*
 * Plays a session in real time: the loop polls input, hands it to the session, runs as many 1/60 s
 * ticks as the clock calls for, then draws once and swaps. Ticks have a fixed length, so the
 * game's pace does not follow the frame rate; time too short for a tick is carried over in `owed`.
 * The run ends on a quit event, at --seconds or when the bot is done.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "app/Autoplay.h"
#include "app/Screenshot.h"
#include "app/SdlAudio.h"
#include "app/SdlWindow.h"
#include "app/WindowedRun.h"
#include "app/render/GlRenderer.h"
#include "platform/render/Renderables.h"

namespace md {

namespace {
// At most this many ticks catch up in one frame; past that the game slows instead of spiralling.
constexpr int kMaxTicksPerFrame = 6;
} // namespace

int runWindowed(Session& session, const CommandLine& cl) {
    std::string error;
    auto window = SdlWindow::open(cl.width, cl.height, "Matchday", &error);
    if (!window) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    // Declared after the window, so it is destroyed before the window whose api it was made from.
    auto renderer = GlRenderer::create(window->api(), &error);
    if (!renderer) {
        std::fprintf(stderr, "matchday: cannot draw: %s\n", error.c_str());
        return 2;
    }
    SdlAudio audio;
    Engine& engine = session.engine();
    engine.onSound = [&audio](const std::string& sound) { audio.play(sound); };
    const glm::ivec2 size = window->drawableSize();
    engine.setScreenSize(Vec2{static_cast<float>(size.x), static_cast<float>(size.y)});
    // No display to pace us offscreen: swap without waiting.
    window->setVsync(window->driverName() != "offscreen");

    session.start();
    std::unique_ptr<Autoplay> bot;
    if (cl.autoplay) bot = std::make_unique<Autoplay>(session);

    RenderFrame frame;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0.0;
    bool running = true;
    while (running) {
        PlatformEvents events;
        window->poll(events);
        if (events.quit) break;
        if (events.width > 0 && events.height > 0)
            engine.setScreenSize(Vec2{static_cast<float>(events.width), static_cast<float>(events.height)});
        for (const PointerSample& p : events.pointer) {
            const Vec2 at{p.x, p.y};
            switch (p.kind) {
            case PointerSample::Kind::Down: session.pointerDown(at); break;
            case PointerSample::Kind::Move: session.pointerMove(at); break;
            case PointerSample::Kind::Up: session.pointerUp(at); break;
            }
        }
        for (const std::string& k : events.keysDown) session.key(k);
        if (events.paused) session.app().notifyPause(*events.paused);

        const Uint64 now = SDL_GetPerformanceCounter();
        owed += static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        int ticks = 0;
        // A 40 ms frame runs 2 ticks and leaves about 6.7 ms owed to the next one.
        while (owed >= 1.0 / 60.0 && ticks < kMaxTicksPerFrame) {
            owed -= 1.0 / 60.0;
            ++ticks;
            if (bot) {
                bot->beforeTick();
                // Ends the outer loop only: this tick and the others owed still run, and a last
                // frame is drawn.
                if (bot->done()) running = false;
            }
            session.tick();
            // The small slack keeps rounding in the summed time from costing one tick more.
            if (cl.seconds && session.realTime() + 1e-9 >= *cl.seconds) {
                running = false;
                break;
            }
        }
        // After a 200 ms stall, 6 ticks make up 100 ms and the other 100 ms are dropped.
        if (ticks == kMaxTicksPerFrame) owed = 0.0;

        buildRenderFrame(engine, frame);
        renderer->draw(frame);
        // Comes before the swap, after which the back buffer's contents are undefined. A quit
        // event leaves the loop earlier, without a picture.
        if (!running && !cl.screenshot.empty()) {
            if (Screenshot::writePng(cl.screenshot, frame.width, frame.height, &error))
                std::fprintf(stderr, "matchday: wrote %s (%dx%d)\n", cl.screenshot.c_str(), frame.width, frame.height);
            else
                std::fprintf(stderr, "matchday: screenshot failed: %s\n", error.c_str());
        }
        window->swap();
    }
    return bot ? bot->exitStatus() : 0;
}

} // namespace md
