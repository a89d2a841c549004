/*
 * Drives a level's end from the scene start through the handed-over result, the reward count-up
 * and the load that follows. The fixture's level builder keeps the new shell in `shell`, and a
 * probe in the scene passes on what a test puts in `pending`. A test therefore enters a level
 * before it finishes one, and reads the outcome through lv(), which follows the level built last.
 * Preferences outlive scene loads within a test, so loops over cases clear or overwrite them
 * first.
 */
#include "career/LoadVal.h"

#include <gtest/gtest.h>

#include <optional>

#include "career/CountryLadder.h"
#include "career/LevelContract.h"
#include "career/Outfits.h"
#include "career/PrefKeys.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelShell.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// Levels built on the real shell with a stand-in mini-game that hands a result over from its update, as
// a controller does at the end of its routine.
class LoadValTest : public ::testing::Test {
protected:
    static constexpr int kBuilt[] = {1, 4, 5, 11};

    // scenes() runs while `shell` and `pending` are not yet constructed, since `t` is declared
    // before them. It may do no more than capture `this`; the builders use those members later, on
    // a scene load.
    LoadValTest() : t(scenes()) {}

    SceneTable scenes() {
        SceneTable table;
        table.add(0, "Menu", [](Engine&) {});
        for (int index : kBuilt)
            table.add(index, "Level" + std::to_string(index), [this](Engine& e) {
                LevelShellOptions o;
                // One teammate gives the shell a side to dress, and the outfit checks read its
                // shirt through shell.side[0].
                o.side.push_back(CharacterDef{.name = "teammate"});
                // Replaced on each level load. The menu's builder leaves it alone, so after a load
                // of scene 0 it still describes the level before.
                shell = buildLevelShell(e, o);
                auto& game = e.spawn("miniGame").add<test::Probe>();
                game.onUpdate = [this](test::Probe&) {
                    // Empties the queue within one update, so several results reach handOver in
                    // the same frame. Each is erased before it is passed on and is thus delivered
                    // once.
                    while (!pending.empty()) {
                        const bool won = pending.front();
                        pending.erase(pending.begin());
                        handOver(*shell.loadVal, won);
                    }
                };
            });
        return table;
    }

    /// Loads `index` and runs its first frame (the scene start).
    void enter(int index) {
        t.engine.loadSceneNow(index);
        t.ticks(1);
    }
    /// The mini-game hands these results over in its next frame.
    void finish(std::vector<bool> results) {
        pending = std::move(results);
        t.ticks(1);
    }
    LoadVal& lv() { return *shell.loadVal; }
    static bool shown(GameObject* g) { return g->activeInHierarchy(); }

    test::TestEngine t;
    LevelShell shell;
    std::vector<bool> pending;
};

TEST_F(LoadValTest, PitchFollowsTheLeagueAndStandsAtItsSpot) {
    // The pitch changes one league after a multiple of five. In these cases the index is (league -
    // 1) / 5 in integer division: 5 gives 0, 6 gives 1 and 21 gives 4. League 0 also gives 0, as
    // -1 / 5 truncates to zero.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {15, 2}, {16, 3}, {20, 3}, {21, 4}};
    for (const auto& [league, pitchIndex] : cases) {
        SCOPED_TRACE("league " + std::to_string(league));
        t.prefs.setInt(keys::League, league);
        enter(4);
        EXPECT_EQ(lv().fieldind, pitchIndex);
        ASSERT_NE(lv().pitch, nullptr);
        EXPECT_TRUE(lv().pitch->activeInHierarchy());
        EXPECT_EQ(lv().pitch->transform.position(), kPitchPosition);
        EXPECT_EQ(lv().pitch->transform.parent(), nullptr);
        // The copy is the chosen template: same grass.
        const Color copied = lv().pitch->getInChildren<MeshRenderer>()->color;
        const Color expected = lv().Sahalar[pitchIndex]->getInChildren<MeshRenderer>()->color;
        EXPECT_EQ(copied.vec(), expected.vec());
        // The templates have to stay inactive, or they would show in the level beside the copy.
        for (GameObject* tmpl : lv().Sahalar) EXPECT_FALSE(tmpl->activeSelf());
        EXPECT_TRUE(t.log.contains("league " + std::to_string(league)));
    }
}

TEST_F(LoadValTest, SceneStartStoresTheLevelAndDressesTheSide) {
    t.prefs.setInt(keys::SelectedClothesMats, 3);
    enter(5);
    EXPECT_EQ(t.prefs.getInt(keys::Level), 5);
    ASSERT_EQ(shell.side.size(), 1u);
    EXPECT_EQ(shell.side[0].mesh->materials[CharacterSlots::Shirt].vec(), kOutfits[3].shirt.vec());
}

TEST_F(LoadValTest, StoredIndexesOutOfRangeFallBackWithALogLine) {
    // kOutfitCount is the first index past the end of kOutfits, so this catches a range check that
    // is off by one.
    t.prefs.setInt(keys::SelectedClothesMats, kOutfitCount);
    t.prefs.setInt(keys::Country, 12);
    enter(1);
    EXPECT_EQ(lv().SelectedClothesMats, 0);
    EXPECT_EQ(shell.side[0].mesh->materials[CharacterSlots::Shirt].vec(), kOutfits[0].shirt.vec());
    EXPECT_EQ(lv().selectindx, 0);
    EXPECT_EQ(lv().ladder->MyCountry->text, "USA");
    EXPECT_TRUE(t.log.contains("SelectedClothesMats"));
    EXPECT_TRUE(t.log.contains("Country"));
}

TEST_F(LoadValTest, FirstWinShowsTheResultScreenAndPaysOnce) {
    enter(4);
    finish({true});
    EXPECT_TRUE(shown(lv().Normalcnv));
    EXPECT_FALSE(shown(lv().rountuppcnv));
    EXPECT_FALSE(shown(lv().FailGo));
    // League and level are stored in the frame of the hand-over (4 -> 5), while the money follows
    // later, when its count-up has ended.
    EXPECT_EQ(t.prefs.getInt(keys::League), 1);
    EXPECT_EQ(t.prefs.getInt(keys::Level), 5);
    t.advance(5.0);
    EXPECT_EQ(t.prefs.getInt(keys::Money), 250);
    EXPECT_EQ(lv().mnyTxt->text, "250");
}

TEST_F(LoadValTest, MoneyCountsUpInStepsAndIsStoredOnlyWhenTheCountEnds) {
    t.prefs.setInt(keys::Money, 40);
    enter(4);
    finish({true}); // handed over in this frame: the first label shows at once
    // Fifty labels of 5 make up the 250 reward, and 50 times 0.05 s gives the 2.5 s. The label is
    // read before the ticks because finish() has already shown the first 5. The stored 40 must not
    // move until the loop is through.
    for (int step = 1; step <= 50; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(lv().mnyTxt->text, std::to_string(5 * step));
        EXPECT_EQ(t.prefs.getInt(keys::Money), 40);
        EXPECT_FALSE(shown(lv().nextGO));
        EXPECT_FALSE(shown(lv().HomeGo));
        t.ticks(3); // 0.05 s
    }
    // 2.5 s after the hand-over: stored, controls shown, pulses stopped.
    EXPECT_EQ(t.prefs.getInt(keys::Money), 290);
    EXPECT_TRUE(shown(lv().nextGO));
    EXPECT_TRUE(shown(lv().HomeGo));
    EXPECT_FALSE(lv().mnyGO->getInChildren<Behaviour>()->enabled);
    // A further wait shows that the finished count does not pay a second time: 40 + 250 stays 290.
    t.advance(3.0);
    EXPECT_EQ(t.prefs.getInt(keys::Money), 290);
    EXPECT_EQ(lv().mnyTxt->text, "250");
}

TEST_F(LoadValTest, TheWinAfterFiveLeaguesShowsTheRoundUp) {
    // The league before the win picks the screen: 5 leads to the round-up and becomes 6. League 0
    // is a multiple of five as well, yet it gets the normal screen, as the first win above shows.
    t.prefs.setInt(keys::League, 5);
    t.prefs.setInt(keys::Country, 6);
    enter(4);
    finish({true});
    EXPECT_TRUE(shown(lv().rountuppcnv));
    EXPECT_FALSE(shown(lv().Normalcnv));
    EXPECT_EQ(t.prefs.getInt(keys::League), 6);
    EXPECT_EQ(t.prefs.getInt(keys::Level), 5);
    EXPECT_EQ(lv().ladder->OtherCountry[0]->text, "GER");
    t.advance(3.0);
    EXPECT_EQ(t.prefs.getInt(keys::Upcount), 1);
    EXPECT_EQ(lv().ladder->Countrynum, 1);
    EXPECT_EQ(t.prefs.getInt(keys::Money), 250);
    EXPECT_EQ(lv().mnyTxt2->text, "250");
    EXPECT_TRUE(shown(lv().nextGO));
    // The next level stands on the second pitch.
    lv().NextRound();
    t.ticks(2);
    EXPECT_EQ(t.engine.sceneIndex(), 5);
    EXPECT_EQ(lv().fieldind, 1);
}

TEST_F(LoadValTest, ALossShowsTheFailPanelAndWritesNothing) {
    t.prefs.setInt(keys::League, 5);
    enter(4);
    // Taken after enter(), because the scene start itself stores the level. An earlier snapshot
    // would blame that write on the loss.
    const auto before = t.prefs.entries();
    finish({false});
    t.advance(3.0);
    EXPECT_TRUE(shown(lv().Normalcnv));
    EXPECT_TRUE(shown(lv().FailGo));
    EXPECT_TRUE(shown(lv().HomeGo));
    EXPECT_FALSE(shown(lv().nextGO));
    EXPECT_FALSE(shown(lv().rountuppcnv));
    EXPECT_EQ(lv().mnyTxt->text, "0");
    const auto after = t.prefs.entries();
    // The loop below indexes both lists with one counter, so a difference in size has to end the
    // test here.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].intValue, before[i].intValue);
    }
}

TEST_F(LoadValTest, OnlyTheFirstResultCounts) {
    struct Case {
        int league;
        std::vector<bool> results;
        bool roundUp, failPanel;
        int leagueAfter, money;
    };
    const Case cases[] = {
        {0, {true, false}, false, false, 1, 250},
        {0, {false, true}, false, true, 0, 0},
        {5, {true, false, true}, true, false, 6, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("league " + std::to_string(c.league) + ", first " + (c.results[0] ? "won" : "lost"));
        // The cases share one engine and one store, so the league and money of the case before
        // must go first.
        t.prefs.deleteAll();
        t.prefs.setInt(keys::League, c.league);
        enter(4);
        finish(c.results);
        // The opposite result arrives in a later frame, which tells a lasting lock from one that
        // holds for a single frame. In the third case a second counted win would give league 7
        // instead of 6.
        finish({!c.results[0]}); // and once more a frame later
        t.advance(3.0);
        EXPECT_EQ(shown(lv().rountuppcnv), c.roundUp);
        EXPECT_EQ(shown(lv().FailGo), c.failPanel);
        EXPECT_EQ(t.prefs.getInt(keys::League), c.leagueAfter);
        EXPECT_EQ(t.prefs.getInt(keys::Money), c.money);
    }
}

TEST_F(LoadValTest, ControlsLoadTheNextLevelThisOneOrTheMenu) {
    enum class Control { Next, Retry, Home };
    struct Case {
        int from;
        Control control;
        int loads;
        int levelAfter; // "Level" right after the control (the win stored from + 1 before it)
    };
    const Case cases[] = {
        {11, Control::Next, 1, 1},  // the loop wraps: stores 1
        {4, Control::Next, 5, 5},   // stores nothing
        {5, Control::Next, 11, 6},  // levels not built yet are skipped; stores nothing
        {4, Control::Retry, 4, 5},
        {4, Control::Home, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " control " + std::to_string(static_cast<int>(c.control)));
        t.prefs.deleteAll();
        enter(c.from);
        finish({true});
        t.advance(3.0);
        // The win has stored from + 1 by now, even where no such level exists: 11 leaves 12 and 5
        // leaves 6.
        ASSERT_EQ(t.prefs.getInt(keys::Level), c.from + 1);
        switch (c.control) {
        case Control::Next: lv().NextRound(); break;
        case Control::Retry: lv().RestartRound(); break;
        case Control::Home: lv().goMenu(); break;
        }
        // Read before the tick, because the start of the level loaded next stores its own index.
        // After Next from 5 the value is still 6 here, although level 11 is about to load.
        EXPECT_EQ(t.prefs.getInt(keys::Level), c.levelAfter);
        t.ticks(1); // the load takes effect at the end of this tick
        EXPECT_EQ(t.engine.sceneIndex(), c.loads);
    }
}

TEST_F(LoadValTest, TheShellsButtonsAreWiredToTheControls) {
    enter(4);
    finish({false});
    shell.loadVal->FailGo->getInChildren<Button>()->click(); // retry
    // The click only requests the load, which takes effect at the end of this tick. The next
    // finish() then hands its result to the newly built level.
    t.ticks(1);
    EXPECT_EQ(t.engine.sceneIndex(), 4);
    finish({true});
    t.advance(3.0);
    lv().nextGO->get<Button>()->click();
    t.ticks(1);
    EXPECT_EQ(t.engine.sceneIndex(), 5);
    finish({false});
    lv().HomeGo->get<Button>()->click();
    t.ticks(1);
    EXPECT_EQ(t.engine.sceneIndex(), 0);
}

TEST_F(LoadValTest, TheRoundUpReplaysTheStoredClimbsBeforeItsOwn) {
    // The ladder starts from the stored "Upcount": climbs already made are replayed, then one more.
    for (int stored : {1, 2}) {
        SCOPED_TRACE("Upcount " + std::to_string(stored));
        // League 10 is a multiple of five, so the win leads to the round-up screen where the
        // ladder climbs.
        t.prefs.setInt(keys::League, 10);
        t.prefs.setInt(keys::Upcount, stored);
        enter(4);
        finish({true});
        t.advance(3.0);
        EXPECT_EQ(lv().ladder->Countrynum, stored + 1);
        EXPECT_EQ(t.prefs.getInt(keys::Upcount), stored + 1);
        // The player's row stands that many places up: above exactly `stored + 1` of the others.
        auto y = [](const GameObject* row) { return row->get<RectTransform>()->anchoredPosition.y; };
        // The array is read by place here: after stored + 1 climbs the player's row is expected at
        // that index. With "Upcount" 1 it is index 2, with two rows below it.
        const float mine = y(lv().ladder->CountryShort[static_cast<std::size_t>(stored + 1)]);
        int below = 0;
        for (const GameObject* row : lv().ladder->CountryShort) below += y(row) < mine ? 1 : 0;
        EXPECT_EQ(below, stored + 1);
    }
}

} // namespace
} // namespace md
