#pragma once
// The game in a web page: the canvas as the window, the browser's animation frame driving the same frame
// function the desktop loop calls, page hide and show as pause and resume.
#include <memory>

#include "app/run/CommandLine.h"
#include "app/run/Session.h"

namespace md {

/// Opens the canvas and hands the frame to the browser; the run goes on after this returns (the page
/// owns the session from then on). Returns 2 when no WebGL2 context can be had, else 0.
int runInBrowser(std::unique_ptr<Session> session, const CommandLine& cl);

} // namespace md
