/*
 * Turns elapsed time and window events into fixed session ticks, then draws and shows one picture
 * per frame. frame() queues pointer samples, adds the time since the previous call to a debt and
 * pays it off in whole ticks, each fed by feedPointerForTick(). Once running turns false the
 * current frame is still drawn, and later calls return at once.
 */
#include "app/run/WindowedGame.h"

#include <cstdio>

#include "app/run/Screenshot.h"
#include "app/backend/SdlWindow.h"
#include "app/backend/render/GlRenderer.h"
#include "platform/render/Renderables.h"
#include "platform/ui/ProgressNotice.h"

namespace md {

WindowedGame::WindowedGame(Session& s, const CommandLine& options, SdlWindow& w, GlRenderer& r)
    : session(s), cl(options), window(w), renderer(r) {
    const glm::ivec2 size = window.drawableSize();
    width = size.x;
    height = size.y;
    // The size is set before start(), which loads the first scene, so that scene already has the
    // real screen.
    session.engine().setScreenSize(Vec2{static_cast<float>(width), static_cast<float>(height)});
    session.start();
    if (cl.autoplay) bot = std::make_unique<Autoplay>(session);
}

WindowedGame::~WindowedGame() = default;

int WindowedGame::exitStatus() const { return bot ? bot->exitStatus() : 0; }

void WindowedGame::feedPointerForTick() {
    // Up to and including the first edge: the next edge waits for the next tick, so every press has a
    // tick of its own in which the pointer is held.
    bool edge = false;
    // With Down, Move, Up queued, this tick takes Down and Move, and Up stays for the next one.
    while (!pending.empty()) {
        const PointerSample p = pending.front();
        const bool isEdge = p.kind != PointerSample::Kind::Move;
        if (isEdge && edge) break;
        edge = edge || isEdge;
        pending.pop_front();
        const Vec2 at{p.x, p.y};
        switch (p.kind) {
        case PointerSample::Kind::Down: session.pointerDown(at); break;
        case PointerSample::Kind::Move: session.pointerMove(at); break;
        case PointerSample::Kind::Up: session.pointerUp(at); break;
        }
    }
}

bool WindowedGame::frame(ClockTime now) {
    if (!running) return false;
    Engine& engine = session.engine();
    PlatformEvents events;
    window.poll(events);
    if (events.quit) running = false;
    if (events.width > 0 && events.height > 0 && (events.width != width || events.height != height)) {
        width = events.width;
        height = events.height;
        engine.setScreenSize(Vec2{static_cast<float>(width), static_cast<float>(height)});
    }
    pending.insert(pending.end(), events.pointer.begin(), events.pointer.end());
    for (const std::string& k : events.keysDown) session.key(k);
    if (events.paused) session.app().notifyPause(*events.paused);

    // The first call only sets the clock: owed stays 0, so it draws without a tick.
    if (!started) {
        started = true;
        last = now;
    }
    owed += now - last;
    last = now;
    int ticks = 0;
    while (running && owed >= kTickSeconds && ticks < kMaxTicksPerFrame) {
        owed -= kTickSeconds;
        ++ticks;
        feedPointerForTick();
        if (bot) {
            bot->beforeTick();
            // The tick below still runs when the bot is done; only the loop ends after it.
            if (bot->done()) running = false;
        }
        session.tick();
        ++tickCount;
        if (afterTick) afterTick();
        // The small margin keeps rounding in the clock from costing an extra tick.
        if (cl.seconds && session.realTime() + 1e-9 >= *cl.seconds) running = false;
    }
    // After a stall worth ten ticks, six run and the other four are dropped, not carried over.
    if (ticks == kMaxTicksPerFrame) owed = 0.0;

    buildRenderFrame(engine, picture);
    drawProgressNotice(session.app().progressNoticeLine(), picture, engine.ui().safeInsets());
    renderer.draw(picture);
    // The picture is read before the swap, since the back buffer's content is undefined
    // afterwards.
    if (!running && !cl.screenshot.empty()) {
        std::string error;
        if (Screenshot::writePng(cl.screenshot, picture.width, picture.height, &error))
            std::fprintf(stderr, "matchday: wrote %s (%dx%d)\n", cl.screenshot.c_str(), picture.width, picture.height);
        else
            std::fprintf(stderr, "matchday: screenshot failed: %s\n", error.c_str());
    }
    window.swap();
    ++frameCount;
    return running;
}

} // namespace md
