// The injury-treatment level played through the session with real pointer input on the built scene.
#include "scenes/InjuryTreatmentScene.h"

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Ui.h"
#include "scenes/InjuryTreatmentRun.h"
#include "scenes/LevelPlans.h"
#include "touchline/TreatmentClock.h"

namespace md {
namespace {

using test::InjuryTreatmentRun;

constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(6);
    if (!plans || plans->lose.size() != 2) return {};
    return {
        {"SprayThenWrapToTheRight", plans->win, true},
        {"SprayButNeverWrap", plans->lose[0], false},
        {"SprayThenDragToTheLeft", plans->lose[1], false},
    };
}

class InjuryTreatmentPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(InjuryTreatmentPlanTest, DecidesOnceAndHandsOverASecondLater) {
    const PlanCase& c = GetParam();
    InjuryTreatmentRun run(c.plan);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);

    // Every plan sprays the wound to the end: the bandage came out.
    EXPECT_TRUE(run.object("bndgg").activeSelf());
    EXPECT_FALSE(run.object("scratch1").activeSelf());

    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");
    const double decidedAt = run.progressions[1].at;
    if (c.won) {
        // The deciding frame still wraps once more.
        EXPECT_FLOAT_EQ(run.wrapped(), 102.0f);
    } else {
        // The treatment clock ran out.
        EXPECT_NEAR(decidedAt, injurytreatment::kTreatmentSeconds, 1.5 * kTick);
        EXPECT_LE(run.wrapped(), 100.0f);
    }
    EXPECT_NEAR(run.resultAt - decidedAt, tendingController::kHandOverSeconds, 1.5 * kTick);
    EXPECT_EQ(run.scaleAtResult, 1.0f);

    // The tutorial key is stored when the level is decided, not before.
    ASSERT_TRUE(run.keyStoredAt.has_value());
    EXPECT_NEAR(*run.keyStoredAt, decidedAt, 1e-9);
    EXPECT_FALSE(run.object("bandagetuto").activeSelf());

    // Nothing more is decided afterwards, even past the clock's end.
    run.runUntil(injurytreatment::kTreatmentSeconds + 3.0);
    EXPECT_EQ(run.progressions.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Plans, InjuryTreatmentPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(InjuryTreatmentSceneTest, TheCloseUpLooksAtTheWoundAndEveryPlanTargetIsOnIt) {
    InjuryTreatmentRun run;
    run.runUntil(1.2);
    Engine& e = run.engine();
    ASSERT_EQ(e.cameraBrain().live(), run.controller->vcam2);
    for (const char* name : {"sprayFrom[0]", "sprayTo[0]", "sprayFrom[1]", "sprayTo[1]", "wrapFrom", "wrapTo"}) {
        SCOPED_TRACE(name);
        const auto at = screenPositionOf(e, name);
        ASSERT_TRUE(at.has_value());
        EXPECT_GT(at->x, 0.0f);
        EXPECT_LT(at->x, e.screenSize().x);
        if (std::string(name).rfind("spray", 0) == 0) {
            const auto hit = e.physics().raycast(e.screenRay(*at));
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->tag, "Area");
        }
    }
    // The wound sits on the drawn shin: a ray through the middle of the shin bone meets the wound area.
    GameObject& knee = *run.object("skmsh").get<Animator>()->bone(Bone::ShinL);
    GameObject& ankle = *run.object("skmsh").get<Animator>()->bone(Bone::FootL);
    const Vec3 mid = glm::mix(ankle.transform.position(), knee.transform.position(), 0.5f);
    const auto midOnScreen = e.camera().worldToScreen(mid, e.screenSize());
    ASSERT_TRUE(midOnScreen.has_value());
    const auto hit = e.physics().raycast(e.screenRay(*midOnScreen));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->tag, "Area");
    EXPECT_LT(glm::distance(hit->point, mid), 0.08f);
    // The frame holds both knees and the hurt leg's foot, so the shapes round the wound read as legs.
    Animator& body = *run.object("skmsh").get<Animator>();
    for (Bone b : {Bone::ShinL, Bone::FootL, Bone::ShinR}) {
        SCOPED_TRACE(static_cast<int>(b));
        const auto joint = e.camera().worldToScreen(body.bone(b)->transform.position(), e.screenSize());
        ASSERT_TRUE(joint.has_value());
        EXPECT_GT(joint->x, 0.0f);
        EXPECT_LT(joint->x, e.screenSize().x);
        EXPECT_GT(joint->y, 0.0f);
        EXPECT_LT(joint->y, e.screenSize().y);
    }
    // The wrap drag runs to the right on the screen.
    EXPECT_GT(run.spot("wrapTo").x - run.spot("wrapFrom").x, 100.0f);
}

TEST(InjuryTreatmentSceneTest, TheBandageOnShowFollowsTheWrapWeight) {
    InjuryTreatmentRun run;
    run.runUntil(0.1);
    // Built to the unwrapped look, so the first frame on show is right.
    GameObject& strip = run.object("bandageStrip");
    EXPECT_NEAR(strip.transform.localScale.x, 0.0f, 0.003f);
    run.object("bndgg").setActive(true);
    GameObject& roll = run.object("bandageRoll");
    struct Row {
        float weight;
        float share; ///< of the bandage's length on show
    };
    for (const Row row : {Row{0.0f, 0.0f}, Row{50.0f, 0.5f}, Row{100.0f, 1.0f}, Row{102.0f, 1.0f}}) {
        SCOPED_TRACE(row.weight);
        run.mesh->setBlendShapeWeight(0, row.weight);
        run.tick();
        EXPECT_NEAR(strip.transform.localScale.x, row.share * injurytreatment::kBandageLength, 0.003f);
        EXPECT_NEAR(roll.transform.localPosition.x, row.share * injurytreatment::kBandageLength, 1e-5f);
    }
}

TEST(InjuryTreatmentSceneTest, TheTreatmentClockDrainsAndStopsWhenTheLevelIsWon) {
    InjuryTreatmentRun run(levelPlans(6)->win);
    RectTransform& bar = *run.object("clockBar").get<RectTransform>();
    const float full = bar.sizeDelta.x;
    run.runUntil(injurytreatment::kTreatmentSeconds / 4.0);
    EXPECT_NEAR(bar.sizeDelta.x, full * 0.75f, full * 0.01f);
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    const float stopped = bar.sizeDelta.x;
    EXPECT_GT(stopped, 0.0f);
    run.runUntil(injurytreatment::kTreatmentSeconds + 2.0);
    EXPECT_EQ(bar.sizeDelta.x, stopped);
    EXPECT_EQ(run.progressions.back().what, "complete");
}

TEST(InjuryTreatmentSceneTest, NoHintOrClockStaysUnderTheResultScreen) {
    // A first play left alone: the spray hint is up when the clock runs out, and the loss's result screen
    // comes with nothing of the play under it.
    InjuryTreatmentRun run;
    run.runUntil(2.0);
    ASSERT_TRUE(run.object("spraytuto").activeSelf());
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_FALSE(*run.result);
    run.tick();
    EXPECT_TRUE(run.object("Normalcnv").activeSelf());
    for (const char* name : {"spraytuto", "bandagetuto", "clockPanel"}) EXPECT_FALSE(run.object(name).activeSelf()) << name;
}

TEST(InjuryTreatmentSceneTest, WhenTheClockRunsOutTheClockAndTheLossSayTimeIsUp) {
    // Left alone: nothing is sprayed, nothing bandaged, and the clock runs out at 20 s.
    InjuryTreatmentRun run({}, true);
    Text& caption = *run.object("clockLabel").get<Text>();
    Text& failHint = *run.object("failHint").get<Text>();
    const std::string playing = caption.text, generic = failHint.text;
    run.runUntilClock(injurytreatment::kTreatmentSeconds - 0.1);
    EXPECT_EQ(caption.text, playing);
    run.runUntilClock(injurytreatment::kTreatmentSeconds + 0.1);
    // Until the result screen comes, the clock itself says why play goes on without him.
    ASSERT_EQ(run.progressions.back().what, "fail");
    EXPECT_TRUE(run.object("clockPanel").activeInHierarchy());
    EXPECT_EQ(caption.text, TreatmentClock::kTimeUpCaption);
    run.runToResult();
    run.tick();
    ASSERT_FALSE(*run.result);
    EXPECT_TRUE(run.object("failHint").activeInHierarchy());
    EXPECT_EQ(failHint.text, TreatmentClock::kTimeUpFailHint);
    EXPECT_NE(failHint.text, generic);
}

TEST(InjuryTreatmentSceneTest, AWonLevelKeepsTheClocksCaption) {
    InjuryTreatmentRun run(levelPlans(6)->win, true);
    const std::string playing = run.object("clockLabel").get<Text>()->text;
    run.runToResult();
    run.runUntil(injurytreatment::kTreatmentSeconds + 1.0);
    EXPECT_EQ(run.object("clockLabel").get<Text>()->text, playing);
}

} // namespace
} // namespace md
