#include "career/CountryLadder.h"

#include <gtest/gtest.h>

#include "career/PrefKeys.h"
#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// A canvas with one ladder built by the shared builder, as the round-up screen and the menu have it.
struct LadderFixture {
    test::TestEngine t;
    CountryLadder* ladder = nullptr;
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
    for (const Case& c : cases) {
        SCOPED_TRACE("country " + std::to_string(c.country));
        LadderFixture f(c.country);
        f.ladder->SetVal();
        EXPECT_EQ(f.ladder->MyCountry->text, kCountryNames[c.country]);
        EXPECT_EQ(LadderFixture::flag(f.startRows[0]), flagSprite(c.country));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.ladder->OtherCountry[i]->text, c.others[i]);
            // The flag of each row matches the name on it.
            const std::string& name = c.others[i];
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
        const float pY = LadderFixture::y(p), qY = LadderFixture::y(q);
        ASSERT_EQ(LadderFixture::text(p, 3), "4");
        ASSERT_EQ(LadderFixture::text(q, 3), "3");
        // Plus labels as a mid-climb ladder shows them.
        p->transform.child(4).gameObject().get<Text>()->text = "+1";
        q->transform.child(4).gameObject().get<Text>()->text = "+2";

        f.ladder->startRoutine(f.ladder->move(instant));
        f.t.advance(1.0);

        EXPECT_EQ(LadderFixture::text(p, 3), "3");
        EXPECT_EQ(LadderFixture::text(q, 3), "4");
        EXPECT_EQ(LadderFixture::text(p, 4), "+2");
        EXPECT_EQ(LadderFixture::text(q, 4), "+1");
        EXPECT_FLOAT_EQ(LadderFixture::y(p), qY);
        EXPECT_FLOAT_EQ(LadderFixture::y(q), pY);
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
    f.ladder->startRoutine(f.ladder->move(false));
    f.t.advance(0.35);
    EXPECT_GT(LadderFixture::highlightScale(p), 1.1f);
    EXPECT_EQ(f.ladder->Countrynum, 0); // not exchanged before 0.4 s
    f.t.advance(0.1);
    EXPECT_EQ(f.ladder->Countrynum, 1);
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
    for (const Case& c : cases) {
        SCOPED_TRACE("upcount " + std::to_string(c.upcount));
        LadderFixture f(4, c.upcount);
        f.ladder->SetVal();
        f.ladder->startRoutine(f.ladder->roundUpWaiter());
        // Replay moves are instant: within a few frames per move the player's row has climbed them all,
        // and nothing has grown yet.
        f.t.ticks(2 * std::min(c.upcount, 3) + 1);
        EXPECT_EQ(f.ladder->Countrynum, std::min(c.upcount, 3));
        EXPECT_NEAR(LadderFixture::highlightScale(f.startRows[0]), 1.0f, 1e-4f);
        f.t.advance(1.5);
        EXPECT_EQ(f.ladder->Countrynum, c.expectedRow);
        EXPECT_EQ(f.ladder->CountryShort[c.expectedRow], f.startRows[0]);
        EXPECT_EQ(f.t.prefs.getInt(keys::Upcount), c.storedUpcount);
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
        EXPECT_TRUE(f.t.prefs.entries().empty());
    }
}

TEST(CountryLadderTest, ACountryOutOfRangeFallsBackToTheFirstWithALogLine) {
    for (int stored : {-1, 9, 1000}) {
        Log log;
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
