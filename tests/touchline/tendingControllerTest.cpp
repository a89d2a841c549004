// tendingController on the built injury-treatment scene, with the pointer driven tick by tick at the
// screen spots of the wound: spraying before and after the opening, the puffs and the hint, the pause,
// the bandage by direction, the reference point of a new press, the win frame and a loss from outside.
#include "touchline/tendingController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/PhysicsSystem.h"
#include "scenes/InjuryTreatmentRun.h"
#include "scenes/InjuryTreatmentScene.h"

namespace md {
namespace {

using test::InjuryTreatmentRun;

constexpr double kTick = 1.0 / 60.0;
constexpr double kSprayFrom = 1.0;

/// Moves the pointer (already down) back and forth over the wound for one tick.
void sweepOnce(InjuryTreatmentRun& run, int& step) {
    const Vec2 a = run.spot("sprayFrom[0]"), b = run.spot("sprayTo[0]");
    const float k = 0.5f + 0.5f * std::sin(static_cast<float>(step++) * 0.3f);
    run.move(glm::mix(a, b, k));
}

/// Sprays from the start of spraying until the bandage is out.
void sprayToTheBandage(InjuryTreatmentRun& run) {
    run.runUntil(kSprayFrom + 0.1);
    run.down(run.spot("sprayFrom[0]"));
    int step = 0;
    while (!run.object("bndgg").activeSelf() && run.session.realTime() < 6.0) sweepOnce(run, step);
    run.up();
    ASSERT_TRUE(run.object("bndgg").activeSelf());
}

TEST(tendingControllerTest, EarlyTouchesShowTheSprayAndItFollowsButNoFoamComesBeforeOneSecond) {
    InjuryTreatmentRun run;
    run.runUntil(0.2);
    Engine& e = run.engine();
    GameObject& spray = run.object("spray");
    const float sprayZ = spray.transform.position().z;
    EXPECT_FALSE(spray.activeSelf());
    run.down(run.spot("sprayFrom[0]"));
    EXPECT_TRUE(spray.activeSelf());
    // The opening view stands still until 0.5 s: the spray sits where the ray meets the wound.
    int step = 0;
    while (run.session.realTime() < 0.45) {
        sweepOnce(run, step);
        const auto hit = e.physics().raycast(e.screenRay(e.input().position()));
        ASSERT_TRUE(hit && hit->tag == "Area");
        EXPECT_NEAR(spray.transform.position().x, hit->point.x, 1e-4f);
        EXPECT_NEAR(spray.transform.position().y, hit->point.y, 1e-4f);
        EXPECT_EQ(spray.transform.position().z, sprayZ);
    }
    while (run.session.realTime() < kSprayFrom - kTick) sweepOnce(run, step);
    EXPECT_EQ(run.puffs(), 0);
    // From one second on, holding over the wound lays foam.
    while (run.session.realTime() < kSprayFrom + 0.1) sweepOnce(run, step);
    EXPECT_GT(run.puffs(), 0);
    run.up();
    EXPECT_FALSE(spray.activeSelf());
}

TEST(tendingControllerTest, APressBesideTheWoundSlidingOntoItLaysFoamWithTheSprayHidden) {
    InjuryTreatmentRun run;
    run.runUntil(kSprayFrom + 0.2);
    const Vec2 onWound = run.spot("sprayFrom[0]");
    const Vec2 beside = onWound + Vec2{0.0f, 160.0f};
    const auto hit = run.engine().physics().raycast(run.engine().screenRay(beside));
    ASSERT_TRUE(!hit || hit->tag != "Area");
    run.down(beside);
    run.move(onWound);
    run.hold(20);
    EXPECT_FALSE(run.object("spray").activeSelf());
    EXPECT_GE(run.puffs(), 4);
}

TEST(tendingControllerTest, FoamComesAtMostEveryPuffStepAndTheNineteenthBringsTheBandageASecondLater) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "replay" : "first play");
        InjuryTreatmentRun run({}, tutorialDone);
        GameObject& sprayHint = run.object("spraytuto");
        GameObject& bandageHint = run.object("bandagetuto");
        GameObject& spray = run.object("spray");
        run.runUntil(kSprayFrom + 0.05);
        EXPECT_EQ(sprayHint.activeSelf(), !tutorialDone);

        // Spray tick by tick, noting the puffs, when the hint goes and when the spray is put away.
        run.down(run.spot("sprayFrom[0]"));
        std::vector<double> puffAt;
        if (run.puffs() > 0) puffAt.push_back(run.engine().time());
        std::optional<int> hintGoneAt;
        std::optional<double> sprayAwayAt;
        int step = 0;
        while (puffAt.size() < tendingController::kPuffCount + 1 && run.session.realTime() < 4.0) {
            const int before = run.puffs();
            sweepOnce(run, step);
            if (run.puffs() > before) puffAt.push_back(run.engine().time());
            if (!hintGoneAt && !tutorialDone && !sprayHint.activeSelf()) hintGoneAt = run.puffs();
            if (!sprayAwayAt && !spray.activeSelf()) sprayAwayAt = run.engine().time();
            if (sprayAwayAt && run.engine().time() > *sprayAwayAt + 0.5) break;
        }
        ASSERT_EQ(puffAt.size(), static_cast<std::size_t>(tendingController::kPuffCount));
        for (std::size_t i = 1; i < puffAt.size(); ++i) {
            const double gap = puffAt[i] - puffAt[i - 1];
            EXPECT_GE(gap, tendingController::kPuffEverySeconds - 1e-6);
            EXPECT_LE(gap, tendingController::kPuffEverySeconds + 2.0 * kTick);
        }
        if (!tutorialDone) {
            ASSERT_TRUE(hintGoneAt.has_value());
            EXPECT_EQ(*hintGoneAt, tendingController::kSprayHintPuffs);
        }
        EXPECT_FALSE(sprayHint.activeSelf());
        ASSERT_TRUE(sprayAwayAt.has_value());
        EXPECT_NEAR(*sprayAwayAt - puffAt.back(), tendingController::kPuffEverySeconds, 1.5 * kTick);

        // Every puff lies on the wound's front, between one and two template sizes.
        GameObject& area = run.object("woundArea");
        const Mat4 toArea = glm::inverse(area.transform.worldMatrix());
        for (GameObject* g : run.engine().objects()) {
            if (g->name != "sphr" || !g->activeSelf()) continue;
            const float size = g->transform.localScale.x;
            EXPECT_GE(size, injurytreatment::kPuffDiameter);
            EXPECT_LE(size, 2.0f * injurytreatment::kPuffDiameter);
            const Vec3 local = Vec3{toArea * Vec4{g->transform.position(), 1.0f}};
            EXPECT_LE(std::abs(local.x), injurytreatment::kWoundBox.x * 0.5f + 1e-4f);
            EXPECT_LE(std::abs(local.y), injurytreatment::kWoundBox.y * 0.5f + 1e-4f);
            EXPECT_NEAR(local.z, -injurytreatment::kWoundBox.z * 0.5f, 0.04f);
        }

        // The pause: a new press over the wound brings out no spray and no foam.
        run.up();
        run.down(run.spot("sprayFrom[0]"));
        EXPECT_FALSE(spray.activeSelf());
        while (run.engine().time() < puffAt.back() + tendingController::kPuffEverySeconds +
                                         tendingController::kBandageAfterSpraySeconds - 2.0 * kTick) {
            sweepOnce(run, step);
            EXPECT_EQ(run.puffs(), tendingController::kPuffCount);
            EXPECT_FALSE(run.object("bndgg").activeSelf());
            EXPECT_FALSE(spray.activeSelf());
        }
        run.hold(3);
        // After it: the foam is gone, the wound has its treated look and the bandage is out.
        EXPECT_EQ(run.puffs(), 0);
        EXPECT_FALSE(run.object("scratch1").activeSelf());
        EXPECT_TRUE(run.object("scratch2").activeSelf());
        EXPECT_TRUE(run.object("bndgg").activeSelf());
        EXPECT_EQ(bandageHint.activeSelf(), !tutorialDone);
        EXPECT_EQ(run.prefs().getInt("tending"), tutorialDone ? 1 : 0);
    }
}

TEST(tendingControllerTest, OnlyHoldingRightOfThePressWrapsTheBandage) {
    struct Row {
        const char* name;
        std::vector<Vec2> moves; ///< offsets from the press point, one per tick, then held still
        float wrapped;           ///< after the moves and 10 held ticks
    };
    const std::vector<Row> rows = {
        {"left", {{-20, 0}, {-40, 0}, {-60, 0}, {-80, 0}}, 0.0f},
        {"up and down", {{0, -30}, {0, -60}, {0, -30}, {0, 30}, {0, 60}}, 0.0f},
        {"right, then held still", {{30, 0}}, 2.0f * 11},
        {"right and up", {{30, -40}, {30, -80}}, 2.0f * 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InjuryTreatmentRun run;
        sprayToTheBandage(run);
        const Vec2 press = run.spot("wrapFrom") + Vec2{60.0f, 0.0f};
        run.down(press);
        EXPECT_EQ(run.wrapped(), 0.0f) << "the press frame itself is not right of the press";
        for (const Vec2 offset : row.moves) run.move(press + offset);
        run.hold(10);
        EXPECT_FLOAT_EQ(run.wrapped(), row.wrapped);
        run.up();
    }
}

TEST(tendingControllerTest, ANewPressSetsANewReferenceAndKeepsTheProgress) {
    InjuryTreatmentRun run;
    sprayToTheBandage(run);
    const Vec2 first = run.spot("wrapFrom");
    run.down(first);
    run.move(first + Vec2{40.0f, 0.0f});
    run.hold(9);
    run.up();
    EXPECT_FLOAT_EQ(run.wrapped(), 20.0f);
    // Pressed again further right: right of the old press, but not of the new one.
    const Vec2 second = first + Vec2{100.0f, 0.0f};
    run.down(second);
    run.hold(10);
    run.move(second + Vec2{-30.0f, 0.0f});
    run.hold(5);
    EXPECT_FLOAT_EQ(run.wrapped(), 20.0f);
    run.move(second + Vec2{10.0f, 0.0f});
    EXPECT_FLOAT_EQ(run.wrapped(), 22.0f);
}

TEST(tendingControllerTest, TheHintGoesPastFiftyAndTheFrameThatFindsMoreThanNinetyNineWins) {
    InjuryTreatmentRun run;
    sprayToTheBandage(run);
    GameObject& hint = run.object("bandagetuto");
    ASSERT_TRUE(hint.activeSelf());
    const Vec2 press = run.spot("wrapFrom");
    run.down(press);
    std::vector<float> weights;
    for (int frame = 1; frame <= 50; ++frame) {
        run.move(press + Vec2{static_cast<float>(frame), 0.0f});
        weights.push_back(run.wrapped());
        EXPECT_EQ(hint.activeSelf(), run.wrapped() <= tendingController::kWrapHintGone) << run.wrapped();
    }
    EXPECT_FLOAT_EQ(weights.back(), 100.0f);
    EXPECT_EQ(run.progressions.size(), 1u) << "100 is not yet decided";
    EXPECT_EQ(run.prefs().getInt("tending"), 0);

    // The 51st frame tests first, then wraps once more.
    run.move(press + Vec2{51.0f, 0.0f});
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[1].what, "complete");
    EXPECT_FLOAT_EQ(run.wrapped(), 102.0f);
    EXPECT_EQ(run.prefs().getInt("tending"), 1);
    // Decided: holding on wraps no further.
    run.hold(10);
    EXPECT_FLOAT_EQ(run.wrapped(), 102.0f);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

TEST(tendingControllerTest, ALossReportedFromOutsideStopsTheBandageAndStandsAgainstALaterWin) {
    InjuryTreatmentRun run;
    sprayToTheBandage(run);
    const Vec2 press = run.spot("wrapFrom");
    run.down(press);
    run.move(press + Vec2{30.0f, 0.0f});
    run.hold(9);
    ASSERT_FLOAT_EQ(run.wrapped(), 20.0f);
    run.controller->winlose(false);
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[1].what, "fail");
    EXPECT_EQ(run.prefs().getInt("tending"), 1);
    run.hold(20);
    EXPECT_FLOAT_EQ(run.wrapped(), 20.0f);
    run.controller->winlose(true);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_FALSE(*run.result);
    EXPECT_EQ(run.progressions.size(), 2u);
}

} // namespace
} // namespace md
