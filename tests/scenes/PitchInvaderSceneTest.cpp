// The pitch-invader level played through the session with real pointer input on the built scene.
#include "scenes/PitchInvaderScene.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "scenes/LevelPlans.h"
#include "scenes/PitchInvaderRun.h"
#include "scenes/SetPieceParts.h"

namespace md {
namespace {

using test::PitchInvaderRun;

constexpr double kTick = 1.0 / 60.0;
constexpr double kSlack = 1.5 * kTick;
/// The catch routine's two 0.52 s waits each end on the first tick past them.
constexpr double kCatchSlack = 2.5 * kTick;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(9);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"SteeredIntoHisLine", plans->win, true},
        {"NoSteering", plans->lose[0], false},
        {"SteeredAway", plans->lose[1], false},
        {"SteeredPastHim", plans->lose[2], false},
    };
}

class PitchInvaderPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PitchInvaderPlanTest, CatchOrEscapeDecidesWithItsTimes) {
    const PlanCase& c = GetParam();
    PitchInvaderRun run(c.plan);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_NEAR(run.progressions[0].at, 0.0, 1e-9);
    EXPECT_EQ(run.scaleAtResult, 1.0f);
    // A first play: the tutorial counts as played 4.5 s in, before either ending.
    EXPECT_EQ(run.prefs().getInt("naked"), 1);
    const Vec3 stewardAtEnd = run.steward->transform.position();

    if (c.won) {
        ASSERT_TRUE(run.catchContact().has_value());
        const double contact = *run.catchContact();
        // The catch: ragdoll and removal at +0.52 s, held at +1.04 s, complete +2.04 s, hand-over +3.04 s.
        ASSERT_TRUE(run.removedAt && run.heldAt);
        EXPECT_NEAR(*run.removedAt - contact, 0.52, kSlack);
        EXPECT_NEAR(*run.heldAt - contact, 1.04, kCatchSlack);
        EXPECT_EQ(run.progressions[1].what, "complete");
        EXPECT_NEAR(run.progressions[1].at - contact, 2.04, kCatchSlack);
        EXPECT_NEAR(run.resultAt - contact, 3.04, kCatchSlack);
        EXPECT_TRUE(run.stewardAnim().getBool("Catch"));
        // The piece was knocked along the steward's forward (−z) and hangs on him.
        EXPECT_EQ(run.ragdoll->transform.parent(), &run.steward->transform);
        EXPECT_TRUE(run.ragdoll->activeInHierarchy());
        ASSERT_TRUE(run.pieceZAtHeld && run.stewardZAtHeld);
        EXPECT_LT(*run.pieceZAtHeld, *run.stewardZAtHeld - 1.0f);
    } else {
        EXPECT_FALSE(run.catchContact().has_value());
        EXPECT_FALSE(run.removedAt.has_value());
        // The escape is found by a test: every 0.5 s from the jump at 0.5 s.
        EXPECT_EQ(run.progressions[1].what, "fail");
        const double fail = run.progressions[1].at;
        const double checks = (fail - 0.5) / 0.5;
        EXPECT_NEAR(checks, std::round(checks), 2.0 * kTick);
        EXPECT_NEAR(run.resultAt - fail, 1.0, kSlack);
        EXPECT_LT(glm::length(run.naked->transform.position() - run.engine().find("pos2")->transform.position()), 2.0f);
        EXPECT_TRUE(run.invaderAnim().getBool("Breath"));
        EXPECT_TRUE(run.stewardAnim().getBool("Breath"));
    }
    // Both endings stop the runs at once: nobody moves on along z (after a catch, until the level has
    // hung him on the steward).
    const float zAtResult = run.steward->transform.position().z;
    run.runUntilClock(run.resultAt + 1.0);
    const std::optional<float> stoppedZ = c.won ? run.stewardZAtContact : run.stewardZAtFail;
    ASSERT_TRUE(stoppedZ.has_value());
    if (c.won) {
        EXPECT_EQ(*run.stewardZAtHeld, *stoppedZ);
        // Then he carries him off, back toward the hoarding, on his shoulder.
        EXPECT_GT(run.steward->transform.position().z - zAtResult, 0.8f) << "walking";
        EXPECT_EQ(run.ragdoll->transform.parent(), &run.steward->transform);
        const Vec3 hips = run.engine().find("ragdollFigure")->get<Animator>()->boneWorldPosition(Bone::Hips);
        EXPECT_GT(hips.y - run.steward->transform.position().y, 1.3f) << "up on his shoulder";
        EXPECT_LT(glm::length(Vec2{hips.x, hips.z} - Vec2{stewardAtEnd.x, run.steward->transform.position().z}), 0.6f);
        EXPECT_EQ(run.stewardAnim().currentClip(), Clip::Carry);
    } else {
        EXPECT_EQ(run.steward->transform.position().z, *stoppedZ);
    }
    EXPECT_EQ(run.gc->transform.position(), run.steward->transform.position());
}

INSTANTIATE_TEST_SUITE_P(Plans, PitchInvaderPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PitchInvaderSceneTest, EntryRunAndTutorialFollowTheTimeline) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "replay" : "first play");
        PitchInvaderRun run({}, tutorialDone);
        Engine& e = run.engine();
        GameObject* hint = e.find("tutoOB");
        auto* vcam1 = e.find("vcam1")->get<VirtualCamera>();
        auto* vcam2 = e.find("vcam2")->get<VirtualCamera>();
        const Vec3 pos1 = e.find("pos1")->transform.position();
        const Vec3 pos2 = e.find("pos2")->transform.position();

        run.runUntilClock(0.5 - kTick);
        EXPECT_FALSE(run.invaderAnim().getBool("Jump"));
        run.runUntilClock(0.5 + kTick);
        EXPECT_TRUE(run.invaderAnim().getBool("Jump"));
        run.runUntilClock(1.0 + kTick);
        EXPECT_EQ(run.naked->transform.position(), pos1);
        run.runUntilClock(1.5 - kTick);
        EXPECT_GT(vcam1->priority, vcam2->priority);
        EXPECT_FALSE(run.invaderAnim().getBool("Run"));

        // The run: he turns to the escape point, the chase view takes over and the chase steps begin,
        // one a tick: the steward 0.02 m and the invader 0.017 m along −z.
        run.runUntilClock(1.5 + 0.1 + kTick);
        EXPECT_TRUE(run.invaderAnim().getBool("Run"));
        EXPECT_FALSE(run.invaderAnim().getBool("Jump"));
        EXPECT_EQ(vcam1->priority, 10);
        EXPECT_EQ(vcam2->priority, 100);
        const Vec3 toEscape = glm::normalize(pos2 - run.naked->transform.position());
        EXPECT_GT(glm::dot(run.naked->transform.forward(), toEscape), 0.9999f);
        const Vec3 invaderFrom = run.naked->transform.position(), stewardFrom = run.steward->transform.position();
        for (int i = 0; i < 30; ++i) run.tick();
        EXPECT_NEAR(run.steward->transform.position().z - stewardFrom.z, -0.6f, 1e-3f);
        EXPECT_NEAR(run.naked->transform.position().z - invaderFrom.z, -0.51f, 1e-3f);
        EXPECT_EQ(run.naked->transform.position().x, invaderFrom.x);
        EXPECT_EQ(run.gc->transform.position(), run.steward->transform.position());

        // The hint from 2.5 s to 4.5 s on a first play; the key is set as it goes.
        run.runUntilClock(2.5 - kTick);
        EXPECT_FALSE(hint->activeSelf());
        run.runUntilClock(2.5 + kTick);
        EXPECT_EQ(hint->activeSelf(), !tutorialDone);
        run.runUntilClock(4.5 - kTick);
        EXPECT_EQ(hint->activeSelf(), !tutorialDone);
        EXPECT_EQ(run.prefs().getInt("naked"), tutorialDone ? 1 : 0);
        run.runUntilClock(4.5 + kTick);
        EXPECT_FALSE(hint->activeSelf());
        EXPECT_EQ(run.prefs().getInt("naked"), 1);
    }
}

TEST(PitchInvaderSceneTest, SteeringStepsEveryHeldFrameWithinTheStewardsLimits) {
    // Held 15 frames before the jump (0.1 s to 0.35 s): steps depend only on the side of the press point.
    struct Row {
        const char* name;
        float stewardX; ///< placed before the press (NAN: where the scene put him)
        float holdX;    ///< pointer x while held, the press being at 0.5
        float stewardDx;
    };
    const int frames = 15;
    const float step = 0.02f * frames;
    for (const Row row : {Row{"right of the press", NAN, 0.7f, -step}, Row{"left of the press", NAN, 0.3f, step},
                          Row{"on the press x", NAN, 0.5f, 0.0f}, Row{"right at the -1.3 limit", -1.3f, 0.7f, 0.0f},
                          Row{"right past the limit", -1.5f, 0.7f, 0.0f}, Row{"left at the 3.3 limit", 3.3f, 0.3f, 0.0f},
                          Row{"left past the limit", 3.6f, 0.3f, 0.0f}, Row{"right just inside", -1.29f, 0.7f, -0.02f},
                          Row{"left just inside", 3.29f, 0.3f, 0.02f}}) {
        SCOPED_TRACE(row.name);
        PitchInvaderRun run;
        run.tick();
        if (!std::isnan(row.stewardX)) run.placeSteward(row.stewardX);
        const double at = run.session.realTime();
        run.session.script().add({at + 0.05, "down", {"0.5", "0.75"}});
        run.session.script().add({at + 0.05 + kTick, "move", {std::to_string(row.holdX), "0.75"}});
        run.session.script().add({at + 0.05 + kTick * frames + 0.001, "up", {}});
        const Vec3 steward = run.steward->transform.position(), naked = run.naked->transform.position();
        for (int i = 0; i < frames + 8; ++i) run.tick();
        ASSERT_LT(run.now(), 0.5) << "before the jump";
        const Vec3 ds = run.steward->transform.position() - steward, dn = run.naked->transform.position() - naked;
        EXPECT_NEAR(ds.x, row.stewardDx, 1e-4f);
        EXPECT_NEAR(dn.x, -row.stewardDx * 0.5f, 1e-4f) << "the invader half as far the other way";
        EXPECT_EQ(ds.z, 0.0f);
        EXPECT_EQ(run.gc->transform.position(), run.steward->transform.position());
    }
}

TEST(PitchInvaderSceneTest, AfterAnEscapeSteeringStillMovesThemSidewaysAndALateCatchCannotTurnTheResult) {
    PitchInvaderRun run(levelPlans(9)->lose[0]);
    run.runToResult();
    ASSERT_EQ(run.progressions.size(), 2u);
    ASSERT_EQ(run.progressions[1].what, "fail");
    // They stand breathing, 0.5 m apart along z and 1.4 m across: steering left brings the steward in.
    const Vec3 steward = run.steward->transform.position(), naked = run.naked->transform.position();
    const double at = run.session.realTime();
    run.session.script().add({at + 0.05, "down", {"0.5", "0.75"}});
    run.session.script().add({at + 0.1, "move", {"0.3", "0.75"}});
    run.session.script().add({at + 1.0, "up", {}});
    run.runUntilClock(run.now() + 0.5);
    EXPECT_GT(run.steward->transform.position().x, steward.x);
    EXPECT_LT(run.naked->transform.position().x, naked.x);
    EXPECT_EQ(run.steward->transform.position().z, steward.z);
    run.runUntilClock(run.now() + 4.0);
    // The catch runs through and still reports complete; the lost result stands.
    ASSERT_TRUE(run.catchContact().has_value());
    ASSERT_EQ(run.progressions.size(), 3u);
    EXPECT_EQ(run.progressions[2].what, "complete");
    EXPECT_NEAR(run.progressions[2].at - *run.catchContact(), 2.04, kCatchSlack);
    EXPECT_FALSE(*run.result);
    EXPECT_EQ(run.prefs().getInt("league"), 0);
}

TEST(PitchInvaderSceneTest, ACatchDuringTheJumpWinsWithoutTouchingTheRemovedInvader) {
    // The steward in the invader's landing line as he jumps over: the contact comes before the run starts,
    // and the run's step at 1.5 s, the chase steps and the escape test find no invader.
    PitchInvaderRun run;
    run.tick();
    run.placeSteward(pitchinvader::kLanding.x);
    run.runUntilClock(1.0);
    ASSERT_TRUE(run.catchContact().has_value());
    EXPECT_LT(*run.catchContact(), 1.0);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
    ASSERT_TRUE(run.removedAt.has_value());
    EXPECT_LT(*run.removedAt, 1.5);
    EXPECT_TRUE(run.controller->invaderRemoved());
    EXPECT_NEAR(run.resultAt - *run.catchContact(), 3.04, kCatchSlack);
    // Steering after the removal moves only the steward and his rig.
    const float x = run.steward->transform.position().x;
    const double at = run.session.realTime();
    run.session.script().add({at + 0.05, "down", {"0.5", "0.75"}});
    run.session.script().add({at + 0.1, "move", {"0.3", "0.75"}});
    run.runUntilClock(run.now() + 0.3);
    EXPECT_GT(run.steward->transform.position().x, x);
    EXPECT_EQ(run.gc->transform.position().x, run.steward->transform.position().x);
}

/// Steering held left of the press for `seconds` from 2.05 s: 0.78 s brings the steward into the
/// invader's line; a little less or more still catches him, off-centre.
std::vector<ScriptStep> steerLeftFor(double seconds) {
    return {{2.0, "down", {"0.5", "0.75"}}, {2.05, "move", {"0.3", "0.75"}}, {2.05 + seconds, "up", {}}};
}

struct CatchCase {
    const char* name;
    double steerSeconds;
};

class PitchInvaderCatchView : public ::testing::TestWithParam<CatchCase> {};

TEST_P(PitchInvaderCatchView, KeepsBothMenWhollyInThePictureUntilTheResultAndTheEscapeZoneGoes) {
    PitchInvaderRun run(steerLeftFor(GetParam().steerSeconds), true);
    Engine& e = run.engine();
    const Vec2 screen = e.screenSize();
    auto onScreen = [&](Vec3 world) { return e.camera().worldToScreen(world, screen); };
    Animator* fallen = e.find("ragdollFigure")->get<Animator>();
    Animator* steward = &run.stewardAnim();
    const Bone outline[] = {Bone::Head, Bone::Hips, Bone::HandL, Bone::HandR, Bone::FootL, Bone::FootR};

    while (!run.removedAt && run.session.realTime() < 20.0) run.tick();
    ASSERT_TRUE(run.catchContact().has_value()) << "a catch";
    ASSERT_TRUE(run.removedAt.has_value());
    // From the blend into the catch view on (it starts at the contact) until the result screen covers it.
    run.runUntilAfter(run.catchContact(), 0.7);
    EXPECT_EQ(e.cameraBrain().live(), e.find("catchView")->get<VirtualCamera>());
    int ticks = 0;
    while (!run.result && run.session.realTime() < 20.0) {
        run.tick();
        ++ticks;
        for (Animator* body : {fallen, steward})
            for (Bone b : outline) {
                const auto p = onScreen(body->boneWorldPosition(b));
                ASSERT_TRUE(p.has_value());
                ASSERT_TRUE(p->x > 0.0f && p->x < screen.x && p->y > 0.0f && p->y < screen.y)
                    << (body == fallen ? "the fallen man's " : "the steward's ") << "bone " << static_cast<int>(b) << " at "
                    << p->x << ", " << p->y << ", " << run.now() - *run.catchContact() << " s after the contact";
            }
        // Where the level hangs him on the steward, before he is picked up, the two lie apart on screen.
        if (run.heldAt && *run.heldAt == run.now()) {
            const auto st = onScreen(steward->boneWorldPosition(Bone::Hips));
            const auto him = onScreen(fallen->boneWorldPosition(Bone::Hips));
            EXPECT_GT(std::fabs(st->x - him->x), screen.x * 0.15f);
        }
    }
    EXPECT_GT(ticks, 120);
    // He cannot get away any more: the zone and its flag have gone.
    EXPECT_FALSE(e.find("escapeZone")->activeInHierarchy());
    EXPECT_FALSE(e.find("escapeFlag")->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Catches, PitchInvaderCatchView,
                         ::testing::Values(CatchCase{"InHisLine", 0.78}, CatchCase{"SteeredShort", 0.66},
                                           CatchCase{"SteeredLong", 0.9}),
                         [](const ::testing::TestParamInfo<CatchCase>& info) { return std::string(info.param.name); });

TEST(PitchInvaderSceneTest, TheChaseViewKeepsBothMenInThePictureAndStaysClearOfTheGoal) {
    // Steered about 2 m toward screen-left (+x) from the run's start, the men drift apart; and steered
    // away a long way either side. Every tick of the chase the view is outside the goal and both men are
    // wholly in the picture; while the steward stays outside the goal's width, no part of the goal near
    // the view is in the picture either. (Steered all the way left he runs across the mouth of the goal
    // while still level with it, and its near post is then between any view from behind and him.)
    struct Row {
        const char* name;
        std::vector<ScriptStep> plan;
        bool goalOutOfThePicture;
    };
    const std::vector<Row> rows = {
        {"left two metres", steerLeftFor(1.67), true},
        {"right far", {{2.0, "down", {"0.5", "0.75"}}, {2.05, "move", {"0.7", "0.75"}}, {5.0, "up", {}}}, true},
        {"left far", steerLeftFor(4.0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PitchInvaderRun run(row.plan, true);
        Engine& e = run.engine();
        const Vec2 screen = e.screenSize();
        auto* chase = e.find("vcam2")->get<VirtualCamera>();
        const GameObject& goal = *e.find("goal");
        const Vec3 line = goal.transform.position();
        const float hw = kGoalWidth * 0.5f;
        // Corners of the goal's frame and net.
        std::vector<Vec3> goalPoints;
        for (float x : {-hw, hw})
            for (float y : {0.0f, kGoalHeight})
                for (float z : {0.0f, kGoalDepth * 0.5f, kGoalDepth}) goalPoints.push_back(line + Vec3{x, y, z});
        Animator* bodies[] = {&run.stewardAnim(), &run.invaderAnim()};
        const Bone outline[] = {Bone::Head, Bone::Hips, Bone::HandL, Bone::HandR, Bone::FootL, Bone::FootR};
        int ticks = 0;
        run.runUntilClock(1.5 + 0.8); // the blend into the chase view is over
        while (!run.catchContact() && run.progressions.size() < 2 && run.session.realTime() < 20.0) {
            run.tick();
            if (e.cameraBrain().live() != chase) continue;
            ++ticks;
            const Vec3 eye = e.camera().position;
            const bool inGoal = eye.x > line.x - hw - 0.3f && eye.x < line.x + hw + 0.3f && eye.z > line.z - 0.3f &&
                                eye.z < line.z + kGoalDepth + 0.3f && eye.y < kGoalHeight + 0.3f;
            ASSERT_FALSE(inGoal) << "at " << run.now();
            for (const Vec3& p : goalPoints) {
                if (!row.goalOutOfThePicture || glm::length(p - eye) > 8.0f) continue;
                const auto s = e.camera().worldToScreen(p, screen);
                if (s) {
                    ASSERT_FALSE(s->x > 0.0f && s->x < screen.x && s->y > 0.0f && s->y < screen.y)
                        << "goal corner " << p.x << ", " << p.y << ", " << p.z << " in the picture at " << run.now();
                }
            }
            for (Animator* body : bodies)
                for (Bone b : outline) {
                    const auto s = e.camera().worldToScreen(body->boneWorldPosition(b), screen);
                    ASSERT_TRUE(s.has_value());
                    ASSERT_TRUE(s->x > 0.0f && s->x < screen.x && s->y > 0.0f && s->y < screen.y)
                        << (body == bodies[0] ? "steward" : "invader") << " bone " << static_cast<int>(b) << " off at "
                        << run.now();
                }
        }
        EXPECT_GT(ticks, 200);
    }
}

TEST(PitchInvaderSceneTest, TheHintGoesOnceTheStewardHasBeenSteered) {
    // A first play: the hint comes up at 2.5 s; sliding the finger left steers him from 2.6 s on.
    const std::vector<ScriptStep> plan = {{2.6, "down", {"0.5", "0.75"}}, {2.65, "move", {"0.3", "0.75"}}, {3.2, "up", {}}};
    PitchInvaderRun run(plan);
    GameObject* hint = run.engine().find("tutoOB");
    run.runUntilClock(2.6);
    EXPECT_TRUE(hint->activeSelf());
    std::optional<double> goneAt;
    while (!goneAt && run.now() < 4.5) {
        run.tick();
        if (!hint->activeSelf()) goneAt = run.now();
    }
    ASSERT_TRUE(goneAt.has_value());
    // 0.3 m at 0.02 m a held frame: 15 frames after the slide began.
    EXPECT_NEAR(*goneAt, 2.65 + 16 * kTick, 3 * kTick);
    // The tutorial still counts as played at 4.5 s.
    run.runUntilClock(4.5 + kTick);
    EXPECT_EQ(run.prefs().getInt("naked"), 1);
}

TEST(PitchInvaderSceneTest, AStewardSteeredBeforeTheHintNeverShowsItInAFrame) {
    // A first play steered from 1.7 s on: he is well off his line when the level brings the hint up at
    // 2.5 s, so not one tick ends with it on screen.
    const std::vector<ScriptStep> plan = {{1.7, "down", {"0.5", "0.75"}}, {1.75, "move", {"0.3", "0.75"}}, {2.3, "up", {}}};
    PitchInvaderRun run(plan);
    GameObject* hint = run.engine().find("tutoOB");
    const float startX = run.steward->transform.position().x;
    while (run.now() < 4.5 + kTick && !run.result) {
        run.tick();
        ASSERT_FALSE(hint->activeSelf()) << "at " << run.now();
    }
    EXPECT_GT(std::fabs(run.steward->transform.position().x - startX), 0.3f);
    // The level did bring it up: its tutorial counts as played at 4.5 s.
    EXPECT_EQ(run.prefs().getInt("naked"), 1);
}

} // namespace
} // namespace md
