// The passing level played end to end through the session with real pointer input on the built scene:
// the winning plan passes in the slow motion and scores, the losing plans let the tackle land, with the
// progression events, the tutorial key and the hand-over at the level's times at normal speed.
#include "scenes/PassingScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/LevelPlans.h"
#include "scenes/PassingRun.h"

namespace md {
namespace {

using test::PassingRun;

constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
    int tutorialKeyAfter; ///< "Passing" once the result is in
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(5);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"SwipeInTheSlowMotion", plans->win, true, 1},
        {"NoSwipe", plans->lose[0], false, 0},
        {"SwipeDuringTheRunUp", plans->lose[1], false, 0},
        // Released after the last moment that wins, before the tackle: the pass was begun, so the
        // tutorial counts as played.
        {"SwipeTooLate", plans->lose[2], false, 1},
    };
}

class PassingPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PassingPlanTest, EndsOnceWithTheHandOverOnTime) {
    const PlanCase& c = GetParam();
    PassingRun run(c.plan);
    run.runUntil(0.5);
    EXPECT_TRUE(run.object("tutoOB").activeSelf()) << "a first play shows the hint";

    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
    EXPECT_FLOAT_EQ(run.scaleAtResult, 1.0f);
    EXPECT_EQ(run.session.script().problems(), std::vector<std::string>{});

    // The runs end 4 s after the scene start.
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    ASSERT_TRUE(run.stopAt.has_value());
    EXPECT_NEAR(*run.stopAt - run.progressions[0].at, 4.0, 1.5 * kTick);
    const test::Stamp& end = run.progressions[1];
    if (c.won) {
        // Complete 2.7 s and the hand-over 3.7 s after the pass, which came before the deadline.
        ASSERT_TRUE(run.passAt.has_value());
        EXPECT_LT(*run.passAt - *run.stopAt, PassingController::kDeadlineSeconds);
        EXPECT_EQ(end.what, "complete");
        EXPECT_NEAR(end.at - *run.passAt, 2.7, 1.5 * kTick);
        EXPECT_NEAR(run.resultAt - *run.passAt, 3.7, 1.5 * kTick);
        EXPECT_FALSE(run.object("tutoOB").activeSelf());
    } else {
        // Fail at the deadline, 0.4 s after the stop (10 s of real time), the hand-over 3 s later.
        EXPECT_FALSE(run.passAt.has_value());
        EXPECT_EQ(end.what, "fail");
        EXPECT_NEAR(end.at - *run.stopAt, 0.4, 0.002);
        EXPECT_NEAR(run.resultAt - end.at, 3.0, 1.5 * kTick);
    }
    EXPECT_EQ(run.prefs().getInt("Passing"), c.tutorialKeyAfter);
    EXPECT_EQ(run.prefs().getInt("again"), 1);

    // LoadVal took the result: on a win the next level and the reward once it is counted up.
    run.runPastCountUp();
    EXPECT_EQ(run.prefs().getInt("Level"), c.won ? 6 : 5);
    EXPECT_EQ(run.prefs().getInt("league"), c.won ? 1 : 0);
    EXPECT_EQ(run.prefs().getInt("Money"), c.won ? 250 : 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, PassingPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PassingScene, PlansAreRegisteredForBuildIndexFive) {
    const LevelPlans* plans = levelPlans(5);
    ASSERT_NE(plans, nullptr);
    EXPECT_FALSE(plans->win.empty());
    EXPECT_EQ(plans->lose.size(), 3u);
    // The bot reads the plan back from its text form.
    EXPECT_EQ(parseScript(scriptText(plans->win)).size(), plans->win.size());
}

TEST(PassingScene, HintFollowsTheTutorialKey) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "tutorial played" : "first play");
        PassingRun run({}, {tutorialDone, 0});
        run.runUntil(0.5);
        EXPECT_EQ(run.object("tutoOB").activeSelf(), !tutorialDone);
        EXPECT_EQ(run.controller->tutorial(), !tutorialDone);
        EXPECT_EQ(run.progressions.size(), 1u);
    }
}

// On a replay (no hint) the stop still says what to do: the SWIPE! cue is up, within a tick, exactly
// while the slow motion waits for the swipe; a stop that nobody answers loses its cue with the tackle.
TEST(PassingScene, TheSwipeCueShowsAtTheStopOfEveryPlayUntilTheSwipe) {
    for (const bool swiped : {true, false}) {
        SCOPED_TRACE(swiped ? "swiped" : "tackled");
        PassingRun run(swiped ? levelPlans(5)->win : std::vector<ScriptStep>{}, {true, 0});
        GameObject& cue = run.object("swipeCue");
        bool wasOpen = false, opened = false;
        while (!run.result && run.session.realTime() < 30.0) {
            run.tick();
            const bool open = run.controller->swipeOpen() && run.engine().timeScale() < 1.0f;
            opened = opened || open;
            if (open == wasOpen) {
                EXPECT_EQ(cue.activeSelf(), open) << run.session.realTime();
            }
            wasOpen = open;
        }
        EXPECT_TRUE(opened);
        EXPECT_FALSE(cue.activeSelf());
        EXPECT_FALSE(run.object("tutoOB").activeSelf());
        ASSERT_TRUE(run.result.has_value());
        EXPECT_EQ(*run.result, swiped);
    }
}

} // namespace
} // namespace md
