// The referee-dialog level played through the session with real taps on the built scene's answer buttons.
#include "scenes/RefereeDialogScene.h"

#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "scenes/LevelPlans.h"
#include "scenes/RefereeDialogRun.h"

namespace md {
namespace {

using test::RefereeDialogRun;

constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
    int chosen; ///< the answer that counts: the plan's first
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(11);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"FreeKick", plans->win, true, 2},
        {"PlayOn", plans->lose[0], false, 0},
        {"ThrowIn", plans->lose[1], false, 3},
        {"CornerThenFreeKick", plans->lose[2], false, 1},
    };
}

class RefereeDialogPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(RefereeDialogPlanTest, TheFirstAnswerDecidesAndIsHandedOverTwoSecondsLater) {
    const PlanCase& c = GetParam();
    RefereeDialogRun run(c.plan);
    const Color rest = run.object("buttons[0]").get<Image>()->color;
    run.runToResult();
    ASSERT_TRUE(run.level.result.has_value());
    EXPECT_EQ(*run.level.result, c.won);
    ASSERT_TRUE(run.answerAt.has_value());
    const double answer = *run.answerAt;

    // Only the chosen button shows the verdict; a later tap reached its button and changed nothing.
    const dialogController& dc = *run.controller;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Color colour = run.object("buttons[" + std::to_string(i) + "]").get<Image>()->color;
        const Color expected = i != c.chosen ? rest : c.won ? dc.greenn : dc.redd;
        EXPECT_EQ(colour.vec(), expected.vec());
    }
    EXPECT_EQ(run.object("crd").activeSelf(), !c.won);
    EXPECT_EQ(dc.judge->getBool("Card"), !c.won);

    // Panel gone 0.5 s after the answer; complete or fail and the hand-over 2 s after it, at time scale 1.
    ASSERT_TRUE(run.panelGoneAt.has_value());
    EXPECT_NEAR(*run.panelGoneAt - answer, 0.5, 1.5 * kTick);
    ASSERT_EQ(run.level.progressions.size(), 2u);
    EXPECT_EQ(run.level.progressions[0].what, "start");
    EXPECT_EQ(run.level.progressions[1].what, c.won ? "complete" : "fail");
    EXPECT_NEAR(run.level.progressions[1].at - answer, 2.0, 1.5 * kTick);
    EXPECT_NEAR(run.level.resultAt - answer, 2.0, 1.5 * kTick);
    EXPECT_EQ(run.level.scaleAtResult, 1.0f);

    // A first play: the key is stored by the answer, right or wrong; a win stores the level after the last.
    EXPECT_EQ(run.prefs().getInt("dialog"), 1);
    EXPECT_EQ(run.prefs().getInt("Level"), c.won ? 12 : 11);
    EXPECT_EQ(run.prefs().getInt("again"), 0);
}

INSTANTIATE_TEST_SUITE_P(Plans, RefereeDialogPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(RefereeDialogSceneTest, AWinHereLeadsThroughNextToTheFirstLevel) {
    // The reward is stored 2.5 s after the hand-over; then the next control is tapped.
    std::vector<ScriptStep> plan = levelPlans(11)->win;
    plan.push_back(ScriptStep{10.0, "press-button", {"nextGO"}});
    RefereeDialogRun run(plan);
    run.runToResult();
    run.runUntil(9.9);
    EXPECT_EQ(run.prefs().getInt("Level"), 12);
    EXPECT_EQ(run.prefs().getInt("Money"), 250);
    run.runUntil(10.2);
    EXPECT_EQ(run.engine().sceneIndex(), 1);
    EXPECT_EQ(run.prefs().getInt("Level"), 1);
}

} // namespace
} // namespace md
