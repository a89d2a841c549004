// The one-two level played through the session with real taps on the built scene: the plans win and lose
// at the stops with the hand-over on time, the third stop waits for ever, and taps out of a window are
// ignored or, after a missed deadline, play on without changing the result.
#include "scenes/OneTwoScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "scenes/LevelPlans.h"
#include "scenes/OneTwoRun.h"

namespace md {
namespace {

using test::OneTwoRun;
using test::OneTwoStamp;

constexpr double kTick = 1.0 / 60.0;
constexpr double kSlowTick = kTick * 0.2; // one tick of game time in slow motion

ScriptStep tapAt(double seconds) { return ScriptStep{seconds, "tap", {"0.5", "0.6"}}; }

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
    const char* hit; ///< the attacker the tackle lands on ("" for a win)
    const char* tackler;
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(OneTwoRun::kBuildIndex);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"PassReturnAndShoot", plans->win, true, "", ""},
        {"NoTap", plans->lose[0], false, "friend1", "enemy1"},
        {"OnlyTheFirstStop", plans->lose[1], false, "friend2", "enemy2"},
        {"TapsBeforeTheStops", plans->lose[2], false, "friend1", "enemy1"},
    };
}

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class OneTwoPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OneTwoPlanTest, EndsAtItsStopWithTheHandOverOnTime) {
    const PlanCase& c = GetParam();
    OneTwoRun run(c.plan, {.tutorialDone = false, .selectedAnim = 3});
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
    EXPECT_EQ(run.scaleAtResult, 1.0f);
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");

    // Every stop that opened slowed time to 0.2.
    bool slowed = false;
    for (const auto& [scale, at] : run.scales) slowed = slowed || scale == 0.2f;
    EXPECT_TRUE(slowed);

    // The end routine starts with the celebration or the tackle: event 1 s later, hand-over 1 s after that.
    const auto ending = c.won ? run.on("friend1.Win") : run.on(std::string(c.hit) + ".Hit");
    ASSERT_TRUE(ending.has_value());
    EXPECT_NEAR(run.progressions[1].at - ending->game, 1.0, 1.5 * kTick);
    EXPECT_NEAR(run.resultAt - ending->game, 2.0, 1.5 * kTick);

    if (c.won) {
        // Both attackers celebrate the chosen celebration; the keeper dived as the shot went.
        for (const char* f : {"friend1", "friend2"}) {
            EXPECT_TRUE(run.animators[f]->getBool("Win")) << f;
            EXPECT_FLOAT_EQ(run.animators[f]->getFloat("Blend"), 0.6f) << f;
        }
        EXPECT_TRUE(run.on("goalkeeper.SaveRight").has_value());
        // The ball lies in the net, past the goal line and on the grass.
        const Vec3 ball = run.engine().find("ball")->transform.position();
        EXPECT_LT(ball.z, onetwo::kGoalLine.z);
        EXPECT_LT(std::abs(ball.x - onetwo::kGoalLine.x), 3.66f);
        EXPECT_NEAR(ball.y, onetwo::kGoalLine.y + 0.15f, 0.02f);
        EXPECT_FALSE(run.on("friend1.Hit") || run.on("friend2.Hit"));
    } else {
        // The tackle lands 2.5 s of real time after the slide, and the run stops there.
        const auto slide = run.on(std::string(c.tackler) + ".Slide");
        ASSERT_TRUE(slide.has_value());
        // (from then on time runs at normal speed: the hand-over comes 2 s of real time later)
        EXPECT_NEAR(ending->real - slide->real, 2.5, 1.5 * kTick);
        const float stoppedAt = run.emp->transform.position().z;
        run.runUntil(run.session.realTime() + 1.0);
        EXPECT_EQ(run.emp->transform.position().z, stoppedAt);
        EXPECT_FALSE(run.animators["friend1"]->getBool("Win"));
    }
    // Only a won first play ends the tutorial; the level never counts "again".
    EXPECT_EQ(run.prefs().getInt("pass2"), c.won ? 1 : 0);
    EXPECT_EQ(run.prefs().getInt("again"), 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, OneTwoPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(OneTwoSceneTest, ProvidesAWinningAndThreeLosingPlans) {
    const LevelPlans* plans = levelPlans(OneTwoRun::kBuildIndex);
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(plans->win.size(), 3u);
    EXPECT_EQ(plans->lose.size(), 3u);
}

TEST(OneTwoSceneTest, HintShowsAtTheTwoTackleStopsOfAFirstPlayOnly) {
    for (const bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone);
        OneTwoRun run(levelPlans(OneTwoRun::kBuildIndex)->win, {.tutorialDone = tutorialDone});
        GameObject* hint = run.engine().find("tutoOB");
        int stopsShown = 0;
        bool shownAtStart = false, shownAtShot = false;
        bool was = false;
        while (!run.result && run.session.realTime() < 40.0) {
            run.tick();
            const bool now = hint->activeSelf();
            if (now && !was) ++stopsShown;
            was = now;
            if (run.session.realTime() < 1.0) shownAtStart = shownAtStart || now;
            if (run.on("friend1.Breath")) shownAtShot = shownAtShot || now;
        }
        EXPECT_EQ(*run.result, true);
        EXPECT_FALSE(shownAtStart);
        EXPECT_FALSE(shownAtShot);
        EXPECT_EQ(stopsShown, tutorialDone ? 0 : 2);
        EXPECT_FALSE(hint->activeSelf());
    }
}

TEST(OneTwoSceneTest, TheThirdStopWaitsInSlowMotionUntilTheTap) {
    std::vector<ScriptStep> plan = levelPlans(OneTwoRun::kBuildIndex)->win;
    const ScriptStep shot = plan.back();
    plan.back() = tapAt(shot.at + 40.0);
    OneTwoRun run(plan);
    run.runUntil(shot.at + 39.0);
    EXPECT_FALSE(run.result.has_value());
    EXPECT_FLOAT_EQ(run.engine().timeScale(), 0.2f);
    EXPECT_TRUE(run.controller->acceptsTap());
    EXPECT_TRUE(run.animators["friend1"]->getBool("Breath") && run.animators["friend2"]->getBool("Breath"));
    run.runToResult(shot.at + 50.0);
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

TEST(OneTwoSceneTest, ExtraTapsOutsideTheWindowsChangeNothing) {
    // Before the first stop, a second tap in each window, and taps while the run goes on between stops.
    const std::vector<ScriptStep> windows = levelPlans(OneTwoRun::kBuildIndex)->win;
    std::vector<ScriptStep> plan = windows;
    plan.push_back(tapAt(1.0));
    for (const ScriptStep& w : windows) plan.push_back(tapAt(w.at + 0.3));
    plan.push_back(tapAt(windows[0].at + 2.5));
    plan.push_back(tapAt(windows[1].at + 2.5));
    OneTwoRun plain(windows), busy(plan);
    plain.runToResult();
    busy.runToResult();
    ASSERT_TRUE(busy.result.has_value());
    EXPECT_TRUE(*busy.result);
    EXPECT_EQ(busy.resultAt, plain.resultAt);
    // The same moves on the same ticks: one pass per stop, each after its stop opened.
    EXPECT_EQ(busy.rises, plain.rises);
    for (const auto& [key, at] : plain.turnedOn) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(busy.on(key).has_value());
        EXPECT_EQ(busy.on(key)->real, at.real);
    }
    EXPECT_EQ(busy.rises["friend1.Pass"], 2);
    EXPECT_EQ(busy.rises["friend2.Pass2"], 1);
    EXPECT_GT(busy.on("friend1.Pass")->real, busy.on("enemy1.Slide")->real);
}

TEST(OneTwoSceneTest, ATapAfterAMissedDeadlinePassesButTheLevelStaysLost) {
    // The first tackle lands 2.5 s after the slide; the tap comes half a second later.
    OneTwoRun probe;
    while (!probe.on("enemy1.Slide")) probe.tick();
    const double slideAt = probe.on("enemy1.Slide")->real;
    OneTwoRun run({tapAt(slideAt + 3.0)});
    run.runUntil(slideAt + 3.0 + 2.0 * kTick);
    ASSERT_TRUE(run.on("friend1.Hit").has_value());
    EXPECT_TRUE(run.animators["friend1"]->getBool("Pass"));
    const float stoppedAt = run.emp->transform.position().z;
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_FALSE(*run.result);
    EXPECT_EQ(run.scaleAtResult, 1.0f);
    EXPECT_EQ(run.emp->transform.position().z, stoppedAt);
    // The late pass still carries the ball across to the second attacker's lane.
    EXPECT_LT(run.engine().find("ball")->transform.position().x, onetwo::kRunStart.x);
    EXPECT_FALSE(run.on("enemy2.Slide").has_value());
    EXPECT_EQ(run.progressions.size(), 2u);
}

TEST(OneTwoSceneTest, TheTapCueGoesWhenTheTapIsTaken) {
    const std::vector<ScriptStep> taps = levelPlans(OneTwoRun::kBuildIndex)->win;
    OneTwoRun run(taps);
    GameObject* cue = run.engine().find("tapCue");
    for (const ScriptStep& tap : taps) {
        SCOPED_TRACE(tap.at);
        run.runUntil(tap.at - kTick);
        EXPECT_TRUE(cue->activeSelf()) << "up while the stop waits for the tap";
        // The tap is taken in the tick it lands; the cue is gone by the next.
        run.runUntil(tap.at + 2.0 * kTick);
        EXPECT_FALSE(run.controller->acceptsTap());
        EXPECT_FALSE(cue->activeSelf());
    }
}

TEST(OneTwoSceneTest, AfterALateTapTheSlideWaitsForTheJumpThenGoesOnUnderHim) {
    // The tap comes 0.45 s of the 0.5 s window after the first slide: the slide is at his feet by then.
    OneTwoRun probe;
    while (!probe.on("enemy1.Slide")) probe.tick();
    const double slideAt = probe.on("enemy1.Slide")->real;
    const std::vector<ScriptStep> plan = {tapAt(slideAt + 0.45 / 0.2)};
    OneTwoRun run(plan);
    run.runUntil(plan[0].at);
    Animator& attacker = *run.animators["friend1"];
    const Animator& slider = *run.animators["enemy1"];
    const float ground = attacker.gameObject().transform.position().y;
    auto leadingFoot = [&] {
        return std::max(slider.boneWorldPosition(Bone::FootL).z, slider.boneWorldPosition(Bone::FootR).z);
    };
    auto airborne = [&] {
        return attacker.boneWorldPosition(Bone::FootL).y > ground + 0.2f &&
               attacker.boneWorldPosition(Bone::FootR).y > ground + 0.2f;
    };
    // Until he is up, the slide's leading foot stays short of his feet (the defender runs along +z).
    bool up = false;
    while (!up && run.session.realTime() < plan[0].at + 4.0) {
        run.tick();
        up = attacker.getBool("Jump") && airborne();
        if (!up) {
            EXPECT_LT(leadingFoot(), attacker.gameObject().transform.position().z - 0.3f) << run.session.realTime();
        }
    }
    ASSERT_TRUE(up) << "he jumps";
    // Then it goes through under him, and the run goes on to the second stop.
    run.runUntil(run.session.realTime() + 0.4);
    EXPECT_GT(leadingFoot(), attacker.gameObject().transform.position().z);
    EXPECT_FALSE(attacker.getBool("Hit"));
    while (!run.on("enemy2.Slide") && run.session.realTime() < plan[0].at + 10.0) run.tick();
    EXPECT_TRUE(run.on("enemy2.Slide").has_value());
}

} // namespace
} // namespace md
