// The passing level played end to end through the session with real pointer input on the built scene:
// the winning plan passes in the slow motion and scores, the losing plans let the tackle land, with the
// progression events, the tutorial key and the hand-over at the level's times at normal speed.
#include "scenes/PassingScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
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
// while the slow motion waits for a swipe that can still win; a stop that nobody answers loses its cue
// before the tackle lands, when a release could no longer pass in time.
TEST(PassingScene, TheSwipeCueShowsAtTheStopOfEveryPlayWhileASwipeCanWin) {
    for (const bool swiped : {true, false}) {
        SCOPED_TRACE(swiped ? "swiped" : "tackled");
        PassingRun run(swiped ? levelPlans(5)->win : std::vector<ScriptStep>{}, {true, 0});
        GameObject& cue = run.object("swipeCue");
        bool wasOpen = false, opened = false;
        while (!run.result && run.session.realTime() < 30.0) {
            run.tick();
            const double sinceStop = run.stopAt ? run.now() - *run.stopAt : -1.0;
            const bool winnable = sinceStop >= 0.0 &&
                                  sinceStop + PassingController::kPassAfterSeconds < PassingController::kDeadlineSeconds;
            const bool open = run.controller->swipeOpen() && run.engine().timeScale() < 1.0f && winnable;
            // (the last frames a release can win are the next test's)
            const double toLastWin = PassingController::kDeadlineSeconds - PassingController::kPassAfterSeconds - sinceStop;
            const bool nearLastWin = std::fabs(toLastWin) < 3.0 * run.engine().deltaTime();
            opened = opened || open;
            if (open == wasOpen && !nearLastWin) {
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

// The cue and the hint go at the last moment a swipe can win: a release at the cue's last frame wins,
// and the last winning release, found by real swipes released a frame apart, comes no more than a few
// frames after it. Before, both stayed up to the tackle, 3.5 s after the last winning release.
TEST(PassingScene, TheCueAndTheHintGoWithTheLastWinningRelease) {
    // Where the cue and the hint were last seen, with no swipe.
    PassingRun watch;
    double cueLast = 0.0, hintLast = 0.0;
    while (!watch.result && watch.session.realTime() < 30.0) {
        watch.tick();
        if (watch.object("swipeCue").activeSelf()) cueLast = watch.session.realTime();
        if (watch.object("tutoOB").activeSelf()) hintLast = watch.session.realTime();
    }
    ASSERT_GT(cueLast, watch.stopAtReal);
    EXPECT_NEAR(hintLast, cueLast, 1.5 * kTick);

    // Press on the passer a second into the slow motion and hold; let go at `release` (real seconds).
    const auto wins = [](double release) {
        PassingRun run({{5.0, "drag-object", {"friend", "friend2", std::to_string(release - 5.0)}}}, {true, 0});
        run.runToResult();
        return run.result.value_or(false);
    };
    EXPECT_TRUE(wins(cueLast)) << "the cue's last frame still wins";
    // The last winning release, to the frame: wins at `low`, loses at `high`.
    double low = cueLast, high = cueLast + 2.0;
    ASSERT_FALSE(wins(high));
    while (high - low > kTick * 0.5) {
        const double mid = (low + high) * 0.5;
        (wins(mid) ? low : high) = mid;
    }
    RecordProperty("cueLastSeconds", std::to_string(cueLast));
    RecordProperty("lastWinningReleaseSeconds", std::to_string(low));
    EXPECT_GE(low, cueLast);
    EXPECT_LT(low - cueLast, 4.0 * kTick) << "the cue goes when a swipe can no longer win";
}

// The swipe's start ring and end disc go with the pass, or with the tackle, and stay off the pitch
// through the shot, the celebration and the result screen.
TEST(PassingScene, TheSwipeMarkersGoWithThePass) {
    for (const bool swiped : {true, false}) {
        SCOPED_TRACE(swiped ? "passed" : "tackled");
        PassingRun run(swiped ? levelPlans(5)->win : std::vector<ScriptStep>{}, {true, 0});
        GameObject& start = run.object("mouseStartOB");
        GameObject& end = run.object("mouseEndOB");
        std::optional<double> goneAt;
        while (!run.result && run.session.realTime() < 30.0) {
            run.tick();
            const bool shown = start.activeSelf() || end.activeSelf();
            if (!shown && !goneAt) goneAt = run.now();
            if (goneAt) {
                EXPECT_FALSE(shown) << run.now();
            }
        }
        run.runPastCountUp();
        EXPECT_FALSE(start.activeSelf() || end.activeSelf());
        ASSERT_TRUE(goneAt.has_value());
        if (swiped) {
            ASSERT_TRUE(run.passAt.has_value());
            EXPECT_NEAR(*goneAt, *run.passAt, 1.5 * kTick * PassingController::kSlowTimeScale);
        } else {
            ASSERT_TRUE(run.stopAt.has_value());
            EXPECT_NEAR(*goneAt - *run.stopAt, PassingController::kDeadlineSeconds, 2.0 * kTick);
        }
    }
}

} // namespace
} // namespace md
