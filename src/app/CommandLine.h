#pragma once
// The command line of `matchday` (see README): options for players, tests and tools.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"

namespace md {

struct CommandLine {
    SessionOptions session;
    bool headless = false;
    std::optional<double> seconds;   ///< end the run after this much real time
    std::string screenshot;          ///< PNG of the frame after --seconds
    bool autoplay = false;
    bool printPrefs = false;
    std::string report;              ///< --report: write a funnel chart (SVG) here instead of playing
    std::vector<std::string> reportInputs; ///< the saves folders, saves files and NDJSON files it reads
    bool help = false;
    int width = 540, height = 960;
};

/// Parses argv; on a bad option returns empty and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// The usage text for --help.
const char* usageText();

} // namespace md
