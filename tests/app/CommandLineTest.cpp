/*
 * Checks the input-script and option parsers by direct calls, then runs the game once with a bad
 * script file. The parsers report problems through an argument the caller passes in, so the tests
 * look at the messages as well as the result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/CommandLine.h"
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
    EXPECT_EQ(errors[0].rfind("line 3:", 0), 0u);
    EXPECT_EQ(errors[1].rfind("line 4:", 0), 0u);
    EXPECT_EQ(errors[2].rfind("line 5:", 0), 0u);
}

TEST(MatchdayBinary, RefusesAMalformedInputFileNamingTheLine) {
    const std::string path = ::testing::TempDir() + "bad_input.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game reads it.
    std::ofstream(path) << "0.5 tap 0.5 0.5\n1.0 jump 3\n";
    int status = 0;
    const std::string out = test::runGame("--headless --data " + ::testing::TempDir() + "md_bad --input " + path, status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
}

TEST(CommandLine, ReadsOptionsAndRejectsBadOnes) {
    std::string error;
    auto cl = parseCommandLine({"--level", "4", "--set", "Money=500", "--set", "Clothesmat=01", "--headless",
                                "--seconds", "2.5", "--data", "/tmp/x"},
                               error);
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->session.level, 4);
    EXPECT_TRUE(cl->headless);
    EXPECT_DOUBLE_EQ(*cl->seconds, 2.5);
    ASSERT_EQ(cl->session.sets.size(), 2u);
    // Values stay text: as a number, 01 would lose its zero.
    EXPECT_EQ(cl->session.sets[1].second, "01");
    for (std::vector<std::string> bad : {std::vector<std::string>{"--level"}, {"--level", "x"}, {"--set", "=3"},
                                         {"--seconds", "-1"}, {"--fly"}}) {
        SCOPED_TRACE(bad[0]);
        EXPECT_FALSE(parseCommandLine(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace md
