// GameController on the built goalkeeper-block scene: the shot side and kind from "ver" and the
// tutorial, the alternation across restarts, the IK fade after the window, and the limb handles under
// real pointer input.
#include "setpiece/GameController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/GoalkeeperBlockScene.h"
#include "scenes/Scenes.h"
#include "scenes/SetPieceParts.h"
#include "../scenes/GoalkeeperBlockRun.h"

namespace md {
namespace {

using test::GoalkeeperRun;
using test::GoalkeeperShot;
using test::kFootShotSeed;
using test::kHandShotSeed;

constexpr double kWindowOpenSeconds = 2.5;
constexpr double kWindowCloseSeconds = 2.55;

// ---- Side and kind by "ver" and the tutorial ----

struct ShotRow {
    GoalkeeperShot shot;
    int kind;           ///< what the seed draws
    bool right;
    const char* target;
    const char* marker;
    int verAfter;
};

class ShotChoice : public ::testing::TestWithParam<ShotRow> {};

TEST_P(ShotChoice, SideKindTargetAndMarker) {
    const ShotRow row = GetParam();
    GoalkeeperRun run(row.shot);
    GameController& gc = *run.gc;
    ASSERT_EQ(gc.shotKind(), row.kind) << "the seed no longer draws this kind";
    EXPECT_EQ(gc.isRight(), row.right);
    EXPECT_EQ(gc.tutorial(), !row.shot.tutorialDone);
    EXPECT_EQ(run.prefs().getInt("ver"), row.verAfter);

    // Keeper and shooter on the side's spots.
    Engine& e = run.engine();
    const Vec3 keeper = e.find("goalkepper")->transform.position();
    const Vec3 keeperSpot = e.find(row.right ? "playerposRight" : "playerposLeft")->transform.position();
    EXPECT_NEAR(glm::distance(keeper, keeperSpot), 0.0f, 1e-4f);
    const Vec3 shooter = e.find("enemyRef")->transform.position();
    const Vec3 shooterSpot = e.find(row.right ? "enemyleft" : "enemyright")->transform.position();
    EXPECT_NEAR(glm::distance(shooter, shooterSpot), 0.0f, 1e-4f);

    // The dive goes to the shot's side.
    run.runUntilClock(2.05);
    EXPECT_TRUE(gc.goalkepperanim->getBool(row.right ? "SaveLeft" : "SaveRight"));
    EXPECT_FALSE(gc.goalkepperanim->getBool(row.right ? "SaveRight" : "SaveLeft"));

    // In the window: the ball heads for the target, only this shot's marker shows, the hint on a first play.
    run.runUntilClock(kWindowOpenSeconds + 0.02);
    const Vec3 target = e.find(row.target)->transform.position();
    const Vec3 flown = e.find("ball")->transform.position() - goalkeeperblock::kBallSpot;
    EXPECT_GT(glm::dot(glm::normalize(flown), glm::normalize(target - goalkeeperblock::kBallSpot)), 0.9999f);
    for (const char* m : {"handSpritel", "handSpriter", "footSpritel", "footSpriter"}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(e.find(m)->activeSelf(), std::string(m) == row.marker);
    }
    EXPECT_EQ(e.find("tutoOB")->activeSelf(), !row.shot.tutorialDone);
    EXPECT_FLOAT_EQ(e.timeScale(), GameController::kSlowTimeScale);

    // Closing the window hides the marker and stores the tutorial key.
    run.runUntilClock(kWindowCloseSeconds + 0.01);
    EXPECT_FALSE(e.find(row.marker)->activeSelf());
    EXPECT_EQ(run.prefs().getInt("block"), 1);
    EXPECT_FLOAT_EQ(e.timeScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    VerAndTutorial, ShotChoice,
    ::testing::Values(
        // Later plays: a stored 0 gives the right side and stores 1; a stored 1 the left and stores 0.
        ShotRow{{0, true, kFootShotSeed}, 0, true, "rightpos2", "footSpriter", 1},
        ShotRow{{0, true, kHandShotSeed}, 1, true, "rightPos", "handSpriter", 1},
        ShotRow{{1, true, kFootShotSeed}, 0, false, "leftpos2", "footSpritel", 0},
        ShotRow{{1, true, kHandShotSeed}, 1, false, "leftPos", "handSpritel", 0},
        // First play: always the left side and a glove shot.
        ShotRow{{0, false, kFootShotSeed}, 0, false, "leftPos", "handSpritel", 1},
        ShotRow{{0, false, kHandShotSeed}, 1, false, "leftPos", "handSpritel", 1},
        ShotRow{{1, false, kFootShotSeed}, 0, false, "leftPos", "handSpritel", 0}),
    [](const auto& info) {
        const ShotRow& r = info.param;
        return "ver" + std::to_string(r.shot.ver) + (r.shot.tutorialDone ? "_later" : "_first") +
               (r.kind ? "_hand" : "_foot");
    });

TEST(GameControllerSide, AlternatesAcrossRestarts) {
    GoalkeeperRun run({0, true, kFootShotSeed});
    std::vector<bool> sides{run.gc->isRight()};
    std::vector<int> stored{run.prefs().getInt("ver")};
    for (int i = 0; i < 3; ++i) {
        run.engine().loadScene(1);
        run.session.tick(); // load at the end of this tick
        run.session.tick(); // the new scene's start
        sides.push_back(run.engine().find("GameController")->get<GameController>()->isRight());
        stored.push_back(run.prefs().getInt("ver"));
    }
    EXPECT_EQ(sides, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(stored, (std::vector<int>{1, 0, 1, 0}));
}

// ---- The IK fade: 20 weights from 1 down to 0.05, then 0, 0.6 s after the window ----

TEST(GameControllerFade, TwentyStepsThenZero) {
    GoalkeeperRun run({0, true, kHandShotSeed});
    GameController& gc = *run.gc;
    EXPECT_FLOAT_EQ(gc.lh->weight, 0.0f); // off until the window opens
    run.runUntilClock(kWindowOpenSeconds + 0.01);
    EXPECT_FLOAT_EQ(gc.rf->weight, 1.0f);
    run.runUntilClock(kWindowCloseSeconds - 0.001);
    EXPECT_FLOAT_EQ(gc.lh->weight, 1.0f);

    std::vector<float> seen;
    double zeroAt = -1.0;
    while (run.now() < kWindowCloseSeconds + 1.0) {
        run.session.tick();
        const float w = gc.lh->weight;
        for (IKConstraint* c : {gc.rh, gc.lf, gc.rf}) ASSERT_FLOAT_EQ(c->weight, w);
        if (seen.empty() || seen.back() != w) seen.push_back(w);
        if (w == 0.0f && zeroAt < 0.0) zeroAt = run.now();
    }
    ASSERT_EQ(seen.size(), 21u);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(seen[static_cast<std::size_t>(i)], 1.0f - 0.05f * static_cast<float>(i), 1e-4f);
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_NEAR(zeroAt - kWindowCloseSeconds, 0.6, 0.02);
}

// ---- Limb handles under the pointer ----

TEST(GameControllerHandles, PressDragAndReleaseThroughTheCamera) {
    GoalkeeperRun run({0, true, kHandShotSeed});
    Engine& e = run.engine();
    GameController& gc = *run.gc;
    run.runUntilClock(kWindowOpenSeconds + 0.01);
    Collider& grid = *e.find("gridd")->get<Collider>();
    GameObject& hand = *e.find("RhndRef");
    Collider& handCollider = *hand.get<Collider>();
    auto tick = [&] { run.session.tick(); };
    auto screen = [&](const char* name) { return *screenPositionOf(e, name); };

    // A press on the sky selects nothing.
    run.session.pointerDown({e.screenSize().x * 0.5f, 5.0f});
    tick();
    EXPECT_EQ(gc.dragged(), nullptr);
    run.session.pointerUp({e.screenSize().x * 0.5f, 5.0f});
    tick();
    EXPECT_FALSE(grid.enabled);

    // Press on the handle: it is held, its own collider off, the grid's on.
    run.session.pointerDown(screen("RhndRef"));
    tick();
    EXPECT_EQ(gc.dragged(), &hand);
    EXPECT_FALSE(handCollider.enabled);
    EXPECT_TRUE(grid.enabled);

    // Dragged over the grid, it lands where the pointer meets the grid.
    const Vec3 marker = e.find("handSpriter")->transform.position();
    run.session.pointerMove(screen("handSpriter"));
    tick();
    EXPECT_NEAR(hand.transform.position().x, marker.x, 0.03f);
    EXPECT_NEAR(hand.transform.position().y, marker.y, 0.03f);
    EXPECT_NEAR(hand.transform.position().z, goalkeeperblock::kGridZ, 0.01f);

    // Off the grid it stays at the last grid point, also after the release.
    const Vec3 last = hand.transform.position();
    run.session.pointerMove({e.screenSize().x * 0.5f, 5.0f});
    tick();
    run.session.pointerUp({e.screenSize().x * 0.5f, 5.0f});
    tick();
    EXPECT_NEAR(glm::distance(hand.transform.position(), last), 0.0f, 1e-5f);
    EXPECT_EQ(gc.dragged(), nullptr);
    EXPECT_TRUE(handCollider.enabled);
    EXPECT_FALSE(grid.enabled);

    // The glove follows its handle under IK.
    run.runUntilClock(kWindowCloseSeconds - 0.005);
    EXPECT_LT(glm::distance(gc.goalkepperanim->boneWorldPosition(Bone::HandR), last), 0.12f);
}

// ---- What the player sees and does in the slow motion ----

struct SeenShot {
    const char* name;
    GoalkeeperShot shot;
    const char* handle; ///< the limb that the shot calls for
    const char* marker;
    const char* flightView;
    const char* closingView;
};
void PrintTo(const SeenShot& s, std::ostream* os) { *os << s.name; }

const SeenShot kSeenShots[] = {
    {"RightHand", {0, true, kHandShotSeed}, "RhndRef", "handSpriter", "myCam20", "myCam4"},
    {"RightFoot", {0, true, kFootShotSeed}, "LfootRef", "footSpriter", "myCam20", "myCam4"},
    {"LeftHand", {1, true, kHandShotSeed}, "LhndRef", "handSpritel", "myCam2", "myCam3"},
    {"LeftFoot", {1, true, kFootShotSeed}, "RfootRef", "footSpritel", "myCam2", "myCam3"},
};

class SlowMotionView : public ::testing::TestWithParam<SeenShot> {};

// The flight view looks along the shot: through the window the ball is seen on its marker.
TEST_P(SlowMotionView, TheBallIsSeenOnItsMarker) {
    const SeenShot& c = GetParam();
    GoalkeeperRun run(c.shot);
    Engine& e = run.engine();
    run.runUntilClock(kWindowOpenSeconds + 0.02);
    ASSERT_TRUE(e.find(c.marker)->activeSelf());
    const Vec2 ball = *screenPositionOf(e, "ball");
    const Vec2 marker = *screenPositionOf(e, c.marker);
    // Within a third of the ball's own size on the screen (its radius at its distance).
    const Camera& cam = e.camera();
    const Vec3 at = e.find("ball")->transform.position();
    const Vec2 rim = *cam.worldToScreen(at + (cam.rotation * Vec3{1.0f, 0.0f, 0.0f}) * kBallRadius, e.screenSize());
    EXPECT_LT(glm::distance(ball, marker), glm::distance(ball, rim) / 3.0f);
}

// Putting the glove or boot on the ball as it is seen saves the shot.
TEST_P(SlowMotionView, TheLimbDraggedOntoTheBallAsSeenSaves) {
    const SeenShot& c = GetParam();
    const double drag = 3.2; // real seconds: inside the window (2.5 s to 7.5 s)
    GoalkeeperRun run(c.shot, {ScriptStep{drag, "drag-object", {c.handle, "ball", "0.6"}}});
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

// The views by side: the flight view from the shot, the closing view 0.2 s after the window.
TEST_P(SlowMotionView, FlightAndClosingViewsOfTheShotsSide) {
    const SeenShot& c = GetParam();
    GoalkeeperRun run(c.shot);
    Engine& e = run.engine();
    run.runUntilClock(2.0);
    EXPECT_EQ(e.cameraBrain().live(), e.find("myCam")->get<VirtualCamera>());
    run.runUntilClock(2.1 + 0.01);
    EXPECT_EQ(e.cameraBrain().live(), e.find(c.flightView)->get<VirtualCamera>());
    run.runUntilClock(2.75 - 0.03);
    EXPECT_EQ(e.cameraBrain().live(), e.find(c.flightView)->get<VirtualCamera>());
    run.runUntilClock(2.75 + 0.03);
    EXPECT_EQ(e.cameraBrain().live(), e.find(c.closingView)->get<VirtualCamera>());
}

INSTANTIATE_TEST_SUITE_P(Shots, SlowMotionView, ::testing::ValuesIn(kSeenShots),
                         [](const ::testing::TestParamInfo<SeenShot>& info) { return std::string(info.param.name); });

// ---- The controller's creation ----

TEST(GameControllerCreation, InitialisesTheAnalyticsClient) {
    test::TestEngine t{gameScenes()};
    t.engine.loadScene(1);
    t.ticks(2);
    ASSERT_NE(t.engine.find("GameController"), nullptr);
    EXPECT_EQ(t.analytics.initializeCount(), 1);
}

} // namespace
} // namespace md
