#pragma once
// One rendered frame of a windowed run, the same code on desktop and in the browser: the window's events
// in, the fixed ticks owed since the last frame, the picture, the swap. The desktop loop calls frame() and
// paces itself between calls; the browser calls it from its animation frame. There is no other loop.
//
// Pointer samples wait in a queue and each tick takes them up to its first press or release edge, so a
// press and a release that arrive inside one frame still reach the game as a held tick and then a
// release tick, as a finger that is quicker than the frame rate would expect.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/run/Autoplay.h"
#include "app/run/CommandLine.h"
#include "app/backend/PlatformEvents.h"
#include "app/run/Session.h"
#include "platform/render/RenderFrame.h"
#include "platform/core/Types.h"

namespace md {

class GlRenderer;
class SdlWindow;

class WindowedGame {
public:
    /// At most this many ticks catch up in one frame; past that the game slows instead of spiralling.
    static constexpr int kMaxTicksPerFrame = 6;

    /// Starts the session (and the bot with --autoplay). Everything passed in must outlive the game.
    WindowedGame(Session& session, const CommandLine& cl, SdlWindow& window, GlRenderer& renderer);
    ~WindowedGame();

    /// One frame at `now` (seconds on any steady clock). False once the run is over: the window was
    /// closed, --seconds have passed or the bot is done (the last frame is drawn and shown first).
    bool frame(ClockTime now);
    /// The run's exit status (the bot's with --autoplay, else 0).
    int exitStatus() const;
    /// Ticks run so far; frames drawn so far.
    long long ticks() const { return tickCount; }
    long long frames() const { return frameCount; }
    /// Called after every tick (tests watch what the game saw).
    std::function<void()> afterTick;

private:
    void feedPointerForTick();

    Session& session;
    const CommandLine& cl;
    SdlWindow& window;
    GlRenderer& renderer;
    std::unique_ptr<Autoplay> bot;
    std::deque<PointerSample> pending;
    RenderFrame picture;
    int width = 0, height = 0;
    bool started = false;
    double last = 0.0;
    double owed = 0.0;
    bool running = true;
    long long tickCount = 0, frameCount = 0;
};

} // namespace md
