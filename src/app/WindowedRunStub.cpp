/*
 * Runs nothing: prints a hint to use --headless and returns 2.
 */
#include "app/WindowedRun.h"

#include <cstdio>

namespace md {

int runWindowed(Session& session, const CommandLine& cl) {
    std::fprintf(stderr, "matchday: the window is not wired yet; run with --headless\n");
    return 2;
}

} // namespace md
