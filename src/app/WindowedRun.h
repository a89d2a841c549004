#pragma once
// The two ways a session runs: headless (as fast as possible) or in a window with drawing and sound.
#include "app/CommandLine.h"
#include "app/Session.h"

namespace md {

/// Starts the session and ticks it without a window until --seconds (or until the bot is done); exit status.
int runHeadless(Session& session, const CommandLine& cl);
/// Opens the window and plays in real time; exit status (2 when no window can be opened).
int runWindowed(Session& session, const CommandLine& cl);

/// Paces the desktop's frames: nothing to do while vsync holds the swaps to the display, else a cap at
/// the display's rate. Each frame's end tells how long to sleep before the next one starts.
class FramePacer {
public:
    static constexpr double kUnknownRefreshHz = 60.0;
    static constexpr double kProbeSeconds = 0.5; ///< how often granted vsync is checked for really waiting

    /// `refreshHz` <= 0 when the display does not say.
    FramePacer(double refreshHz, bool vsyncGranted);
    /// Call as a frame has been shown, with the time (seconds, steady clock); returns seconds to sleep.
    double frameDone(double now);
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
