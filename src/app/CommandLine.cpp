/*
 * Turns the argument list into a CommandLine, in one pass from left to right through a chain of
 * name comparisons. Switches set a flag, while options with a value fetch it through a shared
 * helper that moves the loop index on. The first bad argument fills the caller's error text and
 * ends the parse with no result. Nothing is run or opened by the parser itself: it records what
 * was asked, partly in the nested session settings, and fills in the default data folder last.
 */
#include "app/CommandLine.h"

#include <cstdlib>

#include "platform/prefs/Saves.h"
#include "platform/services/Uploader.h"

namespace md {

// Returned as one raw string, so line breaks and column spacing appear exactly as typed. A new
// option needs a line here as well as a branch in parseCommandLine.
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

// Every element is read as an option from index 0 on, so the caller has to leave out the program
// name. When an option with a single value is repeated, the last one wins.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    bool dataGiven = false;
    // Takes the index by reference and steps it onto the value, so the loop's own increment then
    // passes it. The value is taken as it stands, even with a leading dash: "--seed -1" works.
    auto needs = [&](std::size_t& i, const std::string& name) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    // The whole string has to be used up: "12x" stops at the x and is refused. The empty string
    // needs its own test, because there strtol stops at the terminator just as it does after a
    // good number.
    auto toInt = [&](const std::string& s, const std::string& name, long& out) {
        char* end = nullptr;
        out = std::strtol(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0') {
            error = name + " wants a whole number, not \"" + s + "\"";
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        long n = 0;
        if (a == "--help" || a == "-h") {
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
            // The short circuit keeps a null v from being dereferenced; whichever helper fails has
            // already set the error.
            if (!(v = needs(i, a)) || !toInt(*v, a, n)) return std::nullopt;
            cl.session.level = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!(v = needs(i, a)) || !toInt(*v, a, n)) return std::nullopt;
            // A negative seed wraps modulo 2^32, so -1 becomes 4294967295.
            cl.session.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--data") {
            if (!(v = needs(i, a))) return std::nullopt;
            cl.session.dataDir = *v;
            dataGiven = true;
        } else if (a == "--set") {
            if (!(v = needs(i, a))) return std::nullopt;
            // Splits at the first '=', so "a=b=c" stores "b=c" under a, and "a=" stores an empty
            // value. "=b" has no key and is refused.
            const auto eq = v->find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set wants KEY=VALUE, not \"" + *v + "\"";
                return std::nullopt;
            }
            cl.session.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--seconds") {
            if (!(v = needs(i, a))) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            if (*end != '\0' || s < 0) {
                error = "--seconds wants a number of seconds, not \"" + *v + "\"";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--input") {
            if (!(v = needs(i, a))) return std::nullopt;
            cl.session.inputFile = *v;
        } else if (a == "--record") {
            if (!(v = needs(i, a))) return std::nullopt;
            cl.session.recordFile = *v;
        } else if (a == "--events") {
            if (!(v = needs(i, a))) return std::nullopt;
            cl.session.eventsFile = *v;
        } else if (a == "--screenshot") {
            if (!(v = needs(i, a))) return std::nullopt;
            cl.screenshot = *v;
        } else if (a == "--analytics-url") {
            if (!(v = needs(i, a))) return std::nullopt;
            std::string whyNot;
            if (!checkCollectorUrl(*v, whyNot)) {
                error = "--analytics-url: " + whyNot;
                return std::nullopt;
            }
            cl.session.analyticsUrl = *v;
        } else if (a == "--report") {
            // "--report out.svg a b --reset" writes to out.svg with inputs a and b, then carries
            // on at --reset.
            if (!(v = needs(i, a))) return std::nullopt;
            cl.report = *v;
            // What follows up to the next option are the inputs.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.reportInputs.push_back(args[++i]);
        } else if (a == "--size") {
            if (!(v = needs(i, a))) return std::nullopt;
            int w = 0, h = 0;
            if (std::sscanf(v->c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                error = "--size wants WxH, like 540x960";
                return std::nullopt;
            }
            cl.width = w;
            cl.height = h;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return std::nullopt;
        }
    }
    // Waits until the loop is over, since --data may stand anywhere among the arguments.
    if (!dataGiven) cl.session.dataDir = defaultDataDir();
    return cl;
}

} // namespace md
