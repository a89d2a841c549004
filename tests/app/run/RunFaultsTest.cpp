// Runs of the real game that used to lose the user's work, read without end, die by a signal, accept a
// malformed option or deliver nothing, one case per fault, all of one shape: files and a collector
// prepared in a scratch folder, the command line, and what must come of it (the exit status, a line it
// prints, and what must hold afterwards).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/prefs/ScratchFolder.h"
#include "support/RunGame.h"
#include "support/TestCollector.h"

namespace md {
namespace {

struct Scratch {
    test::ScratchFolder folder;
    std::unique_ptr<test::TestCollector> collector;
    std::string path(const std::string& name) const { return folder / name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        test::writeBytes(path(name), bytes);
        return path(name);
    }
    std::string data() const { return " --data " + path("data"); }
};

constexpr const char* kScript = "0.5 tap 0.5 0.5\n1.0 tap 0.2 0.8\n";

struct RunFault {
    std::string name;
    /// Prepares the folder and returns the command line (after the game's name).
    std::function<std::string(Scratch&)> args;
    int status;          ///< the exit status it must end with
    std::string says;    ///< a line (or part of one) it must print
    std::function<void(Scratch&, const std::string& out)> after = {};
    std::string env = {}; ///< before the game: variables or a wrapper such as prlimit
};
void PrintTo(const RunFault& c, std::ostream* os) { *os << c.name; }

class RunFaults : public ::testing::TestWithParam<RunFault> {};

TEST_P(RunFaults, EndsAsItMustAndSaysWhy) {
    const RunFault& c = GetParam();
    Scratch scratch;
    const std::string args = c.args(scratch);
    int status = -1;
    const std::string out = test::runGame(args, status, c.env);
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in:\n" << out;
    if (c.after) c.after(scratch, out);
}

void scriptKept(Scratch& s, const std::string&) { EXPECT_EQ(test::readBytes(s.path("script.txt")), kScript); }

std::vector<RunFault> runFaults() {
    return {
        // An output that is an input, or another output, is refused before anything is opened for writing.
        {"RecordOverTheInput",
         [](Scratch& s) {
             const std::string script = s.write("script.txt", kScript);
             return "--headless --seconds 2 --input " + script + " --record " + script + s.data();
         },
         2, "--record", scriptKept},
        {"EventsOverTheInputSpelledAnotherWay",
         [](Scratch& s) {
             const std::string script = s.write("script.txt", kScript);
             return "--headless --seconds 2 --input " + script + " --events " + s.path(".") + "/./script.txt" + s.data();
         },
         2, "is the same file as --input", scriptKept},
        {"EventsAndRecordOneFile",
         [](Scratch& s) {
             s.write("script.txt", kScript);
             return "--headless --seconds 2 --events " + s.path("script.txt") + " --record " + s.path("script.txt") +
                    s.data();
         },
         2, "--record " , scriptKept},
        // Input has limits, each named when it is passed.
        {"InputWithoutEnd", [](Scratch& s) { return "--headless --seconds 1 --input /dev/zero" + s.data(); }, 2,
         "limit of 32 MiB"},
        {"ALineWithoutEnd",
         [](Scratch& s) {
             return "--headless --seconds 1 --input " + s.write("long.txt", "0.5 tap " + std::string(10000, '1') + "\n") +
                    s.data();
         },
         2, "line 1: longer than the limit of 4096 bytes"},
        // A failed write of an output file is an error.
        {"EventsToAFullDisk", [](Scratch& s) { return "--headless --level 1 --seconds 1 --events /dev/full" + s.data(); },
         1, "cannot write --events /dev/full (No space left on device)"},
        // A file that can grow no further is a full disk, not a signal: the run plays on, saves off.
        {"SavesPastTheFileSizeLimit",
         [](Scratch& s) { return "--headless --autoplay --reset --seconds 300" + s.data(); }, 0,
         "saves are off: could not write",
         [](Scratch&, const std::string& out) { EXPECT_NE(out.find("11 of 11 levels won"), std::string::npos) << out; },
         "prlimit --fsize=36000"},
        // Option checks say what is wrong.
        {"DragOfNoTime",
         [](Scratch& s) {
             return "--headless --seconds 1 --input " + s.write("drag.txt", "0.5 drag-object a b 0.0\n") + s.data();
         },
         2, "line 1: drag seconds \"0.0\" must be more than 0"},
        {"CoordinatesAtTheEdgesAreTaken",
         [](Scratch& s) {
             return "--headless --seconds 2 --input " + s.write("edges.txt", "0.5 tap 1 1\n0.8 tap 0 1\n1.0 down 1 0\n1.1 up\n") +
                    s.data();
         },
         0, ""},
        {"CollectorWithAnUnclosedBracket", [](Scratch&) { return std::string("--headless --analytics-url 'http://[::1/'"); },
         2, "never closes"},
        {"NoHomeToSaveIn", [](Scratch&) { return std::string("--help"); }, 0,
         "saves go to ./matchday-data in the current folder", {}, "-u HOME -u XDG_DATA_HOME"},
        {"StoredBytesThatAreNotUtf8",
         [](Scratch& s) { return "--headless --seconds 0 --set 'Name=a\xff" "b' --print-prefs" + s.data(); }, 0,
         "\"Name\":\"a\\ufffdb\"",
         [](Scratch&, const std::string& out) { EXPECT_EQ(out.find('\xff'), std::string::npos) << "a raw byte"; }},
        // A headless run is over in milliseconds; what it queued still goes before it exits.
        {"HeadlessRunsDeliver",
         [](Scratch& s) {
             s.collector = std::make_unique<test::TestCollector>();
             return "--headless --level 1 --seconds 1 --analytics-url " + s.collector->url() + s.data();
         },
         0, "analytics: sending events to http://127.0.0.1",
         [](Scratch& s, const std::string&) {
             const auto events = test::deduplicated(s.collector->lines());
             ASSERT_FALSE(events.empty()) << "nothing was delivered";
             EXPECT_EQ(events.front().name, "GoalkeeperBlock");
             EXPECT_EQ(events.front().status, "start");
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Faults, RunFaults, ::testing::ValuesIn(runFaults()),
                         [](const ::testing::TestParamInfo<RunFault>& info) { return info.param.name; });

} // namespace
} // namespace md
