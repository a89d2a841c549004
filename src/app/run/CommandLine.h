#pragma once
// The command line of `matchday` (see README): options for players, tests and tools.
#include <optional>
#include <string>
#include <vector>

#include "app/run/Session.h"

namespace md {

/// Window sides --size accepts, in pixels.
inline constexpr int kMinSide = 64;
inline constexpr int kMaxSide = 16384;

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
    std::string dataDirNote;         ///< a line for the user when the saves' folder is not the usual one
    int width = 540, height = 960;
};

/// Parses argv; on a bad option returns empty and sets `error` to a message naming the option. Numbers
/// must be whole (or finite, for --seconds), fit and be in range, with nothing after them.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
/// Before the run starts: the --input file can be read (and is not a folder), the --events, --record
/// and --screenshot files can be written (a file that was not there is not left behind). On a problem
/// returns false and sets `error` naming the option.
bool checkFiles(const CommandLine& cl, std::string& error);
/// The usage text for --help.
const char* usageText();

} // namespace md
