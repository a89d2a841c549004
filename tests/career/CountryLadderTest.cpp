/*
 * Checks the four-row country ladder: who stands on it, how the player's row climbs, and what the
 * round-up screen and the menu replay and store. CountryShort holds the rows by slot with the
 * bottom at index 0, and Countrynum is the slot of the player's row. A climb exchanges that row
 * with the one above, so tests keep a copy of the starting order and of the slot heights to
 * compare against. Small cases use LadderFixture directly, while the key press sequences run a
 * whole menu session and end in expectWholeLadder.
 */
#include "career/CountryLadder.h"

#include <gtest/gtest.h>

#include <set>

#include "career/PrefKeys.h"
#include "menu/MenuRun.h"
#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// A canvas with one ladder built by the shared builder, as the round-up screen and the menu have it.
struct LadderFixture {
    test::TestEngine t;
    CountryLadder* ladder = nullptr;
    // This is a copy taken before any move: CountryShort is reordered by climbs, while
    // startRows[0] stays the player's row for the whole test.
    std::vector<GameObject*> startRows; // rows in their starting order, bottom first

    explicit LadderFixture(int country = 0, int upcount = 0) {
        GameObject& canvas = t.engine.spawn("canvas");
        canvas.add<RectTransform>(RectTransform::fill());
        canvas.add<Canvas>();
        ladder = &buildCountryLadder(t.engine, canvas);
        ladder->selectindx = country;
        ladder->upcount = upcount;
        startRows = ladder->CountryShort;
        t.ticks(1);
    }
    // The helpers find the parts of a row by child position: 0 is the highlight, 1 the country
    // name, 2 the flag, 3 the place label and 4 the plus label. Reordering the children in the
    // builder breaks these lookups.
    static std::string text(GameObject* row, int child) { return row->transform.child(child).gameObject().get<Text>()->text; }
    static std::string flag(GameObject* row) { return row->transform.child(2).gameObject().get<Image>()->sprite; }
    static float y(GameObject* row) { return row->get<RectTransform>()->anchoredPosition.y; }
    static float highlightScale(GameObject* row) { return row->transform.child(0).gameObject().transform.localScale.x; }
};

TEST(CountryLadderTest, FillsTheLastCandidateWithoutThePlayersCountry) {
    struct Case {
        int country;
        std::vector<std::string> others;
    };
    const Case cases[] = {
        {0, {"BRAZIL", "ARG", "POR"}},    {1, {"BRAZIL", "ARG", "POR"}},   {6, {"GER", "FRANCE", "TURKEY"}},
        {2, {"BRAZIL", "ITALY", "USA"}},  {3, {"BRAZIL", "ITALY", "USA"}}, {4, {"BRAZIL", "ITALY", "USA"}},
        {5, {"BRAZIL", "ITALY", "USA"}},  {7, {"BRAZIL", "ITALY", "USA"}}, {8, {"BRAZIL", "ITALY", "USA"}},
    };
    // All nine countries are tried, and they share three line-ups: one for 0 and 1, one for 6
    // alone, and one for the remaining six.
    for (const Case& c : cases) {
        SCOPED_TRACE("country " + std::to_string(c.country));
        LadderFixture f(c.country);
        f.ladder->SetVal();
        EXPECT_EQ(f.ladder->MyCountry->text, kCountryNames[c.country]);
        EXPECT_EQ(LadderFixture::flag(f.startRows[0]), flagSprite(c.country));
        for (int i = 0; i < 3; ++i) {
            // The rivals start one slot above the player, so OtherCountry[0] belongs to
            // startRows[1].
            EXPECT_EQ(f.ladder->OtherCountry[i]->text, c.others[i]);
            // The flag of each row matches the name on it.
            const std::string& name = c.others[i];
            // The search stops only on a match, so each name in the cases must be spelled exactly
            // as in kCountryNames.
            int index = 0;
            while (kCountryNames[index] != name) ++index;
            EXPECT_EQ(LadderFixture::flag(f.startRows[i + 1]), flagSprite(index));
        }
    }
}

TEST(CountryLadderTest, AMoveSwapsPlacesAndPlusLabelsOfThePlayersRowAndTheRowAbove) {
    for (bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "animated");
        LadderFixture f;
        GameObject* p = f.startRows[0];
        GameObject* q = f.startRows[1];
        // Both heights are read before the move, since afterwards each row sits at the other's old
        // height.
        const float pY = LadderFixture::y(p), qY = LadderFixture::y(q);
        ASSERT_EQ(LadderFixture::text(p, 3), "4");
        ASSERT_EQ(LadderFixture::text(q, 3), "3");
        // Plus labels as a mid-climb ladder shows them.
        p->transform.child(4).gameObject().get<Text>()->text = "+1";
        q->transform.child(4).gameObject().get<Text>()->text = "+2";

        // One second outlasts the animated move, so the same checks of the resting state serve
        // both variants.
        f.ladder->requestMove(instant);
        f.t.advance(1.0);

        // Labels belong to slots, not to rows. Slot 1 reads "3" and "+2" before and after the
        // move; only the row that carries them changes, from q to p.
        EXPECT_EQ(LadderFixture::text(p, 3), "3");
        EXPECT_EQ(LadderFixture::text(q, 3), "4");
        EXPECT_EQ(LadderFixture::text(p, 4), "+2");
        EXPECT_EQ(LadderFixture::text(q, 4), "+1");
        EXPECT_FLOAT_EQ(LadderFixture::y(p), qY);
        EXPECT_FLOAT_EQ(LadderFixture::y(q), pY);
        // Countrynum and the order in CountryShort must change together, because Countrynum is
        // used as the index of the player's row.
        EXPECT_EQ(f.ladder->Countrynum, 1);
        EXPECT_EQ(f.ladder->CountryShort[1], p);
        EXPECT_EQ(f.ladder->CountryShort[0], q);
        EXPECT_NEAR(LadderFixture::highlightScale(p), 1.0f, 1e-4f);
    }
}

TEST(CountryLadderTest, AnimatedMoveGrowsTheHighlightThenSlidesAndShrinksItBack) {
    LadderFixture f;
    GameObject* p = f.startRows[0];
    const float qY = LadderFixture::y(f.startRows[1]);
    f.ladder->requestMove(false);
    // The samples fall at 0.35, 0.45, 0.65 and 0.95 s after the request, one in each phase:
    // growing, just exchanged, arrived in the new slot, and back at rest.
    f.t.advance(0.35);
    EXPECT_GT(LadderFixture::highlightScale(p), 1.1f);
    EXPECT_EQ(f.ladder->Countrynum, 0); // not exchanged before 0.4 s
    f.t.advance(0.1);
    EXPECT_EQ(f.ladder->Countrynum, 1);
    // The highlight is still at its full size of 1.15 just after the exchange; it shrinks later.
    EXPECT_NEAR(LadderFixture::highlightScale(p), 1.15f, 1e-3f);
    f.t.advance(0.2);
    EXPECT_FLOAT_EQ(LadderFixture::y(p), qY);
    f.t.advance(0.3);
    EXPECT_NEAR(LadderFixture::highlightScale(p), 1.0f, 1e-4f);
}

TEST(CountryLadderTest, RoundUpReplaysEarlierClimbsInstantlyThenAnimatesOneAndStoresUpcount) {
    struct Case {
        int upcount;
        int expectedRow;     // Countrynum afterwards
        int storedUpcount;
    };
    // With "Upcount" 3 the player is on top after the replay: the animated move has no row to climb to.
    const Case cases[] = {{0, 1, 1}, {2, 3, 3}, {3, 3, 4}, {5, 3, 6}};
    // With upcount 2 the replay brings the row to slot 2, the animated move takes it to slot 3,
    // and 3 is stored. With upcount 5 the row stops at slot 3, yet the stored count still rises to
    // 6: the slot is capped, the count is not.
    for (const Case& c : cases) {
        SCOPED_TRACE("upcount " + std::to_string(c.upcount));
        LadderFixture f(4, c.upcount);
        f.ladder->SetVal();
        f.ladder->startRoutine(f.ladder->roundUpWaiter());
        // Replay moves are instant: within a few frames per move the player's row has climbed them all,
        // and nothing has grown yet.
        f.t.ticks(2 * std::min(c.upcount, 3) + 1);
        // For upcount 2 this is checked after 5 ticks, when the row must be in slot 2; for upcount
        // 5 the replay is capped at three climbs and gets 7 ticks.
        EXPECT_EQ(f.ladder->Countrynum, std::min(c.upcount, 3));
        EXPECT_NEAR(LadderFixture::highlightScale(f.startRows[0]), 1.0f, 1e-4f);
        f.t.advance(1.5);
        EXPECT_EQ(f.ladder->Countrynum, c.expectedRow);
        EXPECT_EQ(f.ladder->CountryShort[c.expectedRow], f.startRows[0]);
        EXPECT_EQ(f.t.prefs.getInt(keys::Upcount), c.storedUpcount);
        // The place label is 4 minus the slot, so slot 1 shows "3" and the top slot 3 shows "1".
        EXPECT_EQ(LadderFixture::text(f.startRows[0], 3), std::to_string(4 - c.expectedRow));
        EXPECT_NEAR(LadderFixture::highlightScale(f.startRows[0]), 1.0f, 1e-4f);
        // The row that started on top was passed once: it now shows place 2.
        if (c.expectedRow == 3) {
            EXPECT_EQ(LadderFixture::text(f.startRows[3], 3), "2");
        }
    }
}

TEST(CountryLadderTest, RoundUpStoresUpcountRightAfterTheAnimatedMoveStarts) {
    LadderFixture f(0, 0);
    f.ladder->startRoutine(f.ladder->roundUpWaiter());
    f.t.advance(0.1); // the move is still growing its highlight
    // The rows trade places only at 0.4 s, but the count is already stored at 0.1 s, so it does
    // not depend on the animation reaching its end.
    EXPECT_EQ(f.ladder->Countrynum, 0);
    EXPECT_EQ(f.t.prefs.getInt(keys::Upcount), 1);
}

TEST(CountryLadderTest, MenuReplayMovesInstantlyAndWritesNothing) {
    for (int upcount : {0, 2, 7}) {
        SCOPED_TRACE("upcount " + std::to_string(upcount));
        LadderFixture f(3, upcount);
        f.ladder->startRoutine(f.ladder->menuWaiter());
        f.t.advance(1.0);
        EXPECT_EQ(f.ladder->Countrynum, std::min(upcount, 3));
        EXPECT_NEAR(LadderFixture::highlightScale(f.startRows[0]), 1.0f, 1e-4f);
        // Nothing in this test puts a value into the prefs, so a single entry here would mean that
        // the replay wrote one. Only the round-up counts a new climb.
        EXPECT_TRUE(f.t.prefs.entries().empty());
    }
}

// The ladder as a player must see it after `climbs` places: every row once, the player's row `climbs`
// places up, the others in their starting order below and above it, every row on its own slot with
// the place label of that slot, the highlights at rest and the plus labels telling who passed whom.
void expectWholeLadder(const CountryLadder& ladder, const std::vector<GameObject*>& startRows,
                       const std::vector<float>& slotY, int climbs) {
    // The size and slot are asserted first because the checks below index CountryShort by them. A
    // failed assert leaves only this helper, not the calling test.
    ASSERT_EQ(ladder.CountryShort.size(), startRows.size());
    ASSERT_EQ(ladder.Countrynum, climbs);
    EXPECT_EQ(ladder.CountryShort[climbs], startRows[0]);
    std::vector<GameObject*> others;
    for (GameObject* row : ladder.CountryShort)
        if (row != startRows[0]) others.push_back(row);
    // Taking out the player's row must leave the others in their starting order. For rows p, a, b,
    // c and two climbs the ladder is a, b, p, c, which leaves a, b, c.
    EXPECT_EQ(others, std::vector<GameObject*>(startRows.begin() + 1, startRows.end())) << "a row is duplicated or missing";
    std::set<std::string> names;
    for (int slot = 0; slot < kLadderRows; ++slot) {
        GameObject* row = ladder.CountryShort[slot];
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_FLOAT_EQ(LadderFixture::y(row), slotY[slot]);
        EXPECT_EQ(LadderFixture::text(row, 3), std::to_string(kLadderRows - slot));
        EXPECT_NEAR(LadderFixture::highlightScale(row), 1.0f, 1e-4f);
        // Rows below the player were passed and show "+0", while those still above keep "+1".
        // After two climbs slots 0 and 1 show "+0", the player in slot 2 shows "+2" and slot 3
        // shows "+1".
        const bool passed = row != startRows[0] && slot < climbs;
        EXPECT_EQ(LadderFixture::text(row, 4), row == startRows[0] ? "+" + std::to_string(climbs) : passed ? "+0" : "+1");
        names.insert(LadderFixture::text(row, 1));
    }
    EXPECT_EQ(names.size(), 4u) << "every country shows once";
}

// Key P in the menu, pressed at any moment, also during the returning player's replay.
struct KeySequence {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Written to the prefs before the menu starts, so it sets how many climbs the replay makes.
    int storedUpcount;
    std::vector<double> pressesAt; // real seconds after the menu's first frame, one press per tick at most
};

class LadderUnderKeys : public ::testing::TestWithParam<KeySequence> {};

TEST_P(LadderUnderKeys, EndsWholeWithOneClimbPerMoveUpToTheTop) {
    const KeySequence& c = GetParam();
    test::MenuRun run(test::returning([&c](PrefStore& s) {
        s.setInt(keys::Upcount, c.storedUpcount);
        s.setInt(keys::Country, 4);
    }));
    // Rows and slot heights have to be read before the first climb, as they are the starting order
    // that the final check compares with.
    const std::vector<GameObject*> startRows = run.ladder().CountryShort;
    std::vector<float> slotY;
    for (GameObject* row : startRows) slotY.push_back(LadderFixture::y(row));
    const double t0 = run.session.realTime();
    for (double at : c.pressesAt) run.session.script().add(ScriptStep{t0 + at, "key", {"P"}});
    // Every move takes at most 0.8 s; moves past the top take none.
    run.advance((c.pressesAt.empty() ? 0.0 : c.pressesAt.back()) + 0.8 * kLadderRows + 0.5);

    // Replay and presses add up without a cap. A stored 2 with four presses gives 6 in the prefs,
    // while the row stands in slot 3, the highest there is.
    const int moves = c.storedUpcount + static_cast<int>(c.pressesAt.size());
    EXPECT_EQ(run.prefs().getInt(keys::Upcount), moves) << "every press is stored";
    EXPECT_FALSE(run.ladder().moving());
    expectWholeLadder(run.ladder(), startRows, slotY, std::min(moves, kLadderRows - 1));
}

std::vector<double> everyTick(double seconds) {
    std::vector<double> at;
    // Presses are placed at 0.5, 1.5, 2.5 ticks and so on. Aiming at the middle of a tick keeps
    // rounding from putting two presses in one tick and none in the next.
    for (int i = 0; i * kTickSeconds < seconds; ++i) at.push_back((i + 0.5) * kTickSeconds);
    return at;
}

// The sequences press before, during and after a move or replay. In TwoPressesInOneMove the press
// at 0.2 s lands while the first move is still growing its highlight, and both must count, leaving
// the player in slot 2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LadderUnderKeys,
    ::testing::Values(KeySequence{"OnePress", 0, {0.1}}, KeySequence{"TwoPressesInOneMove", 0, {0.0, 0.2}},
                      KeySequence{"ThreeQuickPresses", 0, {0.0, 0.05, 0.1}},
                      KeySequence{"PressDuringTheReplay", 2, {0.01}},
                      KeySequence{"PressesThroughTheReplayPastTheTop", 2, {0.0, 0.02, 0.04, 0.3}},
                      KeySequence{"ReplayPastTheTopThenPresses", 7, {0.0, 0.02, 0.5}},
                      KeySequence{"PressEveryTickForOneSecond", 0, everyTick(1.0)},
                      KeySequence{"PressesLongAfterEachOther", 1, {0.5, 2.0, 3.5}},
                      KeySequence{"OnTopAlready", 3, {0.0, 0.4}}),
    [](const ::testing::TestParamInfo<KeySequence>& info) { return std::string(info.param.name); });

TEST(CountryLadderTest, RoundUpsLeaveTheLadderWhole) {
    // Counts 0 to 2 leave room for the animated climb; from 3 on the replay alone reaches the top
    // and only the stored count goes up, for example from 9 to 10.
    for (int upcount : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE("upcount " + std::to_string(upcount));
        LadderFixture f(2, upcount);
        f.ladder->SetVal();
        std::vector<float> slotY;
        for (GameObject* row : f.startRows) slotY.push_back(LadderFixture::y(row));
        f.ladder->startRoutine(f.ladder->roundUpWaiter());
        f.t.advance(2.0);
        EXPECT_EQ(f.t.prefs.getInt(keys::Upcount), upcount + 1);
        expectWholeLadder(*f.ladder, f.startRows, slotY, std::min(upcount + 1, kLadderRows - 1));
    }
}

TEST(CountryLadderTest, ACountryOutOfRangeFallsBackToTheFirstWithALogLine) {
    // Valid countries run from 0 to 8, so -1 and 9 are the nearest values outside. Each value gets
    // a fresh log, so an earlier line cannot satisfy the check.
    for (int stored : {-1, 9, 1000}) {
        Log log;
        // A silenced log still records its lines, which is what the contains check relies on.
        log.setSilenced(true);
        EXPECT_EQ(CountryLadder::validCountry(stored, log), 0);
        EXPECT_TRUE(log.contains("Country"));
    }
    Log log;
    EXPECT_EQ(CountryLadder::validCountry(8, log), 8);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace md
