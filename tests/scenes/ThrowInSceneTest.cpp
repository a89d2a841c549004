// The throw-in level played through the session with real pointer input on the built scene.
#include "scenes/ThrowInScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "platform/anim/HumanoidRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "scenes/LevelPlans.h"
#include "scenes/SetPieceParts.h"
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

// The aiming grid covers the pitch the aiming view shows: a press anywhere on it, far or near, wide on
// either side, puts the throw's end under the finger.
TEST(ThrowInSceneTest, APressAnywhereOnTheVisiblePitchAims) {
    // Far, middle and near rows, wide on both sides; the near row beside the thrower (the ball he holds
    // over his head takes a press on him).
    const Vec2 presses[] = {{0.04f, 0.3f}, {0.5f, 0.3f},  {0.96f, 0.3f}, {0.04f, 0.45f}, {0.5f, 0.45f},
                            {0.96f, 0.45f}, {0.04f, 0.6f}, {0.5f, 0.6f},  {0.96f, 0.6f},  {0.04f, 0.8f},
                            {0.3f, 0.8f},  {0.7f, 0.8f},  {0.96f, 0.8f}};
    for (const Vec2 press : presses) {
        const float x = press.x, y = press.y;
        SCOPED_TRACE(testing::Message() << "screen " << x << ", " << y);
        ThrowInRun run({ScriptStep{2.0, "down", {std::to_string(x), std::to_string(y)}}});
        run.runUntil(2.0 + 3.0 * kTick);
        Engine& e = run.engine();
        const Ray ray = e.screenRay(Vec2{x, y} * e.screenSize());
        const Vec3 under = ray.at((throwin::kRestY - ray.origin.y) / ray.direction.y);
        EXPECT_LT(glm::distance(run.pathEnd(), under), 0.05f);
    }
}

// A press held off the grid (the sky, the grass behind the line) leaves the aim where it was, and the
// landing mark pulses there; once the finger is on the grid the mark is still.
TEST(ThrowInSceneTest, APressOffTheGridShowsWhereTheThrowGoes) {
    for (const float y : {0.08f, 0.97f}) {
        SCOPED_TRACE(y);
        ThrowInRun run({ScriptStep{2.0, "down", {"0.5", std::to_string(y)}}, ScriptStep{3.0, "move", {"0.5", "0.5"}}});
        run.runUntil(2.0);
        const Vec3 aim = run.pathEnd();
        GameObject* mark = run.engine().find("ballposref");
        float largest = 1.0f;
        while (run.session.realTime() < 2.9) {
            run.tick();
            largest = std::max(largest, mark->transform.localScale.x);
        }
        EXPECT_EQ(run.pathEnd(), aim);
        EXPECT_GT(largest, 1.3f) << "the mark pulses";
        EXPECT_NEAR(glm::distance(mark->transform.position(), aim), kBallRadius, 1e-3f);
        run.runUntil(3.0 + 3.0 * kTick);
        EXPECT_NE(run.pathEnd(), aim) << "on the grid it aims";
        EXPECT_FLOAT_EQ(mark->transform.localScale.x, 1.0f);
    }
}

// The thrower lifts the ball from his chest to over his head with a hand on each side of it, holds it
// there, and it leaves his hands as his arms swing forward with the throw.
TEST(ThrowInSceneTest, TheBallIsHeldBetweenTheHandsOverTheHeadUntilItLeavesWithTheThrow) {
    ThrowInRun run(levelPlans(2)->win);
    Engine& e = run.engine();
    const Animator& thrower = *e.find("playerAnim")->get<Animator>();
    GameObject* fakeball = e.find("fakeball");
    const auto palm = [&](Bone hand) {
        return Vec3{thrower.bone(hand)->transform.worldMatrix() * Vec4{shapeOf(hand).center, 1.0f}};
    };
    // A palm on the ball: its centre a ball's radius and half a hand's thickness from the ball's.
    const float touching = kBallRadius + shapeOf(Bone::HandL).size.x * 0.5f;
    float worstTouch = 0.0f, lowestOverHead = 1e9f;
    while (!run.releaseAt && run.session.realTime() < 10.0) {
        run.tick();
        if (run.now() < 0.2 || run.releaseAt) continue; // from the lift to the tick before the throw
        const Vec3 ball = (fakeball->activeSelf() ? fakeball : run.ball)->transform.position();
        for (const Bone hand : {Bone::HandL, Bone::HandR})
            worstTouch = std::max(worstTouch, std::fabs(glm::distance(palm(hand), ball) - touching));
        if (run.now() >= ThrowController::kAimOpensSeconds) {
            const Vec3 head{thrower.bone(Bone::Head)->transform.worldMatrix() * Vec4{shapeOf(Bone::Head).center, 1.0f}};
            lowestOverHead = std::min(lowestOverHead, ball.y - kBallRadius - (head.y + shapeOf(Bone::Head).size.y * 0.5f));
        }
    }
    ASSERT_TRUE(run.releaseAt.has_value());
    EXPECT_LT(worstTouch, 0.03f) << "each palm on the ball from the lift to the release";
    EXPECT_GT(lowestOverHead, 0.0f) << "held over the head, not behind it";

    // The throw: the hands go forward with the ball as it leaves them, and it is clear of them at once.
    const Vec3 handsAtRelease = (palm(Bone::HandL) + palm(Bone::HandR)) * 0.5f;
    run.tick();
    const Vec3 handsNext = (palm(Bone::HandL) + palm(Bone::HandR)) * 0.5f;
    EXPECT_GT(glm::distance(handsNext, handsAtRelease), 0.003f) << "the arms move in the first frame of the throw";
    run.runUntilAfterRelease(0.12);
    const Vec3 hands = (palm(Bone::HandL) + palm(Bone::HandR)) * 0.5f;
    const Vec3 throwAlong = glm::normalize(run.ball->transform.position() - handsAtRelease);
    EXPECT_GT(glm::dot(hands - handsAtRelease, throwAlong), 0.2f) << "the hands swing along the throw";
    EXPECT_GT(glm::distance(run.ball->transform.position(), hands), 0.5f) << "and the ball has left them";
}

// The path from the ball bends over two fixed inner handles whatever the aim.
TEST(ThrowInSceneTest, ThePathsInnerHandlesStayWhereTheLevelSetsThem) {
    ThrowInRun run(levelPlans(2)->win);
    run.runUntil(2.3);
    const PathPoint& start = run.path->points[0];
    const PathPoint& end = run.path->points[1];
    EXPECT_EQ(start.handleOut, (Vec3{6.0f, 7.5f, 13.8f}));
    EXPECT_EQ(end.handleIn, (Vec3{6.17f, 7.0f, 9.8f}));
    EXPECT_EQ(start.handleIn, (Vec3{5.9f, 7.5f, 14.2f}));
    EXPECT_EQ(end.handleOut, (Vec3{6.1f, 5.8f, 7.9f}));
    // The drawn curve runs through them: the middle of the segment is the Bézier of the four points.
    const Vec3 mid = (start.position + 3.0f * start.handleOut + 3.0f * end.handleIn + end.position) / 8.0f;
    const auto& drawn = run.engine().find("linemeshren")->get<LineRenderer>()->points;
    float nearest = 1e9f;
    for (const Vec3& p : drawn) nearest = std::min(nearest, glm::distance(p, mid));
    EXPECT_LT(nearest, 0.1f);
}

// At the release the flight view takes over and moves to 2 m over its start and 5 m behind the landing
// point in 1.2 s.
TEST(ThrowInSceneTest, TheFlightViewCutsInAndEndsBehindTheLandingPoint) {
    ThrowInRun run(levelPlans(2)->win);
    Engine& e = run.engine();
    auto* vcam1 = e.find("vcam1")->get<VirtualCamera>();
    auto* vcam2 = e.find("vcam2ref")->get<VirtualCamera>();
    run.runUntil(1.0);
    EXPECT_EQ(e.cameraBrain().live(), vcam1);
    const Vec3 start = e.find("vcam2ref")->transform.position();
    while (!run.releaseAt && run.session.realTime() < 10.0) run.tick();
    ASSERT_TRUE(run.releaseAt.has_value());
    EXPECT_EQ(vcam1->priority, 10);
    EXPECT_EQ(vcam2->priority, 100);
    EXPECT_EQ(e.cameraBrain().live(), vcam2);
    run.runUntilAfterRelease(ThrowController::kCameraMoveSeconds + 2.0 * kTick);
    const Vec2 aim = run.controller->lastAim();
    const Vec3 end = e.find("vcam2ref")->transform.position();
    EXPECT_NEAR(end.x, aim.x, 1e-3f);
    EXPECT_NEAR(end.y, start.y + 2.0f, 1e-3f);
    EXPECT_NEAR(end.z, aim.y + 5.0f, 1e-3f);
}

// The flight view keeps the ball and both runners on screen from the cut to the result, short, wide and
// long throws alike (a long one carries the camera far past them), and, in flight, big enough to follow: a metre at that runner is never under kLeastPixelsPerMetre across on a 540 x 960
// screen (the old fixed view's size all through the flight) and mostly well over it. The picture never
// spins: from the release to the result the way up the screen points along the grass within
// kMostHeadingSpread of every other frame's (the throw's line, give or take), and never turns faster
// than kMostHeadingSpeed.
TEST(ThrowInSceneTest, TheFlightViewKeepsTheBallAndTheRunnersInViewAndLarge) {
    constexpr float kLeastPixelsPerMetre = 50.0f;
    constexpr float kMedianPixelsPerMetre = 80.0f;
    constexpr float kMostHeadingSpread = 45.0f;  // degrees
    constexpr float kMostHeadingSpeed = 60.0f;   // degrees a second
    struct Row {
        const char* name;
        std::vector<ScriptStep> plan;
        float least = kLeastPixelsPerMetre, median = kMedianPixelsPerMetre;
    };
    const LevelPlans* plans = levelPlans(2);
    // A long throw: from the middle of the screen up towards the far end of the grid.
    const std::vector<ScriptStep> longThrow{{2.0, "down", {"0.5", "0.5"}},
                                            {2.2, "move", {"0.5", "0.36"}},
                                            {2.4, "move", {"0.45", "0.3"}},
                                            {2.6, "up", {}}};
    // A short one, just past the inner handle, and a long one wide on the opponent's side that he takes in
    // flight, 18 m short of where the camera goes: framed from behind, all three, a little smaller.
    const std::vector<ScriptStep> shortThrow{{2.0, "tap", {"0.5", "0.62"}}};
    const std::vector<ScriptStep> longWide{{2.0, "down", {"0.5", "0.5"}},
                                           {2.2, "move", {"0.3", "0.36"}},
                                           {2.4, "move", {"0.2", "0.31"}},
                                           {2.6, "up", {}}};
    const Row rows[] = {{"win", plans->win},
                        {"at the opponent", plans->lose[0]},
                        {"wide of the opponent", plans->lose[1]},
                        {"short", shortThrow},
                        {"long", longThrow},
                        {"long and wide", longWide, kLeastPixelsPerMetre, 70.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ThrowInRun run(row.plan);
        Engine& e = run.engine();
        // The way up the screen along the grass (degrees from −z towards +x), unwrapped frame to frame.
        float heading = 0.0f, lowest = 0.0f, highest = 0.0f, fastest = 0.0f;
        bool headingKnown = false;
        const auto watchHeading = [&] {
            const Vec3 along = e.camera().rotation * Vec3{0.0f, 1.0f, 1.0f};
            const float now = glm::degrees(std::atan2(along.x, -along.z));
            if (!headingKnown) {
                heading = lowest = highest = now;
                headingKnown = true;
                return;
            }
            const float turn = std::remainder(now - heading, 360.0f);
            heading += turn;
            lowest = std::min(lowest, heading);
            highest = std::max(highest, heading);
            fastest = std::max(fastest, std::fabs(turn) / static_cast<float>(e.deltaTime()));
        };
        while (!run.releaseAt && run.session.realTime() < 10.0) run.tick();
        ASSERT_TRUE(run.releaseAt.has_value());
        watchHeading();
        while (run.now() - *run.releaseAt < e.cameraBrain().blendSeconds) {
            run.tick();
            watchHeading();
        }
        const Vec2 screen = e.screenSize();
        const auto onScreen = [&](Vec3 p) {
            const auto at = e.camera().worldToScreen(p, screen);
            return at && at->x > 0.0f && at->x < screen.x && at->y > 0.0f && at->y < screen.y;
        };
        const auto pixelsPerMetre = [&](Vec3 p) {
            const Vec3 right = e.camera().rotation * Vec3{1.0f, 0.0f, 0.0f};
            const auto a = e.camera().worldToScreen(p, screen), b = e.camera().worldToScreen(p + right, screen);
            return a && b ? glm::distance(*a, *b) : 0.0f;
        };
        // Through the flight to the first contact (the sizes), and on to the result.
        int frames = 0, ballOut = 0, nearerOut = 0, bothIn = 0;
        std::vector<float> sizes;
        while (!run.result && run.session.realTime() < 30.0) {
            const bool flying = !run.firstRunnerContact();
            run.tick();
            watchHeading();
            ++frames;
            const Vec3 ball = run.ball->transform.position();
            const Vec3 waist{0.0f, 1.0f, 0.0f};
            const Vec3 receiver = run.receiver->transform.position() + waist, opponent = run.opponent->transform.position() + waist;
            const Vec3 nearer = glm::distance(receiver, ball) <= glm::distance(opponent, ball) ? receiver : opponent;
            ballOut += !onScreen(ball);
            nearerOut += !onScreen(nearer);
            bothIn += onScreen(receiver) && onScreen(opponent);
            if (flying) sizes.push_back(pixelsPerMetre(nearer));
        }
        ASSERT_TRUE(run.firstRunnerContact().has_value());
        EXPECT_EQ(ballOut, 0);
        EXPECT_EQ(nearerOut, 0);
        EXPECT_EQ(bothIn, frames);
        ASSERT_FALSE(sizes.empty());
        std::sort(sizes.begin(), sizes.end());
        EXPECT_GE(sizes.front(), row.least);
        EXPECT_GE(sizes[sizes.size() / 2], row.median);
        EXPECT_TRUE(run.result.has_value());
        EXPECT_LE(highest - lowest, kMostHeadingSpread) << "the picture turns round";
        EXPECT_LE(fastest, kMostHeadingSpeed) << "the picture swings";
        RecordProperty(std::string(row.name) + " pixels per metre, least and median; heading spread and fastest turn",
                       std::to_string(sizes.front()) + " " + std::to_string(sizes[sizes.size() / 2]) + "; " +
                           std::to_string(highest - lowest) + " " + std::to_string(fastest));
    }
}

// Both turn tweens start the run, so two schedules of the run step go side by side: from 0.9 s after
// the release each step tick closes the receiver's gap to the ball twice over.
TEST(ThrowInSceneTest, TwoRunSchedulesStepTheRunnersTwiceATime) {
    ThrowInRun run(levelPlans(2)->win);
    while (!run.releaseAt && run.session.realTime() < 10.0) run.tick();
    run.runUntilAfterRelease(0.95);
    int steps = 0;
    while (run.now() - *run.releaseAt < 1.15 && !run.firstRunnerContact()) {
        const Vec3 ball = run.ball->transform.position(); // where the run steps of the next tick aim
        const Vec3 before = run.receiver->transform.position();
        run.tick();
        const Vec3 after = run.receiver->transform.position();
        if (after == before) continue;
        ++steps;
        const float kept = glm::distance(after, ball) / glm::distance(before, ball);
        const float once = 1.0f - ThrowController::kReceiverStep * run.controller->receiverSpeed();
        EXPECT_NEAR(kept, once * once, 1e-3f);
    }
    EXPECT_GT(steps, 3);
}

} // namespace
} // namespace md
