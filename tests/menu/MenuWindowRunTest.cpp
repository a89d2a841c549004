// The menu played through the real game binary in a window (SDL's offscreen driver, no X server): a
// fresh store, a country, the confirmation and the play button, all by scripted taps on the buttons.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "career/LevelSequence.h"
#include "scenes/Scenes.h"
#include "../platform/prefs/ScratchFolder.h"
#include "support/RunGame.h"

namespace md {
namespace {

std::string runGame(const std::string& args, int& status) {
    return test::runGame(args, status, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MenuWindowRunTest, AFreshPlayerPicksACountryConfirmsAndEntersTheFirstLevel) {
    test::ScratchFolder folder;
    std::ofstream(folder / "plan.txt") << "0.4 press-button countryRct[1]\n"
                                          "0.8 press-button DoneBtn\n"
                                          "1.2 press-button playOB\n";
    int status = 0;
    const std::string out = runGame("--data " + folder.path() + " --reset --seconds 2 --input " + (folder / "plan.txt") +
                                        " --events " + (folder / "events.jsonl") + " --print-prefs",
                                    status);
    if (status == 2 && out.find("window") != std::string::npos) GTEST_SKIP() << "no window here: " << out;
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("no object"), std::string::npos) << out;

    // The stored choice, as the last line of the output.
    const std::string prefs = out.substr(out.rfind('{'));
    EXPECT_NE(prefs.find("\"Country\":1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"Cselect\":1"), std::string::npos) << prefs;

    const std::string events = readAll(folder / "events.jsonl");
    EXPECT_NE(events.find("\"type\":\"scene\",\"index\":0"), std::string::npos) << events;
    const int first = builtLevelFrom(gameScenes(), kFirstLevel);
    if (first < 0) {
        // No level is built yet: the menu asked for level 1 and stays.
        EXPECT_NE(prefs.find("\"Level\":1"), std::string::npos) << prefs;
        return;
    }
    EXPECT_NE(events.find("\"type\":\"scene\",\"index\":" + std::to_string(first) + ","), std::string::npos) << events;
}

} // namespace
} // namespace md
