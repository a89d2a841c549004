/*
 * Runs the Autoplay bot over small made-up levels in a real Session and checks its result lines,
 * its exit status and the money earned. Each level has a winning and a losing button, and an
 * optional AutoplayPlan says which one to press. The bot acts before each tick, the pressed button
 * ends the level and hands the result over, and the bot then goes on to the next level until it is
 * done.
 */
#include "app/run/Autoplay.h"

#include <gtest/gtest.h>

#include "career/AutoplayPlan.h"
#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "career/PrefKeys.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelShell.h"

namespace md {
namespace {

enum class Plan { Win, Lose, None };

// A level on the real shell whose mini-game is two buttons: one wins, one loses.
void buttonLevel(Engine& e, Plan plan) {
    LevelShell shell = buildLevelShell(e);
    LoadVal* loadVal = shell.loadVal;
    GameObject& canvas = e.spawn("gameCanvas");
    canvas.add<RectTransform>(RectTransform::fill());
    canvas.add<Canvas>();
    // Both buttons exist under every plan, so a level without a plan could still be played; only
    // the AutoplayPlan object is absent.
    for (bool result : {true, false}) {
        GameObject& b = e.spawn(result ? "winButton" : "loseButton", &canvas);
        b.add<RectTransform>(RectTransform::at({0.5f, result ? 0.7f : 0.3f}, {0.0f, 0.0f}, {300.0f, 200.0f}));
        b.add<Button>().onClick = [&e, loadVal, result] {
            endLevel(e, result);
            handOver(*loadVal, result);
        };
    }
    if (plan == Plan::Win) e.spawn("autoplay").add<AutoplayPlan>().script = "0.5 press-button winButton\n";
    // The losing plan is built by a function and the winning one is fixed text, so both ways of
    // giving a plan are used.
    if (plan == Plan::Lose) e.spawn("autoplay").add<AutoplayPlan>().make = [](Engine&) {
        return std::string("0.5 press-button loseButton\n");
    };
}

struct BotRun {
    std::vector<std::string> results;
    int status = 0;
    int money = 0;
    double seconds = 0.0;
};

BotRun runBot(std::vector<std::pair<int, Plan>> levels) {
    SceneTable scenes;
    scenes.add(0, "Menu", [](Engine&) {});
    for (auto [index, plan] : levels)
        scenes.add(index, "Level" + std::to_string(index), [plan](Engine& e) { buttonLevel(e, plan); });
    SessionOptions o;
    o.quietLog = true;
    Session session(o, std::move(scenes));
    session.start();
    Autoplay bot(session);
    // The limit is in session time and only stops a stuck bot, which then fails the check after
    // the loop. Asking done() between beforeTick and tick avoids one more tick after the end.
    while (session.realTime() < 120.0) {
        bot.beforeTick();
        if (bot.done()) break;
        session.tick();
    }
    EXPECT_TRUE(bot.done());
    return {bot.results(), bot.exitStatus(), session.prefs().getInt(keys::Money), session.realTime()};
}

TEST(AutoplayTest, PlaysEveryBuiltLevelOnceInOrderAndPrintsEachResult) {
    // The gaps between 1, 4 and 9 show that the bot goes by the levels in the scene table and does
    // not count up by one.
    const BotRun run = runBot({{1, Plan::Win}, {4, Plan::Win}, {9, Plan::Win}});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.results.size(), 4u);
    // Compares only the start of the line, so text may follow the result; the closing summary must
    // match in full.
    EXPECT_EQ(run.results[0].rfind("autoplay: level 1 Level1 won", 0), 0u) << run.results[0];
    EXPECT_EQ(run.results[1].rfind("autoplay: level 4 Level4 won", 0), 0u) << run.results[1];
    EXPECT_EQ(run.results[2].rfind("autoplay: level 9 Level9 won", 0), 0u) << run.results[2];
    EXPECT_EQ(run.results[3], "autoplay: 3 of 3 levels won");
    EXPECT_EQ(run.money, 750); // each reward was paid before the bot moved on
}

TEST(AutoplayTest, ALossOrAMissingPlanMovesOnAndFailsTheRun) {
    const BotRun run = runBot({{2, Plan::Lose}, {3, Plan::None}, {5, Plan::Win}});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.results.size(), 4u);
    EXPECT_EQ(run.results[0].rfind("autoplay: level 2 Level2 lost", 0), 0u) << run.results[0];
    EXPECT_EQ(run.results[1], "autoplay: level 3 Level3 has no plan; skipped");
    EXPECT_EQ(run.results[2].rfind("autoplay: level 5 Level5 won", 0), 0u) << run.results[2];
    EXPECT_EQ(run.results[3], "autoplay: 1 of 3 levels won");
    // Only level 5 pays its 250; the lost level and the skipped one add nothing, though both count
    // in the total of 3.
    EXPECT_EQ(run.money, 250);
}

} // namespace
} // namespace md
