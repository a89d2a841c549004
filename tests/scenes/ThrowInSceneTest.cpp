// The throw-in level played through the session with real pointer input on the built scene.
#include "scenes/ThrowInScene.h"

#include <gtest/gtest.h>

#include "platform/render/Renderables.h"
#include "scenes/LevelPlans.h"
#include "scenes/ThrowInRun.h"

namespace md {
namespace {

using test::ThrowInRun;

constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
    const char* contact;  ///< the runner the ball meets first
    bool raced;           ///< the contact comes after the speed check (the race decided it)
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(2);
    if (!plans || plans->lose.size() != 2) return {};
    return {
        {"ReceiverWinsTheRace", plans->win, true, "Friend", true},
        {"OpponentTakesItInFlight", plans->lose[0], false, "Enemy", false},
        {"OpponentWinsTheRace", plans->lose[1], false, "Enemy", true},
    };
}

class ThrowInPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ThrowInPlanTest, EndsAtTheFirstRunnerContactWithTheHandOverOnTime) {
    const PlanCase& c = GetParam();
    ThrowInRun run(c.plan);
    run.runUntil(0.5);
    GameObject* hint = run.engine().find("tutoOB");
    EXPECT_TRUE(hint->activeSelf()) << "a first play shows the hint";

    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);

    // Aiming opens 1.55 s after the start; after the release the runners start at 0.7 s and the camera
    // arrives, setting the speeds, at 1.2 s.
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    ASSERT_TRUE(run.aimOpenAt && run.releaseAt && run.runAt && run.speedsAt);
    EXPECT_NEAR(*run.aimOpenAt - run.progressions[0].at, ThrowController::kAimOpensSeconds, 1.5 * kTick);
    EXPECT_NEAR(*run.runAt - *run.releaseAt, ThrowController::kTurnSeconds, 1.5 * kTick);
    EXPECT_NEAR(*run.speedsAt - *run.releaseAt, ThrowController::kCameraMoveSeconds, 1.5 * kTick);
    const float nearer = c.contact == std::string("Friend") ? run.controller->receiverSpeed()
                                                            : run.controller->opponentSpeed();
    EXPECT_EQ(nearer, ThrowController::kFastFactor) << "the runner who got the ball was the nearer one";

    // The first contact decides; the end event comes with it and the hand-over 1 s later.
    const auto contact = run.firstRunnerContact();
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->what, c.contact);
    EXPECT_EQ(contact->at > *run.speedsAt, c.raced);
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");
    EXPECT_NEAR(run.progressions[1].at, contact->at, 1.5 * kTick);
    EXPECT_NEAR(run.resultAt - contact->at, ThrowController::kHandOverSeconds, 1.5 * kTick);
    EXPECT_EQ(run.scaleAtResult, 1.0f);

    EXPECT_EQ(run.prefs().getInt("Throw"), 1);
    EXPECT_EQ(run.prefs().getInt("again"), 1);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(run.engine().find("linemeshren")->get<LineRenderer>()->enabled);
    EXPECT_FALSE(run.engine().find("ballposref")->activeSelf());
    EXPECT_EQ(run.ball->transform.parent(), nullptr);
    // An opponent contact stops him where he is; the receiver is beaten.
    EXPECT_EQ(run.opponent->get<Animator>()->getBool("Stop") && !run.opponent->get<Animator>()->getBool("Run"), !c.won);
    EXPECT_EQ(run.receiver->get<Animator>()->getBool("Fail"), !c.won);
}

INSTANTIATE_TEST_SUITE_P(Plans, ThrowInPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(ThrowInSceneTest, ProvidesAWinningAndTwoLosingPlans) {
    const LevelPlans* plans = levelPlans(2);
    ASSERT_NE(plans, nullptr);
    EXPECT_FALSE(plans->win.empty());
    EXPECT_EQ(plans->lose.size(), 2u);
}

TEST(ThrowInSceneTest, HintStaysHiddenOnceTheTutorialWasPlayed) {
    ThrowInRun run({}, /*tutorialDone=*/true);
    run.runUntil(0.5);
    EXPECT_FALSE(run.engine().find("tutoOB")->activeSelf());
    EXPECT_EQ(run.progressions.size(), 1u);
}

TEST(ThrowInSceneTest, APressCountsFromTheFrameAimingOpens) {
    struct Row {
        double releaseAt; ///< real seconds; the drag starts at 1.0 s on the grid
        bool throws;
    };
    for (const Row row : {Row{1.4, false}, Row{2.0, true}}) {
        SCOPED_TRACE(row.releaseAt);
        ThrowInRun run({{1.0, "drag-object", {"Gridd", "aimPastReceiver", std::to_string(row.releaseAt - 1.0)}}});
        run.runUntil(6.0);
        EXPECT_EQ(run.releaseAt.has_value(), row.throws);
        EXPECT_EQ(run.controller->aimingOpen(), !row.throws);
        if (!row.throws) {
            // Nothing reaches a runner: no result, and the tutorial is still to be played.
            EXPECT_FALSE(run.result.has_value());
            EXPECT_EQ(run.prefs().getInt("Throw"), 0);
        }
    }
}

TEST(ThrowInSceneTest, ATapThrowsToThePointUnderTheFinger) {
    ThrowInRun run({{2.0, "tap-object", {"aimPastReceiver"}}});
    run.runUntilAfterRelease(0.1);
    ASSERT_TRUE(run.releaseAt.has_value());
    const Vec3 target = run.engine().find("aimPastReceiver")->transform.position();
    EXPECT_NEAR(glm::distance(run.pathEnd(), target), 0.0f, 0.05f);
    EXPECT_NEAR(run.controller->lastAim().x, run.pathEnd().x, 1e-5f);
    EXPECT_NEAR(run.controller->lastAim().y, run.pathEnd().z, 1e-5f);
}

TEST(ThrowInSceneTest, AReleaseOffTheGridWithoutAHitLeavesAimingOpen) {
    // A tap in the sky, then a real throw.
    std::vector<ScriptStep> plan{{2.0, "tap", {"0.5", "0.05"}}};
    for (ScriptStep s : levelPlans(2)->win) {
        s.at += 1.0;
        plan.push_back(s);
    }
    ThrowInRun run(plan);
    run.runUntil(2.5);
    EXPECT_TRUE(run.controller->aimingOpen());
    EXPECT_EQ(run.pathEnd(), throwin::kDefaultLanding);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

TEST(ThrowInSceneTest, ADragOffTheGridKeepsTheLastGridHitAndLaterReleasesAreIgnored) {
    // Press on the grid, slide up the screen past its far edge into the sky and let go there; then tap
    // the grid elsewhere while the ball flies.
    ThrowInRun run;
    run.runUntil(0.1);
    const Vec2 screen = run.engine().screenSize();
    const Vec2 start = *screenPositionOf(run.engine(), "aimOpponent") / screen;
    auto at = [](double t, const char* verb, Vec2 p) {
        return ScriptStep{t, verb, {std::to_string(p.x), std::to_string(p.y)}};
    };
    run.session.script().add(at(2.0, "down", start));
    for (int i = 1; i <= 20; ++i) {
        const float k = static_cast<float>(i) / 20.0f;
        run.session.script().add(at(2.0 + 0.02 * i, "move", {start.x, start.y + (0.05f - start.y) * k}));
    }
    run.session.script().add({2.5, "up", {}});
    run.session.script().add({3.0, "tap-object", {"aimWideOfOpponent"}});

    run.runUntilAfterRelease(0.05);
    ASSERT_TRUE(run.releaseAt.has_value());
    const Vec3 end = run.pathEnd();
    const Vec2 aim = run.controller->lastAim();
    EXPECT_EQ(aim, Vec2(end.x, end.z));
    EXPECT_GE(end.z, throwin::kGridCentre.z - throwin::kGridSize.y * 0.5f - 1e-3f) << "still on the grid";
    EXPECT_LT(end.z, run.engine().find("aimOpponent")->transform.position().z - 3.0f) << "the drag moved it";

    run.runUntil(3.5);
    EXPECT_EQ(run.pathEnd(), end);
    EXPECT_EQ(run.controller->lastAim(), aim);
}

} // namespace
} // namespace md
