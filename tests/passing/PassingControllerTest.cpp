// PassingController on the built passing scene: the stop, the deadline against the release time, the
// swipe under real pointer input through the camera, and what the player sees at each ending.
#include "passing/PassingController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "scenes/PassingScene.h"
#include "../scenes/PassingRun.h"

namespace md {
namespace {

using test::PassingRun;

/// Real seconds from the scene's load to the stop (4 s of game time at normal speed).
constexpr double kStopReal = 4.0;
constexpr double kTick = 1.0 / 60.0;

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2{a.x - b.x, a.z - b.z}); }

Vec3 at(PassingRun& run, const std::string& name) { return run.object(name).transform.position(); }

/// Where the pointer aimed at `name` meets the top of the aiming grid: under the pointer, as seen.
Vec3 onGrid(PassingRun& run, const std::string& name) {
    const Ray ray = run.engine().screenRay(*screenPositionOf(run.engine(), name));
    return ray.at((passing::kGridTopY - ray.origin.y) / ray.direction.y);
}

// ---- The stop ----

TEST(PassingStop, RunsEndTogetherAndTheGameSlowsDown) {
    PassingRun run;
    PassingController& c = *run.controller;
    run.runUntil(kStopReal - 0.1);
    EXPECT_FALSE(c.swipeOpen());
    EXPECT_FLOAT_EQ(run.engine().timeScale(), 1.0f);
    EXPECT_FALSE(c.enemyanim->getBool("Slide"));

    run.runUntil(kStopReal + kTick);
    ASSERT_TRUE(run.stopAt.has_value());
    EXPECT_NEAR(run.stopAtReal, kStopReal, 1.5 * kTick);
    EXPECT_FLOAT_EQ(run.engine().timeScale(), PassingController::kSlowTimeScale);
    EXPECT_TRUE(c.swipeOpen());
    EXPECT_NEAR(glm::distance(at(run, "friend"), at(run, "pos1")), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(at(run, "enemy"), at(run, "pos2")), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(at(run, "mouseStartOB"), at(run, "friend")), 0.0f, 1e-4f);
    EXPECT_TRUE(c.ball->isKinematic);
    EXPECT_TRUE(c.friendanim->getBool("Breath"));
    EXPECT_TRUE(c.enemyanim->getBool("Slide"));
    // The ball came along at the passer's feet.
    EXPECT_LT(flatDistance(at(run, "ball"), at(run, "friend")), 0.7f);
}

// ---- The deadline against the release ----

struct ReleaseRow {
    double afterStopReal; ///< the press; the release follows one tick later
    bool won;
    int tutorialKeyAfter;
};

TEST(PassingDeadline, ReleaseTimeDecidesTheResult) {
    // Up to 6.5 s of real time after the stop the pass (0.14 s of game time after the release) beats
    // the tackle (0.4 s after the stop); later the tackle lands first.
    const ReleaseRow rows[] = {
        {1.0, true, 1},
        {6.3, true, 1},
        {6.7, false, 1},  // the pass was begun: the key is stored, but the ball never leaves
        {10.5, false, 0}, // after the tackle: the pass routine ends at once
    };
    for (const ReleaseRow& row : rows) {
        SCOPED_TRACE(row.afterStopReal);
        PassingRun run({{kStopReal + row.afterStopReal, "tap-object", {"friend"}}});
        PassingController& c = *run.controller;
        run.runUntil(kStopReal + row.afterStopReal + 3.0 * kTick);
        const Vec3 ballAtRelease = at(run, "ball");
        EXPECT_TRUE(c.passStarted());
        EXPECT_TRUE(c.friendanim->getBool("Pass"));
        EXPECT_TRUE(c.balltr->emitting);

        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        EXPECT_EQ(*run.result, row.won);
        EXPECT_NE(c.win, c.lost());
        EXPECT_EQ(run.prefs().getInt("Passing"), row.tutorialKeyAfter);
        ASSERT_FALSE(run.progressions.empty());
        EXPECT_EQ(run.progressions.back().what, row.won ? "complete" : "fail");
        if (row.won) {
            const double release = (row.afterStopReal + kTick) * PassingController::kSlowTimeScale;
            EXPECT_NEAR(*run.passAt - *run.stopAt, release + PassingController::kPassAfterSeconds, 0.002);
        } else {
            EXPECT_NEAR(glm::distance(at(run, "ball"), ballAtRelease), 0.0f, 1e-4f);
            EXPECT_TRUE(c.friendanim->getBool("Hit"));
            EXPECT_FALSE(c.friendanim2->getBool("Win"));
        }
    }
}

// ---- The swipe under the pointer ----

class PassingSwipe : public ::testing::Test {
protected:
    void SetUp() override { run.runUntil(kStopReal + 0.5); }
    Vec2 screen(const std::string& name) { return *screenPositionOf(run.engine(), name); }
    Vec2 sky() { return {run.engine().screenSize().x * 0.5f, 5.0f}; }
    void tick() { run.tick(); }

    PassingRun run;
};

TEST(PassingSwipeDirection, AnyDirectionAndLengthPasses) {
    // Press on the passer, then end on the receiver, back toward the camera, or where it began.
    for (const char* end : {"friend2", "pos2", "friend"}) {
        SCOPED_TRACE(end);
        PassingRun one;
        one.runUntil(kStopReal + 0.5);
        PassingController& c = *one.controller;
        one.session.pointerDown(*screenPositionOf(one.engine(), "friend"));
        one.tick();
        EXPECT_FALSE(c.swipeOpen()) << "a press on the grid already completes the swipe";
        EXPECT_TRUE(c.trr->emitting);
        EXPECT_LT(glm::distance(one.object("mouseStartOB").transform.position(), onGrid(one, "friend")), 1e-3f);

        const Vec2 to = *screenPositionOf(one.engine(), end);
        one.session.pointerMove(to);
        one.tick();
        EXPECT_LT(glm::distance(one.object("mouseEndOB").transform.position(), onGrid(one, end)), 1e-3f);
        EXPECT_FALSE(c.passStarted());

        one.session.pointerUp(to);
        one.tick();
        EXPECT_TRUE(c.passStarted());
        one.runToResult();
        EXPECT_EQ(one.result, std::optional<bool>(true));
    }
}

TEST_F(PassingSwipe, APressOffTheGridLeavesTheSwipeOpen) {
    PassingController& c = *run.controller;
    const Vec3 startMarker = at(run, "mouseStartOB");
    run.session.pointerDown(sky());
    tick();
    run.session.pointerMove(screen("friend2"));
    tick();
    run.session.pointerUp(screen("friend2"));
    tick();
    EXPECT_TRUE(c.swipeOpen());
    EXPECT_FALSE(c.passStarted());
    EXPECT_FALSE(c.trr->emitting);
    EXPECT_NEAR(glm::distance(at(run, "mouseStartOB"), startMarker), 0.0f, 1e-5f);

    // A second press, on the pitch, passes.
    run.session.pointerDown(screen("friend"));
    tick();
    run.session.pointerUp(screen("friend"));
    tick();
    EXPECT_TRUE(c.passStarted());
}

TEST_F(PassingSwipe, OnlyTheFirstReleasePasses) {
    PassingController& c = *run.controller;
    run.session.pointerDown(screen("friend"));
    tick();
    run.session.pointerUp(screen("friend"));
    tick();
    ASSERT_TRUE(c.passStarted());
    const Vec3 endMarker = at(run, "mouseEndOB");
    // Further presses are ignored: the swipe is closed and the markers stay.
    run.session.pointerDown(screen("friend2"));
    tick();
    run.session.pointerUp(screen("friend2"));
    tick();
    EXPECT_NEAR(glm::distance(at(run, "mouseEndOB"), endMarker), 0.0f, 1e-5f);
    run.runToResult();
    EXPECT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.result, std::optional<bool>(true));
}

TEST(PassingSwipeEarly, APressBeforeTheStopIsIgnoredEvenWhenHeldThroughIt) {
    PassingRun run;
    PassingController& c = *run.controller;
    run.runUntil(kStopReal - 1.0);
    const Vec2 passer = *screenPositionOf(run.engine(), "friend");
    run.session.pointerDown(passer);
    run.runUntil(kStopReal + 0.5);
    run.session.pointerUp(passer);
    run.tick();
    EXPECT_TRUE(c.swipeOpen());
    EXPECT_FALSE(c.passStarted());
    // Pressing again after the stop passes.
    run.session.pointerDown(*screenPositionOf(run.engine(), "friend"));
    run.tick();
    run.session.pointerUp(*screenPositionOf(run.engine(), "friend"));
    run.tick();
    EXPECT_TRUE(c.passStarted());
}

// ---- The endings as the player sees them ----

TEST(PassingEnding, TheReceiverScoresPastTheDivingKeeperAndCelebrates) {
    PassingRun run(passingWinPlan(), {true, 3});
    PassingController& c = *run.controller;
    // Normal speed and the receiver's view 0.1 s after the pass.
    while (!run.passAt) run.tick();
    while (run.engine().timeScale() != 1.0f) run.tick();
    EXPECT_NEAR(run.engine().time() - *run.passAt, 0.1, 0.002);
    EXPECT_EQ(c.vcam2->priority, PassingController::kHighPriority);
    // Half a second into the dive (0.7 s after the pass) the keeper is well off his spot, away from the
    // corner the ball goes to.
    const double diving = *run.passAt + 0.7 + 0.5;
    while (run.engine().time() < diving) run.tick();
    EXPECT_TRUE(c.goalkeeper->getBool("SaveLeft"));
    EXPECT_GT(c.goalkeeper->boneWorldPosition(Bone::Hips).x, passing::kKeeperSpot.x + 0.5f);
    EXPECT_LT(at(run, "ballposs2").x, passing::kKeeperSpot.x - 2.0f);
    run.runToResult();
    ASSERT_EQ(run.result, std::optional<bool>(true));
    EXPECT_EQ(c.vcam1->priority, PassingController::kLowPriority);
    EXPECT_EQ(c.vcam2->priority, PassingController::kHighPriority);
    // The receiver turned to the shot target and shot; the keeper is beaten.
    const Vec3 receiver = at(run, "friend2");
    const Vec3 target = at(run, "ballposs2");
    const Vec3 toTarget = glm::normalize(Vec3{target.x - receiver.x, 0.0f, target.z - receiver.z});
    EXPECT_GT(glm::dot(run.object("friend2").transform.forward(), toTarget), 0.999f);
    EXPECT_TRUE(c.friendanim2->getBool("Shoot"));
    EXPECT_TRUE(c.friendanim2->getBool("Win"));
    EXPECT_FLOAT_EQ(c.friendanim2->getFloat("Blend"), 0.6f);
    EXPECT_TRUE(c.goalkeeper->getBool("Fail2"));
    EXPECT_TRUE(c.kale->enabled);
    // The ball dropped into the net and lies there.
    EXPECT_FALSE(c.ball->isKinematic);
    const Vec3 ball = at(run, "ball");
    EXPECT_GT(ball.z, passing::kGoalLine.z + 0.2f);
    EXPECT_LT(std::abs(ball.x - passing::kGoalLine.x), kGoalWidth * 0.5f);
    EXPECT_NEAR(ball.y, kBallRestY, 0.05f);
}

TEST(PassingEnding, TheTackleBringsThePasserDown) {
    PassingRun run;
    PassingController& c = *run.controller;
    // Normal speed again when the tackle lands, 0.4 s of game time after the stop.
    while (!run.stopAt) run.tick();
    while (run.engine().timeScale() != 1.0f) run.tick();
    EXPECT_NEAR(run.engine().time() - *run.stopAt, PassingController::kDeadlineSeconds, 0.002);
    EXPECT_TRUE(c.lost());
    run.runToResult();
    ASSERT_EQ(run.result, std::optional<bool>(false));
    EXPECT_TRUE(c.friendanim->getBool("Hit"));
    EXPECT_TRUE(c.friendanim2->getBool("Fail"));
    EXPECT_FALSE(c.goalkeeper->getBool("SaveLeft"));
    EXPECT_FALSE(c.kale->enabled);
    EXPECT_EQ(c.vcam1->priority, PassingController::kHighPriority);
    EXPECT_LT(flatDistance(at(run, "ball"), at(run, "friend")), 0.7f);
}

} // namespace
} // namespace md
