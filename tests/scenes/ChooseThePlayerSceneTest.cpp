// The choose-the-player level played through the session with real taps on the built scene.
#include "scenes/ChooseThePlayerScene.h"

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/camera/VirtualCamera.h"
#include "platform/physics/PhysicsSystem.h"
#include "scenes/BodyClearance.h"
#include "scenes/ChooseThePlayerRun.h"
#include "scenes/LevelPlans.h"

namespace md {
namespace {

using test::ChooseThePlayerRun;

constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(10);
    if (!plans || plans->lose.size() != 2) return {};
    return {
        {"RightPlayer", plans->win, true},
        {"LeftPlayer", plans->lose[0], false},
        {"PitchThenLeftPlayer", plans->lose[1], false},
    };
}

class ChooseThePlayerPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ChooseThePlayerPlanTest, TheChoiceDecidesOnTheTimesFromTheTap) {
    const PlanCase& c = GetParam();
    ChooseThePlayerRun run(c.plan);
    run.runUntil(0.5);
    EXPECT_TRUE(run.tutoobject->activeSelf()) << "a first play shows the hint";
    EXPECT_FALSE(run.leftplayer->activeSelf() || run.rightplayer->activeSelf());

    run.runToResult();
    ASSERT_TRUE(run.choiceAt.has_value());
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
    const double tap = *run.choiceAt;
    EXPECT_NEAR(tap, c.plan.back().at, 2.5 * kTick) << "the plan's last tap chooses";

    // Only the chosen side's marker and runner appear.
    EXPECT_EQ(run.leftMarkerSeen, !c.won);
    EXPECT_EQ(run.rightMarkerSeen, c.won);
    ASSERT_EQ(run.runner(), c.won ? run.rightplayer : run.leftplayer);
    EXPECT_FALSE((c.won ? run.leftplayer : run.rightplayer)->activeSelf());

    // Run at 1 s, slide at 3 s, hit or jump at 4 s, defender at his spot and result event at 5 s,
    // hand-over at 6 s.
    ASSERT_TRUE(run.runAt && run.slideAt);
    EXPECT_NEAR(*run.runAt - tap, 1.0, 1.5 * kTick);
    EXPECT_NEAR(*run.slideAt - tap, 3.0, 1.5 * kTick);
    if (c.won) {
        ASSERT_TRUE(run.jumpAt && run.jumpEndAt);
        EXPECT_NEAR(*run.jumpAt - tap, 4.0, 1.5 * kTick);
        EXPECT_NEAR(*run.jumpEndAt - tap, 5.0, 1.5 * kTick);
        EXPECT_FALSE(run.hitAt.has_value());
    } else {
        ASSERT_TRUE(run.hitAt.has_value());
        EXPECT_NEAR(*run.hitAt - tap, 4.0, 1.5 * kTick);
        EXPECT_FALSE(run.jumpAt.has_value());
    }
    // The defender's run ends at his spot at 5 s, unless his slide has met the man it brought down: it
    // stops against him there.
    if (c.won) {
        ASSERT_TRUE(run.defenderArrivedAt.has_value());
        EXPECT_NEAR(*run.defenderArrivedAt - tap, 5.0, 1.5 * kTick);
    } else {
        EXPECT_FALSE(run.defenderArrivedAt.has_value());
        EXPECT_TRUE(run.enemyy->get<KeepsClearOf>()->stopped());
        const float gap = bodyGap(*run.enemyy->get<Animator>(), *run.leftplayer->get<Animator>());
        EXPECT_GE(gap, 0.0f);
        EXPECT_LT(gap, 0.1f) << "he lies against the fallen man";
    }
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");
    EXPECT_NEAR(run.progressions[1].at - tap, 5.0, 1.5 * kTick);
    EXPECT_NEAR(run.resultAt - tap, 6.0, 1.5 * kTick);
    EXPECT_EQ(run.scaleAtResult, 1.0f);

    // At the hand-over the run view is live. The runner who jumped is still on his way to friendwin;
    // the one who was brought down lies where the tackle caught him.
    Engine& e = run.engine();
    EXPECT_EQ(e.cameraBrain().live(), e.find("vcam2")->get<VirtualCamera>());
    ASSERT_TRUE(run.runnerAtResult.has_value());
    if (c.won) {
        const float left = glm::distance(*run.runnerAtResult, choosetheplayer::kFriendWin);
        EXPECT_GT(left, 0.05f);
        EXPECT_LT(left, glm::distance(choosetheplayer::kRightSpot, choosetheplayer::kFriendWin) * 0.1f);
    } else {
        ASSERT_TRUE(run.runnerAtHit.has_value());
        EXPECT_LT(glm::distance(*run.runnerAtResult, *run.runnerAtHit), 0.01f);
    }

    // The tutorial was done at the choice, whatever came of it; the level counts no "again".
    EXPECT_EQ(run.keyAtChoice, 1);
    EXPECT_FALSE(run.hintAtChoice);
    EXPECT_EQ(run.prefs().getInt("switch"), 1);
    EXPECT_EQ(run.prefs().getInt("again"), 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, ChooseThePlayerPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(ChooseThePlayerSceneTest, RaysThroughTheCameraFindEachCandidateAndTheGrass) {
    ChooseThePlayerRun run;
    run.runUntil(0.5);
    Engine& e = run.engine();
    struct Row {
        const char* object;
        const char* tag;
    };
    for (const Row row : {Row{"fakeleft", "a"}, Row{"fakeright", "b"}, Row{"pitchSpot", "Ground"}}) {
        SCOPED_TRACE(row.object);
        const auto at = screenPositionOf(e, row.object);
        ASSERT_TRUE(at.has_value());
        EXPECT_GT(at->x, 0.0f);
        EXPECT_LT(at->x, e.screenSize().x);
        EXPECT_GT(at->y, 0.0f);
        EXPECT_LT(at->y, e.screenSize().y);
        const auto hit = e.physics().raycast(e.screenRay(*at));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->tag, row.tag);
    }
    // Left and right on the screen as in the world.
    EXPECT_LT(screenPositionOf(e, "fakeleft")->x, screenPositionOf(e, "fakeright")->x);
}

// A tap anywhere on the white ring round a candidate's feet (1.2 m across) chooses him, as does a tap
// on his body; a tap on the grass just outside the ring, on the camera's side, chooses nobody.
constexpr float kRingRadius = 0.6f;

struct RingTap {
    std::string name;
    const char* candidate;
    float radius; ///< from the candidate's feet, in ring radii
    float degrees;
    const char* marker; ///< the marker the tap shows (null: nobody is chosen)
};
void PrintTo(const RingTap& t, std::ostream* os) { *os << t.name; }

std::vector<RingTap> ringTaps() {
    std::vector<RingTap> taps;
    for (int d = 0; d < 360; d += 30) {
        taps.push_back({"LeftRingEdge" + std::to_string(d), "fakeleft", 0.97f, float(d), "seleceterleft"});
        taps.push_back({"RightRingEdge" + std::to_string(d), "fakeright", 0.97f, float(d), "seleceterright"});
    }
    // Outside the ring toward the camera (−z, at 180°), where no body stands in the ray's way.
    taps.push_back({"LeftJustOutside", "fakeleft", 1.25f, 180.0f, nullptr});
    taps.push_back({"RightJustOutside", "fakeright", 1.25f, 200.0f, nullptr});
    return taps;
}

class ChooseThePlayerRingTest : public ::testing::TestWithParam<RingTap> {};

TEST_P(ChooseThePlayerRingTest, WhatIsDrawnIsWhatCanBeTapped) {
    const RingTap& t = GetParam();
    // Where the point on the grass is on the screen, through the choice view.
    Vec2 at{0.0f};
    {
        ChooseThePlayerRun look;
        look.runUntil(0.5);
        Engine& e = look.engine();
        const float a = glm::radians(t.degrees);
        const Vec3 feet = e.find(t.candidate)->transform.position();
        const float r = kRingRadius * t.radius;
        const Vec3 point = feet + Vec3{std::sin(a) * r, 0.015f, std::cos(a) * r};
        const auto screen = e.camera().worldToScreen(point, e.screenSize());
        ASSERT_TRUE(screen.has_value());
        at = *screen / e.screenSize();
    }
    ChooseThePlayerRun run({ScriptStep{1.0, "tap", {std::to_string(at.x), std::to_string(at.y)}}});
    run.runUntil(1.3);
    if (t.marker) {
        ASSERT_TRUE(run.choiceAt.has_value());
        EXPECT_TRUE(run.engine().find(t.marker)->activeSelf());
    } else {
        EXPECT_FALSE(run.choiceAt.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Taps, ChooseThePlayerRingTest, ::testing::ValuesIn(ringTaps()),
                         [](const ::testing::TestParamInfo<RingTap>& info) { return info.param.name; });

} // namespace
} // namespace md
