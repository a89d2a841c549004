/*
 * Turns the argument list into a CommandLine and tests the files it names before a run begins.
 * parseCommandLine goes through the arguments once and gives up at the first bad option, leaving
 * its message in `error`. checkFiles then takes the parsed result: it compares the paths with each
 * other through sameFile, and only after that opens the script for reading and probes the outputs
 * with canWrite.
 */
#include "app/run/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "career/LevelSequence.h"
#include "platform/core/Numbers.h"
#include "platform/prefs/Saves.h"
#include "platform/analytics/Uploader.h"

namespace md {

// The window size in this text is a copy of the default in CommandLine, and parseCommandLine
// matches the options by hand, so a change in either place needs the same change here.
const char* usageText() {
    return R"(usage: matchday [options]
  --level N            start at the scene with build index N (0 = menu)
  --data DIR           where saves live (default $XDG_DATA_HOME/matchday)
  --reset              wipe the saves before starting
  --seed N             seed the random numbers
  --headless           no window, simulated as fast as possible
  --set KEY=VALUE      store a key before the start (integer when VALUE is written as one); repeatable
  --seconds S          end the run after S seconds of real time
  --input FILE         scripted input: lines "<seconds> <verb> <args>"
  --record FILE        write the pointer input of this run as such a script
  --events FILE        write scenes, progressions and results as JSON lines
  --screenshot FILE    write a PNG of the frame after --seconds
  --autoplay           a bot plays the levels in order
  --print-prefs        print every stored key as one JSON object at the end
  --size WxH           window size in pixels (default 540x960)
  --analytics-url URL  send analytics events to this http(s) collector in this run
  --report FILE [IN..] write a funnel chart (SVG) of the events in IN: saves folders or files, or NDJSON
                       files as a collector stores them (default: the saves in --data); no game runs
)";
}

// An option given twice keeps its last value, so `--level 2 --level 5` starts at 5; --set pairs
// and --report inputs add up instead.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    bool dataGiven = false;
    // Steps `i` on to the value, so that the loop does not read it as an option next. Whatever
    // follows is taken: `--data --reset` makes `--reset` the folder. The pointer refers into
    // `args`.
    auto needs = [&](std::size_t& i, const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    auto fail = [&](const std::string& message) {
        error = message;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--help" || a == "-h") {
            // Parsing carries on, so a bad option after --help still ends in an error.
            cl.help = true;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--reset") {
            cl.session.reset = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--print-prefs") {
            cl.printPrefs = true;
        } else if (a == "--level") {
            if (!(v = needs(i, a))) return std::nullopt;
            int level = 0;
            if (!parseWhole(*v, level) || level < kMenuIndex || level > kLastLevel)
                return fail("--level wants a scene index 0.." + std::to_string(kLastLevel) + ", not \"" + *v + "\"");
            cl.session.level = level;
        } else if (a == "--seed") {
            if (!(v = needs(i, a))) return std::nullopt;
            std::uint32_t seed = 0;
            if (!parseWhole(*v, seed)) return fail("--seed wants a whole number 0..4294967295, not \"" + *v + "\"");
            cl.session.seed = seed;
        } else if (a == "--data") {
            if (!(v = needs(i, a))) return std::nullopt;
            if (v->empty()) return fail("--data wants a folder, not \"\"");
            cl.session.dataDir = *v;
            dataGiven = true;
        } else if (a == "--set") {
            if (!(v = needs(i, a))) return std::nullopt;
            // Splits at the first '=', so `a=b=c` stores `b=c` under `a`, and `a=` stores an empty
            // value. Only an empty key is refused.
            const auto eq = v->find('=');
            if (eq == std::string::npos || eq == 0) return fail("--set wants KEY=VALUE, not \"" + *v + "\"");
            cl.session.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--seconds") {
            if (!(v = needs(i, a))) return std::nullopt;
            double seconds = 0.0;
            // 0 is a value of its own: it fills the optional, so runHeadless takes it as the limit
            // instead of its default of 3600 or 60 seconds.
            if (!parseFinite(*v, seconds) || seconds < 0.0)
                return fail("--seconds wants a number of seconds, 0 or more, not \"" + *v + "\"");
            cl.seconds = seconds;
        } else if (a == "--input" || a == "--record" || a == "--events" || a == "--screenshot") {
            if (!(v = needs(i, a))) return std::nullopt;
            if (v->empty()) return fail(a + " wants a file, not \"\"");
            if (a == "--input") cl.session.inputFile = *v;
            else if (a == "--record") cl.session.recordFile = *v;
            else if (a == "--events") cl.session.eventsFile = *v;
            else cl.screenshot = *v;
        } else if (a == "--analytics-url") {
            if (!(v = needs(i, a))) return std::nullopt;
            std::string whyNot;
            if (!checkCollectorUrl(*v, whyNot)) {
                error = "--analytics-url: " + whyNot;
                return std::nullopt;
            }
            cl.session.analyticsUrl = *v;
        } else if (a == "--report") {
            if (!(v = needs(i, a))) return std::nullopt;
            // The loop below moves `i` past the inputs, or they would be parsed as options. Only a
            // leading `--` ends the list, so a name with a single dash counts as an input. With no
            // inputs the list stays empty and runFunnelReport falls back to the saves folder.
            cl.report = *v;
            // What follows up to the next option are the inputs.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.reportInputs.push_back(args[++i]);
        } else if (a == "--size") {
            if (!(v = needs(i, a))) return std::nullopt;
            // `540x960` splits at index 3 into 540 and 960. In `540x960x2` the second part is
            // `960x2`, which is not a whole number and is refused.
            const auto x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseWhole(std::string_view(*v).substr(0, x), w) ||
                !parseWhole(std::string_view(*v).substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
                h > kMaxSide)
                return fail("--size wants WxH, each " + std::to_string(kMinSide) + ".." + std::to_string(kMaxSide) +
                            " (like 540x960), not \"" + *v + "\"");
            cl.width = w;
            cl.height = h;
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    // The default folder is looked up only when --data did not set one. An absolute default leaves
    // dataDirNote empty; a relative one depends on the current folder, so the user is told.
    if (!dataGiven) {
        cl.session.dataDir = defaultDataDir();
        if (!std::filesystem::path(cl.session.dataDir).is_absolute())
            cl.dataDirNote = "neither XDG_DATA_HOME nor HOME is set, so saves go to ./" + cl.session.dataDir +
                             " in the current folder (choose another with --data DIR)";
    }
    return cl;
}

namespace {
// Opens `path` for writing without truncating it; a file that was not there is removed again.
bool canWrite(const std::string& path) {
    std::error_code ec;
    // Has to be asked before the open, which creates a missing file; asked afterwards, the probe's
    // own file would look like the user's and be left behind.
    const bool existed = std::filesystem::exists(path, ec);
    if (existed && std::filesystem::is_directory(path, ec)) return false;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return true;
}
} // namespace

// True when `a` and `b` name one file: the same file on disk, or the same path however it is spelled
// (./x, dir/../x, a link to it). Two character devices (/dev/null twice) are not one file to a writer.
bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With both files on disk the files themselves are compared, so two links to one file count as
    // the same whatever their names.
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        if (fs::is_character_file(a, ec) && fs::is_character_file(b, ec)) return false;
        return fs::equivalent(a, b, ec);
    }
    // At least one file does not exist yet, so the resolved paths are compared instead: in /tmp,
    // `./a` and `b/../a` both become `/tmp/a`.
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return !ec && left == right;
}

// Covers the script, events, recording and screenshot paths. The --report file is not looked at
// here; runFunnelReport reports a failed write itself.
bool checkFiles(const CommandLine& cl, std::string& error) {
    const std::string& input = cl.session.inputFile;
    // Before anything is opened for writing: an output over an input (or over another output) would empty
    // the user's file before a line of it is read.
    const std::pair<const char*, const std::string*> files[] = {{"--input", &cl.session.inputFile},
                                                                {"--events", &cl.session.eventsFile},
                                                                {"--record", &cl.session.recordFile},
                                                                {"--screenshot", &cl.screenshot}};
    // Starts at 1 because entry 0 is the input. Comparing each output with the entries before it
    // tests each pair once; an empty path means the option was not given.
    for (std::size_t out = 1; out < std::size(files); ++out) {
        if (files[out].second->empty()) continue;
        for (std::size_t other = 0; other < out; ++other) {
            if (files[other].second->empty() || !sameFile(*files[out].second, *files[other].second)) continue;
            error = std::string(files[out].first) + " " + *files[out].second + " is the same file as " +
                    files[other].first + " " + *files[other].second + "; give each its own file";
            return false;
        }
    }
    if (!input.empty()) {
        std::error_code ec;
        // Needs its own test, since on POSIX systems fopen can open a folder for reading and the
        // check below would pass.
        if (std::filesystem::is_directory(input, ec)) {
            error = "--input " + input + " is a folder, not a script file";
            return false;
        }
        std::FILE* f = std::fopen(input.c_str(), "rb");
        if (!f) {
            error = "--input " + input + " cannot be read";
            return false;
        }
        std::fclose(f);
    }
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--events", &cl.session.eventsFile}, {"--record", &cl.session.recordFile}, {"--screenshot", &cl.screenshot}};
    for (const auto& [option, path] : outputs) {
        if (path->empty() || canWrite(*path)) continue;
        error = std::string(option) + " " + *path + " cannot be written";
        return false;
    }
    return true;
}

} // namespace md
