#pragma once
// The two ways a session runs: headless (as fast as possible) or in a window with drawing and sound.
#include <functional>
#include <memory>
#include <string>

#include "app/run/CommandLine.h"
#include "app/run/Session.h"
#include "platform/core/Types.h"

namespace md {

class GlRenderer;
class SdlWindow;

/// Starts the session and ticks it without a window until --seconds (or until the bot is done); exit status.
int runHeadless(Session& session, const CommandLine& cl);

using SessionMaker = std::function<std::unique_ptr<Session>()>;

/// What a windowed run has made before its first frame.
struct WindowedStart {
    std::unique_ptr<Session> session; ///< always made
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    WindowedStart();
    ~WindowedStart();
    WindowedStart(WindowedStart&&) noexcept;
};
/// Makes the session with `makeSession` on a helper thread while this thread opens the window and its
/// renderer: opening the saves and opening the GL context are the two longest steps of a start, and
/// neither needs the other. False with the reason in `error` when there is no window or no renderer; the
/// session is made either way.
bool openWindowed(const SessionMaker& makeSession, int width, int height, const std::string& title,
                  WindowedStart& start, std::string& error);
/// Opens the window (see openWindowed) and plays in real time; exit status (2 when no window can be
/// opened). `session` gets the session made by `makeSession`, whatever the outcome.
int runWindowed(const SessionMaker& makeSession, const CommandLine& cl, std::unique_ptr<Session>& session);

/// Paces the desktop's frames: nothing to do while vsync holds the swaps to the display, else a cap at
/// the display's rate. Each frame's end tells how long to sleep before the next one starts.
class FramePacer {
public:
    static constexpr double kUnknownRefreshHz = 60.0;
    static constexpr double kProbeSeconds = 0.5; ///< how often granted vsync is checked for really waiting

    /// `refreshHz` <= 0 when the display does not say.
    FramePacer(double refreshHz, bool vsyncGranted);
    /// Call as a frame has been shown, with the time (seconds, steady clock); returns seconds to sleep.
    double frameDone(ClockTime now);
    bool capped() const { return capping; }
    double frameInterval() const { return interval; }

private:
    double interval;
    bool capping;
    bool started = false;
    double next = 0.0;
    double probeStart = 0.0;
    int probeFrames = 0;
};

} // namespace md
