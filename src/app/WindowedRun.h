#pragma once
// The two ways a session runs: headless (as fast as possible) or in a window with drawing and sound.
#include "app/CommandLine.h"
#include "app/Session.h"

namespace md {

/// Starts the session and ticks it without a window until --seconds (or until the bot is done); exit status.
int runHeadless(Session& session, const CommandLine& cl);
/// Opens the window and plays in real time; exit status (2 when no window can be opened).
int runWindowed(Session& session, const CommandLine& cl);

} // namespace md
