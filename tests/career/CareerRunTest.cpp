// A career across two runs of the game on the real saves file: the first run wins a level and ends the
// way a killed process does (no destructors, no clean close); the second run finds what it stored.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "app/run/Session.h"
#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "career/PrefKeys.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelShell.h"
#include "../platform/prefs/ScratchFolder.h"
#include "support/RunGame.h"

namespace md {
namespace {

// A mini-game that wins by itself shortly after its start, following the contract.
class WinningGame : public Cloneable<WinningGame, Behaviour> {
public:
    LoadVal* loadVal = nullptr;
    void start() override {
        startLevel(engine(), levelrows::dialogController);
        startRoutine(play());
    }

private:
    Routine play() {
        co_await wait(0.3f);
        endLevel(engine(), true);
        co_await wait(0.2f);
        handOver(*loadVal, true);
    }
};

SceneTable careerScenes() {
    SceneTable scenes;
    scenes.add(0, "Menu", [](Engine&) {});
    for (int index : {1, 2})
        scenes.add(index, "Level" + std::to_string(index), [](Engine& e) {
            LevelShell shell = buildLevelShell(e);
            e.spawn("game").add<WinningGame>().loadVal = shell.loadVal;
        });
    return scenes;
}

SessionOptions run(const std::string& dataDir, int level) {
    SessionOptions o;
    o.dataDir = dataDir;
    o.level = level;
    o.quietLog = true;
    return o;
}

TEST(CareerRunTest, AWonLevelIsKeptAcrossAProcessThatJustStops) {
    test::ScratchFolder folder;
    const pid_t parent = getpid();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::tieToTest(parent);
        // First run, fresh store: level 1 is won at 0.5 s, paid at 3 s; the next control is pressed.
        Session* s = new Session(run(folder.path(), 1), careerScenes());
        s->script().add(ScriptStep{3.5, "press-button", {"nextGO"}});
        s->start();
        s->runUntil(4.0);
        const bool ok = s->engine().sceneIndex() == 2;
        _exit(ok ? 0 : 3);
    }
    const int status = test::waitOrKill(child, test::kGameDeadlineSeconds);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run did not reach level 2";

    // Second run: the menu reads what the first run stored.
    Session again(run(folder.path(), 0), careerScenes());
    again.start();
    EXPECT_EQ(again.prefs().getInt(keys::Money), 250);
    EXPECT_EQ(again.prefs().getInt(keys::League), 1);
    EXPECT_EQ(again.prefs().getInt(keys::Level), 2);
}

} // namespace
} // namespace md
