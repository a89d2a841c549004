/*
 * Checks the shared start, end and celebration steps of a level against a table with one row per
 * controller. A start reads the tutorial key and the chosen animation from the prefs, may count an
 * attempt and show or hide the hint, and sends a Start event under the scene's name. An end sends
 * Complete or Fail. The scene is loaded first in the tests that send events, as the events carry
 * its name.
 */
#include "career/LevelContract.h"

#include <gtest/gtest.h>

#include "career/LoadVal.h"
#include "platform/anim/AnimatorGraph.h"
#include "support/TestEngine.h"

namespace md {
namespace {

struct RowCase {
    const char* controller;
    LevelRow row;
    // The pref that marks this level's tutorial as done: 0 means the tutorial is still to be
    // played.
    const char* key;
    bool showsHint;   // the hint is shown in tutorial mode
    bool hidesHint;   // the hint is hidden when the tutorial is done
    // True when a start adds one to the Again count.
    bool again;
    // True when a start picks up the stored SelectedAnim; otherwise the level gets 0.
    bool celebrates;
};

const RowCase kRows[] = {
    {"GameController", levelrows::GameController, "block", false, false, true, false},
    {"FreekickController", levelrows::FreekickController, "Freekickk", true, false, true, true},
    {"wallController", levelrows::wallController, "Wall", true, true, true, true},
    {"ThrowController", levelrows::ThrowController, "Throw", true, true, true, false},
    {"PassingController", levelrows::PassingController, "Passing", true, true, true, true},
    {"passing2Controller", levelrows::passing2Controller, "pass2", false, false, false, true},
    {"SwitchController", levelrows::SwitchController, "switch", true, false, false, false},
    {"waveController", levelrows::waveController, "wave", false, false, false, false},
    {"tendingController", levelrows::tendingController, "tending", false, false, false, false},
    {"nakedController", levelrows::nakedController, "naked", false, false, false, false},
    {"dialogController", levelrows::dialogController, "dialog", false, false, false, false},
};

SceneTable oneLevel() {
    SceneTable t;
    t.add(4, "FreeKick", [](Engine&) {});
    return t;
}

TEST(LevelContractTest, SceneStartFollowsEachControllersRow) {
    for (const RowCase& c : kRows) {
        for (int tutorialDone : {0, 1}) {
            SCOPED_TRACE(std::string(c.controller) + (tutorialDone ? " after its tutorial" : " first time"));
            test::TestEngine t(oneLevel());
            t.engine.loadSceneNow(4);
            // The prefs are filled before startLevel, which reads them. The values 3 and 7 differ
            // from the default 0, so a row that ignores them can be told from one that uses them.
            t.prefs.setInt(c.key, tutorialDone);
            t.prefs.setInt(keys::SelectedAnim, 3);
            t.prefs.setInt(keys::Again, 7);
            GameObject& hint = t.engine.spawn("tutoOB");
            // The hint starts as the scene left it: hidden for "shown" rows, visible for "shown or hidden".
            hint.setActive(c.hidesHint);

            const LevelStart s = startLevel(t.engine, c.row, &hint);

            EXPECT_EQ(s.istuto, tutorialDone == 0);
            EXPECT_EQ(s.SelectedAnim, c.celebrates ? 3 : 0);
            EXPECT_EQ(t.prefs.getInt(keys::Again), c.again ? 8 : 7);
            EXPECT_EQ(t.prefs.getInt(c.key), tutorialDone); // the level sets its key later, itself
            // For wallController the hint starts visible, stays so the first time and is hidden
            // once the tutorial is done. For GameController it starts hidden and stays hidden in
            // both modes.
            const bool expectShown = tutorialDone == 0 && c.showsHint;
            EXPECT_EQ(hint.activeSelf(), expectShown);
            ASSERT_EQ(t.analytics.events().size(), 1u);
            EXPECT_EQ(t.analytics.events()[0], (MemoryAnalytics::Event{Progression::Start, "FreeKick"}));
        }
    }
}

TEST(LevelContractTest, ARestartSendsAnotherStartAndCountsAgainOnceMore) {
    test::TestEngine t(oneLevel());
    t.engine.loadSceneNow(4);
    startLevel(t.engine, levelrows::FreekickController);
    t.prefs.setInt(keys::TutoFreekickk, 1); // the first attempt finished its tutorial
    t.engine.loadSceneNow(4);
    const LevelStart again = startLevel(t.engine, levelrows::FreekickController);
    EXPECT_FALSE(again.istuto);
    // Again goes from 0 to 1 on the first start and to 2 on the restart; reloading the scene does
    // not reset it.
    EXPECT_EQ(t.prefs.getInt(keys::Again), 2);
    EXPECT_EQ(t.analytics.events().size(), 2u);
}

TEST(LevelContractTest, EndSendsCompleteOrFailAndCelebrationSetsWinAndBlend) {
    test::TestEngine t(oneLevel());
    t.engine.loadSceneNow(4);
    endLevel(t.engine, true);
    endLevel(t.engine, false);
    EXPECT_EQ(t.analytics.events(), (std::vector<MemoryAnalytics::Event>{{Progression::Complete, "FreeKick"},
                                                                          {Progression::Fail, "FreeKick"}}));
    // Each index is stored as a blend in steps of 0.2, so 3 becomes 0.6. Converting it back must
    // give the same index despite float rounding.
    for (int index = 0; index < 5; ++index) {
        AnimatorGraph graph(ClipChooser::standingPlayer());
        celebrate(graph, index);
        EXPECT_TRUE(graph.getBool("Win"));
        EXPECT_FLOAT_EQ(graph.getFloat("Blend"), index * 0.2f);
        EXPECT_EQ(celebrationIndex(graph.getFloat("Blend")), index);
    }
}

} // namespace
} // namespace md

namespace md {
namespace {

TEST(LevelContractCelebrate, AListOfAnimatorsCelebratesTogether) {
    std::vector<AnimatorGraph*> players;
    AnimatorGraph a{ClipChooser::wallPlayer()}, b{ClipChooser::wallPlayer()};
    // The empty entry must be skipped without stopping the loop, so b, which comes after it, has
    // to celebrate too.
    players = {&a, nullptr, &b}; // a plain (non-const) list, as controllers hold them
    celebrate(players, 3);
    for (AnimatorGraph* p : {&a, &b}) {
        EXPECT_TRUE(p->getBool("Win"));
        EXPECT_FLOAT_EQ(p->getFloat("Blend"), 0.6f);
    }
}

} // namespace
} // namespace md
