#include "app/run/WindowedRun.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <utility>

#include "app/backend/SdlAudio.h"
#include "app/backend/SdlWindow.h"
#include "app/run/WindowedGame.h"
#include "app/backend/render/GlRenderer.h"
#include "platform/core/Threads.h"

namespace md {

namespace {
using Clock = std::chrono::steady_clock;

double secondsOf(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
} // namespace

FramePacer::FramePacer(double refreshHz, bool vsyncGranted)
    : interval(1.0 / (refreshHz > 0.0 ? refreshHz : kUnknownRefreshHz)), capping(!vsyncGranted) {}

double FramePacer::frameDone(ClockTime now) {
    if (!started) {
        started = true;
        next = now;
        probeStart = now;
    }
    if (!capping) {
        // A driver may accept a swap interval and still not wait; then the swaps come far too fast.
        ++probeFrames;
        const double span = now - probeStart;
        if (span >= kProbeSeconds) {
            if (probeFrames > 1.5 * span / interval) capping = true;
            probeStart = now;
            probeFrames = 0;
        }
        if (!capping) return 0.0;
        next = now;
    }
    next += interval;
    // Late by more than a frame (a slow frame, a stall): start again from now rather than rush.
    if (next < now - interval) next = now;
    return next > now ? next - now : 0.0;
}

WindowedStart::WindowedStart() = default;
WindowedStart::~WindowedStart() = default;
WindowedStart::WindowedStart(WindowedStart&&) noexcept = default;

bool openWindowed(const SessionMaker& makeSession, int width, int height, const std::string& title,
                  WindowedStart& start, std::string& error) {
    std::unique_ptr<Session> made;
#if !MATCHDAY_THREADS
    made = makeSession();
#else
    std::thread maker([&made, &makeSession] { made = makeSession(); });
#endif
    start.window = SdlWindow::open(width, height, title, &error);
    if (start.window) {
        start.renderer = GlRenderer::create(start.window->api(), &error);
        if (!start.renderer) error = "cannot draw: " + error;
    }
#if MATCHDAY_THREADS
    maker.join();
#endif
    start.session = std::move(made);
    return start.renderer != nullptr;
}

int runWindowed(const SessionMaker& makeSession, const CommandLine& cl, std::unique_ptr<Session>& made) {
    WindowedStart start;
    std::string error;
    const bool opened = openWindowed(makeSession, cl.width, cl.height, "Matchday", start, error);
    made = std::move(start.session);
    if (!opened) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    Session& session = *made;
    SdlWindow* const window = start.window.get();
    GlRenderer& renderer = *start.renderer;
    // Sound opens once the first frame is shown: the player sees the game that much sooner, and the first
    // frame runs no tick, so no sound can be asked for before.
    std::unique_ptr<SdlAudio> audio;
    session.engine().onSound = allowedSounds(session.app(), audio);

    // Vsync where the driver gives it (never offscreen: nothing is displayed there), else a sleeping cap
    // at the display's rate. The window keeps at most one frame queued in the driver either way.
    const bool vsync = window->driverName() != "offscreen" && window->setVsync(true);
    if (!vsync) window->setVsync(false);
    FramePacer pacer(window->refreshRate(), vsync);

    WindowedGame game(session, cl, *window, renderer);
    while (game.frame(secondsOf(Clock::now()))) {
        if (!audio) audio = std::make_unique<SdlAudio>();
        followGame(*audio, session.app(), session.engine());
        const double wait = pacer.frameDone(secondsOf(Clock::now()));
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return game.exitStatus();
}

} // namespace md
