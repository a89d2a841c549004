// dialogController on the built referee-dialog scene: the opening's moments, the answer judged against
// `rightinx`, the tutorial key and the card at the moment of the tap, taps before the question, and
// calls from outside the panel's buttons.
#include "touchline/dialogController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Ui.h"
#include "../scenes/RefereeDialogRun.h"

namespace md {
namespace {

using test::RefereeDialogRun;

constexpr double kTick = 1.0 / 60.0;

std::string button(int i) { return "buttons[" + std::to_string(i) + "]"; }

// ---- The opening: run 0.2 s, foul 1.7 s, whistle 2.7 s, question 3.7 s ----

class DialogOpening : public ::testing::TestWithParam<bool> {};

TEST_P(DialogOpening, RunFoulWhistleThenTheRefereeAsks) {
    const bool tutorialDone = GetParam();
    RefereeDialogRun run({}, tutorialDone);
    dialogController& dc = *run.controller;
    Engine& e = run.engine();

    run.runUntil(3.6);
    EXPECT_EQ(dc.tutorial(), !tutorialDone);
    EXPECT_FALSE(run.cnvs->activeSelf());
    EXPECT_EQ(e.cameraBrain().live(), dc.vcam1);
    run.runUntil(5.0);

    ASSERT_TRUE(run.runStartAt && run.hitAt && run.slideAt && run.questionAt);
    EXPECT_NEAR(*run.runStartAt, 0.2, 1.5 * kTick);
    // Both go down in the one call, where the run ends.
    EXPECT_NEAR(*run.hitAt, 1.7, 1.5 * kTick);
    EXPECT_EQ(*run.slideAt, *run.hitAt);
    EXPECT_EQ(dc.friendOB->transform.position(), dc.poss->position());

    ASSERT_EQ(run.sounds.size(), 1u);
    EXPECT_EQ(run.sounds[0].what, "whistle");
    EXPECT_NEAR(run.sounds[0].at, 2.7, 1.5 * kTick);
    EXPECT_EQ(dc.audioSource->plays, 1);

    EXPECT_NEAR(*run.questionAt, 3.7, 1.5 * kTick);
    EXPECT_EQ(dc.vcam1->priority, 10);
    EXPECT_EQ(dc.vcam2->priority, 100);
    EXPECT_EQ(e.cameraBrain().live(), dc.vcam2);
    EXPECT_EQ(dc.tutoobject->activeSelf(), !tutorialDone);
    // No answer, no end.
    EXPECT_FALSE(run.level.result.has_value());
    EXPECT_EQ(run.level.progressions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(TutorialKey, DialogOpening, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LaterPlay" : "FirstPlay"; });

// ---- The answer, at the tick of the tap ----

struct AnswerRow {
    int rightinx;
    int ind;
    bool tutorialDone;
};

class DialogAnswer : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(DialogAnswer, JudgedAgainstTheRightIndexAtTheTap) {
    const AnswerRow row = GetParam();
    RefereeDialogRun run({ScriptStep{4.6, "press-button", {button(row.ind)}}}, row.tutorialDone);
    dialogController& dc = *run.controller;
    dc.rightinx = row.rightinx;
    const bool won = row.ind == row.rightinx;
    while (!dc.answered() && run.session.realTime() < 6.0) {
        EXPECT_EQ(run.prefs().getInt("dialog"), row.tutorialDone ? 1 : 0);
        run.tick();
    }
    ASSERT_TRUE(dc.answered());

    // The verdict, the card and the tutorial key all come with the tap.
    const Color colour = run.object(button(row.ind)).get<Image>()->color;
    EXPECT_EQ(colour.vec(), (won ? dc.greenn : dc.redd).vec());
    EXPECT_EQ(dc.judge->getBool("Card"), !won);
    EXPECT_EQ(dc.crd->activeSelf(), !won);
    EXPECT_EQ(run.prefs().getInt("dialog"), 1);
    EXPECT_FALSE(dc.tutoobject->activeSelf());

    run.runToResult();
    ASSERT_TRUE(run.level.result.has_value());
    EXPECT_EQ(*run.level.result, won);
}

INSTANTIATE_TEST_SUITE_P(RightIndex, DialogAnswer,
                         ::testing::Values(AnswerRow{2, 2, false}, AnswerRow{2, 0, false}, AnswerRow{2, 3, true},
                                           AnswerRow{0, 0, true}, AnswerRow{3, 2, false}),
                         [](const auto& info) {
                             const AnswerRow& r = info.param;
                             return "right" + std::to_string(r.rightinx) + "_tap" + std::to_string(r.ind) +
                                    (r.tutorialDone ? "_later" : "_first");
                         });

// ---- Taps that do not answer ----

TEST(DialogAnswerIgnored, ATapWhereTheAnswerWillBeCountsOnlyOnceThePanelIsUp) {
    // Real taps on the right answer's place on the screen, before and after the question.
    RefereeDialogRun run;
    Engine& e = run.engine();
    const Vec2 at = e.ui().screenRect(run.object(button(2))).center() / e.screenSize();
    for (double when : {3.0, 4.6})
        run.session.script().add(ScriptStep{when, "tap", {std::to_string(at.x), std::to_string(at.y)}});
    run.runUntil(3.6);
    EXPECT_FALSE(run.controller->answered());
    run.runToResult();
    ASSERT_TRUE(run.level.result.has_value());
    EXPECT_TRUE(*run.level.result);
}

TEST(DialogAnswerIgnored, IndexesOutsideTheButtonsAreIgnoredAndLeaveTheAnswerOpen) {
    RefereeDialogRun run({ScriptStep{5.0, "press-button", {button(2)}}});
    run.runUntil(4.0);
    dialogController& dc = *run.controller;
    for (int ind : {-1, 4, 100}) {
        SCOPED_TRACE(ind);
        dc.ChooseRight(ind);
        EXPECT_FALSE(dc.answered());
    }
    EXPECT_FALSE(dc.crd->activeSelf());
    run.runToResult();
    ASSERT_TRUE(run.level.result.has_value());
    EXPECT_TRUE(*run.level.result);
}

} // namespace
} // namespace md
