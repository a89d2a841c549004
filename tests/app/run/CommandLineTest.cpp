/*
 * Checks the parsing of command lines and input scripts at two levels: by calling parseCommandLine
 * and parseScript directly, and by running the whole game through test::runGame and reading its
 * exit status and output. The two parsers report differently: parseCommandLine yields a result
 * that tests false plus one message, while parseScript returns the steps it could read and adds an
 * entry per bad line to a list. Malformed inputs sit in tables that feed the parameterized tests,
 * so covering another one means adding a row. Tests that touch the disk put the process id in
 * their paths, which keeps concurrent runs apart.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run/CommandLine.h"
#include "platform/input/ScriptedInput.h"
#include "support/RunGame.h"

namespace md {
namespace {

TEST(ScriptParsing, BadLinesAreNamedByNumber) {
    std::vector<std::string> errors;
    auto steps = parseScript("0.5 tap 0.5 0.5\n# a comment\n1.0 tap 0.5\n2.0 wave\nsoon up\n3.0 drag-object a b 0.5\n", &errors);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].verb, "drag-object");
    ASSERT_EQ(errors.size(), 3u);
    // rfind with position 0 can match only at the very start, so a result of 0 means the message
    // begins with this prefix.
    EXPECT_EQ(errors[0].rfind("line 3:", 0), 0u);
    EXPECT_EQ(errors[1].rfind("line 4:", 0), 0u);
    EXPECT_EQ(errors[2].rfind("line 5:", 0), 0u);
}

TEST(MatchdayBinary, RefusesAMalformedInputFileNamingTheLine) {
    const std::string path = ::testing::TempDir() + "bad_input_" + std::to_string(::getpid()) + ".txt";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the game opens it.
    std::ofstream(path) << "0.5 tap 0.5 0.5\n1.0 jump 3\n";
    int status = 0;
    const std::string out = test::runGame("--headless --data " + ::testing::TempDir() + "md_bad_" + std::to_string(::getpid()) + " --input " + path, status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
}

TEST(CommandLine, ReadsOptionsAndRejectsBadOnes) {
    std::string error;
    auto cl = parseCommandLine({"--level", "4", "--set", "Money=500", "--set", "Clothesmat=01", "--headless",
                                "--seconds", "2.5", "--data", "/tmp/x"},
                               error);
    // Fatal on failure, because the lines below dereference the result.
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->session.level, 4);
    EXPECT_TRUE(cl->headless);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    ASSERT_EQ(cl->session.sets.size(), 2u);
    // The value stays text: read as a number, "01" would lose its leading zero. Repeated --set
    // options add up in the order given.
    EXPECT_EQ(cl->session.sets[1].second, "01");
}

// A malformed command line: parsing fails with a message that names the option.
struct BadOptions {
    // Becomes part of the test's name, so it must be unique in the table and use only characters
    // GoogleTest accepts there.
    const char* name;
    std::vector<std::string> args;
    const char* named; // what the message must name
};

class MalformedOptions : public ::testing::TestWithParam<BadOptions> {};

TEST_P(MalformedOptions, AreRefusedNamingTheOption) {
    const BadOptions& c = GetParam();
    std::string error;
    EXPECT_FALSE(parseCommandLine(c.args, error));
    // Looks for the option's name only, which leaves the rest of the message free to change.
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
}

// Several rows catch a particular shortcut. 4294967297 is 2^32 + 1 and would wrap to level 1 if
// cut to 32 bits, and seed 4294967296 would wrap to 0. "4x" and "1.0" start with a valid integer,
// so the whole argument has to be consumed. 12 is one past the highest level accepted by the range
// test below.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedOptions,
    ::testing::Values(BadOptions{"LevelWithoutValue", {"--level"}, "--level"},
                      BadOptions{"LevelNotANumber", {"--level", "x"}, "--level"},
                      BadOptions{"LevelPastTheLast", {"--level", "12"}, "--level"},
                      BadOptions{"LevelNegative", {"--level", "-1"}, "--level"},
                      BadOptions{"LevelTooBigForInt", {"--level", "4294967297"}, "--level"},
                      BadOptions{"LevelWithJunk", {"--level", "4x"}, "--level"},
                      BadOptions{"LevelWithBlank", {"--level", " 4"}, "--level"},
                      BadOptions{"LevelAsFraction", {"--level", "1.0"}, "--level"},
                      BadOptions{"SeedNegative", {"--seed", "-1"}, "--seed"},
                      BadOptions{"SeedTooBig", {"--seed", "4294967296"}, "--seed"},
                      BadOptions{"SeedWithJunk", {"--seed", "7abc"}, "--seed"},
                      BadOptions{"SecondsNegative", {"--seconds", "-1"}, "--seconds"},
                      BadOptions{"SecondsNaN", {"--seconds", "nan"}, "--seconds"},
                      BadOptions{"SecondsInfinite", {"--seconds", "inf"}, "--seconds"},
                      BadOptions{"SecondsOverflowing", {"--seconds", "1e999"}, "--seconds"},
                      BadOptions{"SecondsEmpty", {"--seconds", ""}, "--seconds"},
                      BadOptions{"SecondsWithUnit", {"--seconds", "5s"}, "--seconds"},
                      BadOptions{"SecondsHex", {"--seconds", "0x10"}, "--seconds"},
                      BadOptions{"SizeWithJunk", {"--size", "540x960junk"}, "--size"},
                      BadOptions{"SizeOneSide", {"--size", "540"}, "--size"},
                      BadOptions{"SizeTooSmall", {"--size", "10x10"}, "--size"},
                      BadOptions{"SizeTooBigForInt", {"--size", "540x4294967297"}, "--size"},
                      BadOptions{"SizeNegative", {"--size", "-540x960"}, "--size"},
                      BadOptions{"SetWithoutKey", {"--set", "=3"}, "--set"},
                      BadOptions{"SetWithoutEquals", {"--set", "Money"}, "--set"},
                      BadOptions{"InputEmpty", {"--input", ""}, "--input"},
                      BadOptions{"EventsWithoutValue", {"--headless", "--events"}, "--events"},
                      BadOptions{"UnknownOption", {"--fly"}, "--fly"}),
    [](const ::testing::TestParamInfo<BadOptions>& info) { return std::string(info.param.name); });

TEST(CommandLine, TakesNumbersAtTheEdgesOfTheirRanges) {
    std::string error;
    auto cl = parseCommandLine({"--level", "11", "--seed", "4294967295", "--seconds", "0", "--size", "64x16384"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->session.level, 11);
    EXPECT_EQ(*cl->session.seed, 4294967295u);
    EXPECT_DOUBLE_EQ(*cl->seconds, 0.0);
    EXPECT_EQ(cl->width, 64);
    EXPECT_EQ(cl->height, 16384);
    // The other end of the level range, and seconds in exponent form; only acceptance is checked
    // here.
    ASSERT_TRUE(parseCommandLine({"--level", "0", "--seconds", "1e2"}, error)) << error;
}

// A malformed input-file line: refused with the line's number and what is wrong with it.
struct BadLine {
    const char* name;
    // Holds no newline; the test adds it when placing the line in its script.
    const char* line;
    const char* named;
};

class MalformedScriptLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedScriptLines, AreRefusedNamingTheLine) {
    const BadLine& c = GetParam();
    std::vector<std::string> errors;
    // The bad line is the second; the good lines around it are kept.
    const auto steps = parseScript(std::string("0.5 tap 0.5 0.5\n") + c.line + "\n2.0 up\n", &errors);
    // One bad line must give exactly one error, not a chain of follow-up complaints.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
    EXPECT_EQ(steps.size(), 2u);
}

// Each coordinate row has a single bad value, so the message must pick out the right axis. NaN
// needs its own rows because every ordered comparison with it is false, so a check for "below 0 or
// above 1" would let it through. A drag of 0 seconds is refused, although --seconds 0 is accepted
// on the command line.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScriptLines,
    ::testing::Values(BadLine{"NoTime", "soon up", "time"}, BadLine{"NegativeTime", "-1 up", "time"},
                      BadLine{"NaNTime", "nan up", "time"}, BadLine{"InfiniteTime", "inf up", "time"},
                      BadLine{"TimeWithJunk", "1.5s up", "time"}, BadLine{"TimeOnly", "1.0", "verb"},
                      BadLine{"UnknownVerb", "1.0 jump 3", "jump"}, BadLine{"TooFewArguments", "1.0 tap 0.5", "tap"},
                      BadLine{"TooManyArguments", "1.0 up now", "up"}, BadLine{"XAboveOne", "1.0 tap 1.5 0.5", "x"},
                      BadLine{"YNegative", "1.0 down 0.5 -0.1", "y"}, BadLine{"XNaN", "1.0 move nan 0.5", "x"},
                      BadLine{"YInfinite", "1.0 tap 0.5 inf", "y"}, BadLine{"XWithJunk", "1.0 tap 0.5x 0.5", "x"},
                      BadLine{"DragSecondsZero", "1.0 drag-object a b 0", "drag seconds"},
                      BadLine{"DragSecondsNegative", "1.0 drag-object a b -2", "drag seconds"},
                      BadLine{"DragSecondsNaN", "1.0 drag-object a b nan", "drag seconds"},
                      BadLine{"DragSecondsInfinite", "1.0 drag-object a b inf", "drag seconds"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// The game itself: a bad file named on the command line ends it with status 2 before anything runs.
TEST(MatchdayBinary, RefusesFilesItCannotUseBeforeTheRunStarts) {
    const std::string dir = ::testing::TempDir() + "md_files_" + std::to_string(::getpid()) + "/";
    // Needed so that ran.jsonl has a usable folder; otherwise that path could be refused instead
    // of the one each case is about.
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::string args;
        const char* named;
    };
    const Case cases[] = {
        {"input is a folder", "--input " + dir, "--input"},
        {"input is missing", "--input " + dir + "missing.txt", "--input"},
        {"events in a missing folder", "--events " + dir + "no/such/events.jsonl", "--events"},
        {"events is a folder", "--events " + dir, "--events"},
        {"record in a missing folder", "--record " + dir + "no/such/input.txt", "--record"},
        {"screenshot in a missing folder", "--screenshot " + dir + "no/such/shot.png", "--screenshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = 0;
        // The case's own arguments come last, so the two --events cases give that option twice,
        // first with a usable path and then with the bad one.
        const std::string out = test::runGame("--headless --seconds 1 --data " + dir + "data --events " + dir +
                                                  "ran.jsonl " + c.args,
                                              status);
        EXPECT_EQ(status, 2);
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        EXPECT_EQ(out.find("league"), std::string::npos) << "nothing ran: " << out;
    }
    // Must precede the cleanup, which would make it pass trivially. The checks in the loop are
    // non-fatal, so a failing case still lets the folder be removed.
    EXPECT_FALSE(std::filesystem::exists(dir + "ran.jsonl")) << "a refused run leaves no file behind";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace md
