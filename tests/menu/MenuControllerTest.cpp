// The menu through its buttons: country selection, the returning player's menu, play, the debug key,
// and the shop's panel, pages, purchases and equipping. Keys are spelt out here on purpose: the saves
// are the contract with the levels.
#include "menu/MenuController.h"

#include <gtest/gtest.h>

#include <set>

#include "career/Outfits.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/analytics/Analytics.h"
#include "menu/MenuRun.h"

namespace md {
namespace {

using test::MenuRun;
using test::returning;

// Reads the slot from the controller's current mesh, so a test compares what the character wears
// and not the index in the store. The controller is looked up again on each call, which keeps this
// valid after the menu scene is loaded anew.
Vec4 shirtOf(MenuRun& run) { return run.menu().msh->materials[CharacterSlots::Shirt].vec(); }
// The index is cast without a range check, so pass only indices that exist in kOutfits.
Vec4 outfit(int i) { return kOutfits[static_cast<std::size_t>(i)].shirt.vec(); }
// The mark is the Image on the button's first child, and it is judged by its enabled flag, not by
// whether the object is active. A new first child under these buttons would break every test that
// asks for the mark.
bool markShown(MenuRun& run, const std::string& button) {
    return run.object(button).transform.child(0).gameObject().get<Image>()->enabled;
}

// ---- Country selection ----

TEST(MenuSelectionTest, AMenuStartBeforeAnyConfirmedCountryShowsTheSelectionAndResetsTheShopSets) {
    struct Case {
        const char* what;
        // An empty function is allowed: MenuRun tests it before the call and then leaves the store
        // untouched.
        std::function<void(PrefStore&)> stored;
        // Expected both in the menu's field and in the store, so the reset must spare the money. A
        // missing key reads as 0.
        int money;
    };
    const Case cases[] = {
        {"fresh store", {}, 0},
        {"progress but no country", [](PrefStore& s) {
             // Progress is stored but "Cselect" is not, and that alone must bring up the
             // selection, even with level 5 reached.
             s.setInt("Money", 700);
             s.setInt("Level", 5);
             s.setInt("league", 3);
             s.setString("Clothesmat", "02");
         }, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun run(c.stored);
        EXPECT_TRUE(run.shown("CountryGO"));
        EXPECT_FALSE(run.shown("MenuGO"));
        EXPECT_FALSE(run.shown("playOB"));
        EXPECT_FALSE(run.shown("ShopBtn"));
        EXPECT_FALSE(run.shown("imgref"));
        EXPECT_EQ(run.menu().money, c.money);
        // A set is a string with one digit for each unlocked item, so "02" shrinks to "0" here:
        // item 0 alone stays unlocked. "Level" likewise drops from 5 to 1, and a fresh store gets
        // the same three values written.
        EXPECT_EQ(run.prefs().getString("Clothesmat"), "0");
        EXPECT_EQ(run.prefs().getString("AnimAlls"), "0");
        EXPECT_EQ(run.prefs().getInt("Level"), 1);
        // Everything else stays as it was.
        EXPECT_EQ(run.prefs().getInt("Money"), c.money);
        EXPECT_FALSE(run.prefs().getInt("Cselect"));
        EXPECT_EQ(run.session.analytics().initializeCount(), 1);
    }
}

TEST(MenuSelectionTest, ConfirmingACountryStoresItAndShowsItsLadder) {
    struct Case {
        int country;
        const char* name;
        // Names expected in OtherCountry[0] to OtherCountry[2], in that order.
        std::vector<std::string> above;
    };
    const Case cases[] = {
        {1, "ITALY", {"BRAZIL", "ARG", "POR"}},
        {6, "BRAZIL", {"GER", "FRANCE", "TURKEY"}},
        {4, "FRANCE", {"BRAZIL", "ITALY", "USA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier climbs on the store are not replayed by a confirmation.
        MenuRun run([](PrefStore& s) { s.setInt("Upcount", 2); });
        // The same number serves as the card's index and as the value stored under "Country", so
        // card 6 must store 6.
        const std::string card = "countryRct[" + std::to_string(c.country) + "]";
        run.press(card);
        ASSERT_TRUE(run.shown("imgref"));
        // The marker sits on the tapped card by sharing its anchored position.
        EXPECT_EQ(run.object("imgref").get<RectTransform>()->anchoredPosition, run.object(card).get<RectTransform>()->anchoredPosition);
        EXPECT_FALSE(run.prefs().getInt("Cselect")) << "nothing is stored before the confirmation";

        run.press("DoneBtn");
        EXPECT_EQ(run.prefs().getInt("Country"), c.country);
        EXPECT_EQ(run.prefs().getInt("Cselect"), 1);
        EXPECT_FALSE(run.shown("CountryGO"));
        for (const char* shown : {"MenuGO", "MoneyOb", "playOB", "ShopBtn"}) EXPECT_TRUE(run.shown(shown)) << shown;
        EXPECT_EQ(run.text("MyCountry"), c.name);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(run.text("OtherCountry[" + std::to_string(i) + "]"), c.above[i]);
        // The player's row stands at the bottom: no replay runs on a confirmation.
        run.advance(0.5);
        // Two climbs are stored, and half a second is enough to replay them, as the returning
        // player's test shows with the same wait. A count of 0 therefore means that no replay was
        // started, not that it is still pending.
        EXPECT_EQ(run.ladder().Countrynum, 0);
    }
}

// Each tap replaces the pending choice, including a tap on a card before the previous one. Both
// the marker and the stored value must follow the last tap.
TEST(MenuSelectionTest, TheLastTappedCountryCounts) {
    MenuRun run;
    run.press("countryRct[0]");
    run.press("countryRct[7]");
    run.press("countryRct[1]");
    EXPECT_EQ(run.object("imgref").get<RectTransform>()->anchoredPosition,
              run.object("countryRct[1]").get<RectTransform>()->anchoredPosition);
    run.press("DoneBtn");
    EXPECT_EQ(run.prefs().getInt("Country"), 1);
}

TEST(MenuSelectionTest, ConfirmWithoutATappedCountryDoesNothing) {
    MenuRun run;
    // Comparing the whole store as text catches a write to any key, not only to "Country" and
    // "Cselect". The second press checks that the first one left no half-confirmed state behind.
    const std::string before = run.session.prefsJson();
    run.press("DoneBtn");
    run.press("DoneBtn");
    EXPECT_TRUE(run.shown("CountryGO"));
    EXPECT_FALSE(run.shown("MenuGO"));
    EXPECT_FALSE(run.shown("playOB"));
    EXPECT_EQ(run.session.prefsJson(), before);
}

// ---- Main menu ----

TEST(MenuPlayTest, PlayEntersTheStoredLevel) {
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> stored;
        // Scene index expected after the tap; levels 1 to 11 have the same number as their scene.
        int loads;
        int storedAfter; // "Level" after the tap; 0 = still missing
    };
    // Level 11 is the last one that loads as stored. 12 goes back to level 1, and the store is
    // corrected to 1 as well. With no "Level" at all, scene 1 loads but nothing is written, so the
    // key still reads 0 afterwards.
    const Case cases[] = {
        {"nothing stored", returning([](PrefStore& s) {
             // Runs after returning() has filled in its defaults, so they have to be wiped before
             // "Cselect" is put back; otherwise "Level" would be 1 and not missing.
             s.deleteAll();
             s.setInt("Cselect", 1);
         }), 1, 0},
        {"level 1", returning(), 1, 1},
        {"level 7", returning([](PrefStore& s) { s.setInt("Level", 7); }), 7, 7},
        {"level 11", returning([](PrefStore& s) { s.setInt("Level", 11); }), 11, 11},
        {"past the last level", returning([](PrefStore& s) { s.setInt("Level", 12); }), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun run(c.stored);
        run.press("playOB");
        EXPECT_EQ(run.engine().sceneIndex(), c.loads);
        EXPECT_EQ(run.prefs().getInt("Level"), c.storedAfter);
        // From here on run.menu() has no controller to find, so checks on the menu must come
        // before the tap on play.
        EXPECT_EQ(run.engine().find("MenuController"), nullptr) << "the menu scene has ended";
    }
}

// Joins the two halves on one store: the selection's start writes level 1, the confirmation brings
// up the play button, and play then loads that level.
TEST(MenuPlayTest, AFreshPlayerChoosesACountryThenPlaysLevelOne) {
    MenuRun run;
    run.press("countryRct[1]");
    run.press("DoneBtn");
    run.press("playOB");
    EXPECT_EQ(run.engine().sceneIndex(), 1);
}

TEST(MenuReturningTest, ShowsTheStoredStateAndReplaysTheClimbWithoutWriting) {
    MenuRun run(returning([](PrefStore& s) {
        s.setInt("Country", 6);
        s.setInt("Upcount", 2);
        s.setInt("Money", 1250);
        s.setInt("league", 10);
        s.setInt("Level", 4);
        s.setString("Clothesmat", "03");
        s.setInt("SelectedClothesMats", 3);
        s.setString("AnimAlls", "02");
        s.setInt("SelectedAnim", 2);
    }));
    EXPECT_FALSE(run.shown("CountryGO"));
    for (const char* shown : {"MenuGO", "MoneyOb", "playOB", "ShopBtn"}) EXPECT_TRUE(run.shown(shown)) << shown;
    EXPECT_EQ(run.text("MoneyT"), "1250");
    EXPECT_EQ(run.text("MyCountry"), "BRAZIL");
    EXPECT_EQ(shirtOf(run), outfit(3));
    EXPECT_EQ(run.menu().SelectedAnim, 2);
    // Unlocked items are marked with the unlocked face; the others keep the padlock.
    for (int i = 0; i < kOutfitCount; ++i) {
        SCOPED_TRACE("outfit " + std::to_string(i));
        // Follows from the stored set "03"; the celebrations below use "02" and so mark 0 and 2.
        const bool unlocked = i == 0 || i == 3;
        EXPECT_EQ(run.object("clothes[" + std::to_string(i) + "]").get<Image>()->sprite, unlocked ? "round" : "lock");
        EXPECT_EQ(markShown(run, "clothes[" + std::to_string(i) + "]"), unlocked);
    }
    for (int i = 0; i < kCelebrationCount; ++i)
        EXPECT_EQ(markShown(run, "animators[" + std::to_string(i) + "]"), i == 0 || i == 2) << "celebration " << i;

    // The player's row starts at the bottom and is brought up two places by the replay.
    EXPECT_EQ(run.ladder().Countrynum, 0);
    run.advance(0.5);
    EXPECT_EQ(run.ladder().Countrynum, 2);
    auto y = [&](int row) { return run.object("CountryShort[" + std::to_string(row) + "]").get<RectTransform>()->anchoredPosition.y; };
    // From bottom to top the rows now stand 1, 2, 0, 3. The player's row 0 has passed rows 1 and
    // 2, each of which dropped one place, and row 3 has not moved.
    EXPECT_LT(y(1), y(2));
    EXPECT_LT(y(2), y(0));
    EXPECT_LT(y(0), y(3));
    EXPECT_EQ(run.object("CountryShort[0]").transform.child(3).gameObject().get<Text>()->text, "2");
    // The snapshot was taken after the store was filled and before the menu started. "Upcount" is
    // thus not used up by the replay: it stays 2, and the same climb is replayed at the next menu
    // start.
    EXPECT_EQ(run.session.prefsJson(), run.storedBefore) << "a returning player's menu start writes nothing";
}

// Each key is bad in its own way: a country, a climb count and a worn outfit beyond their ranges,
// and sets with a stray letter or a digit that must not unlock other items. The menu has to come
// up usable all the same, which the shop tap at the end tries out.
TEST(MenuReturningTest, OutOfRangeSavesFallBackToTheStartingState) {
    MenuRun run(returning([](PrefStore& s) {
        s.setInt("Country", 42);
        s.setInt("Upcount", 9);
        s.setInt("SelectedClothesMats", 99);
        s.setString("Clothesmat", "0x9");
        s.setString("AnimAlls", "07");
    }));
    run.advance(0.5);
    EXPECT_EQ(run.text("MyCountry"), "USA");
    // The ladder has four rows, so three climbs lead from the bottom to the top and the remaining
    // six of the stored nine are dropped.
    EXPECT_EQ(run.ladder().Countrynum, 3) << "the player's row stops at the top";
    EXPECT_EQ(shirtOf(run), outfit(0));
    EXPECT_TRUE(markShown(run, "clothes[0]"));
    EXPECT_FALSE(markShown(run, "animators[4]"));
    run.openShop();
    run.press("clothes[1]");
    EXPECT_EQ(shirtOf(run), outfit(0)) << "outfit 1 is not unlocked";
}

TEST(MenuReturningTest, KeyPClimbsOnePlaceAndStoresEachPress) {
    MenuRun run(returning());
    run.advance(0.2);
    EXPECT_EQ(run.ladder().Countrynum, 0) << "nothing to replay with Upcount 0";
    run.key("P");
    // Checked two ticks after the press, long before the move has finished: the climb is stored at
    // once, so leaving the menu during the animation does not lose it.
    EXPECT_EQ(run.prefs().getInt("Upcount"), 1);
    run.advance(1.0);
    EXPECT_EQ(run.ladder().Countrynum, 1);
    EXPECT_NEAR(run.object("CountryShort[0]").transform.child(0).gameObject().transform.localScale.x, 1.0f, 1e-4f)
        << "the highlight is back at its size after the animated move";
    // Pressed only after the first move has fully ended, so this covers two separate moves and
    // says nothing about a press during one.
    run.key("P");
    run.advance(1.0);
    EXPECT_EQ(run.prefs().getInt("Upcount"), 2);
    EXPECT_EQ(run.ladder().Countrynum, 2);
}

TEST(MenuReturningTest, KeyPPlaysTheAnimatedMove) {
    // The highlight grows for 0.4 s before the rows trade places over 0.2 s: an instant move would swap
    // them on the next frame.
    MenuRun run(returning());
    const RectTransform& mine = *run.object("CountryShort[0]").get<RectTransform>();
    const RectTransform& above = *run.object("CountryShort[1]").get<RectTransform>();
    // Copies on purpose: `mine` and `above` are live references that change during the move, while
    // these keep the places to compare with.
    const Vec2 from = mine.anchoredPosition, to = above.anchoredPosition;
    const GameObject& highlight = run.object("CountryShort[0]").transform.child(0).gameObject();
    run.key("P");
    // key() has already run two ticks, so the move is a little over 0.3 s old here and still
    // inside the 0.4 s of growing.
    run.advance(0.3);
    EXPECT_EQ(run.ladder().Countrynum, 0);
    EXPECT_EQ(mine.anchoredPosition, from);
    EXPECT_GT(highlight.transform.localScale.x, 1.08f) << "the highlight grows first";
    run.advance(0.2); // 0.1 s into the swap
    // The count goes up when the swap begins, not when it ends: it already reads 1 while the row
    // is still between the two places.
    EXPECT_EQ(run.ladder().Countrynum, 1);
    EXPECT_GT(mine.anchoredPosition.y, from.y);
    EXPECT_LT(mine.anchoredPosition.y, to.y) << "on its way up, not there at once";
    run.advance(0.5);
    // Exact equality is meant: the rows must land on each other's places, since a small remainder
    // would add up over several climbs.
    EXPECT_EQ(mine.anchoredPosition, to);
    EXPECT_EQ(above.anchoredPosition, from);
}

TEST(MenuReturningTest, TheReplayMovesComeTwoHundredthsOfASecondApart) {
    // Each replayed climb waits 0.02 s, then takes its own frame: three ticks a move.
    MenuRun run(returning([](PrefStore& s) { s.setInt("Upcount", 2); }));
    const double start = run.engine().time();
    std::vector<double> climbs;
    int seen = 0;
    // The time limit turns a replay that never runs into a failed size check below instead of an
    // endless loop.
    while (climbs.size() < 2 && run.engine().time() - start < 1.0) {
        // Ticks one by one, because a longer advance would hide the tick on which each climb
        // happened.
        run.session.tick();
        if (run.ladder().Countrynum != seen) {
            seen = run.ladder().Countrynum;
            climbs.push_back(run.engine().time() - start);
        }
    }
    ASSERT_EQ(climbs.size(), 2u);
    // MenuRun has already ticked once before `start` is read, so the replay may be up to a tick
    // ahead of this clock. The tolerance allows that one tick, plus a little for rounding.
    EXPECT_NEAR(climbs[0], 3 * kTickSeconds, 1.01 * kTickSeconds);
    EXPECT_NEAR(climbs[1], 6 * kTickSeconds, 1.01 * kTickSeconds);
}

// ---- Shop panel and pages ----

TEST(MenuShopTest, OpeningAndClosingSlidesThePanelAndSwitchesTheView) {
    MenuRun run(returning());
    ASSERT_EQ(run.engine().cameraBrain().live(), run.menu().vcam1);
    run.openShop();
    EXPECT_TRUE(run.menu().shopopen);
    EXPECT_FALSE(run.shown("MenuGO"));
    EXPECT_FALSE(run.shown("playOB"));
    // The shop button stays visible because the same button closes the panel again.
    EXPECT_TRUE(run.shown("ShopBtn"));
    EXPECT_FLOAT_EQ(run.object("ShopGO").get<RectTransform>()->anchoredPosition.y, MenuController::kShopOpenY);
    EXPECT_EQ(run.engine().cameraBrain().live(), run.menu().vcam2);

    run.press("ShopBtn");
    EXPECT_FALSE(run.menu().shopopen);
    EXPECT_TRUE(run.shown("MenuGO"));
    EXPECT_EQ(run.engine().cameraBrain().live(), run.menu().vcam1);
    // The play button waits for the panel to have slid out (1 s from the tap).
    run.advance(0.75);
    EXPECT_FALSE(run.shown("playOB"));
    // press() took 0.1 s and the wait above 0.75 s, so the button was still hidden at about 0.85
    // s. The further 0.3 s reach to about 1.15 s, which puts its return around the 1 s mark.
    EXPECT_TRUE(run.runUntil([&] { return run.shown("playOB"); }, 0.3));
    EXPECT_FLOAT_EQ(run.object("ShopGO").get<RectTransform>()->anchoredPosition.y, MenuController::kShopClosedY);
}

// The shop opens on the clothes page, and each tab hides the other page's buy button, so only one
// kind of purchase can be tapped at a time.
TEST(MenuShopTest, TheCloseButtonAndTheTabsWork) {
    MenuRun run(returning());
    run.openShop();
    EXPECT_TRUE(run.shown("ClothesBtn"));
    EXPECT_FALSE(run.shown("AnimationBtn"));
    run.press("AnimationTab");
    EXPECT_TRUE(run.shown("AnimationBtn"));
    EXPECT_FALSE(run.shown("ClothesBtn"));
    run.press("ClothesTab");
    EXPECT_TRUE(run.shown("ClothesBtn"));
    EXPECT_FALSE(run.shown("AnimationBtn"));
    run.press("ShopCloseBtn");
    EXPECT_FALSE(run.menu().shopopen);
}

TEST(MenuShopTest, ATapDuringTheCloseSlideReopensWithoutThePlayButton) {
    MenuRun run(returning());
    run.openShop();
    run.press("ShopBtn");
    run.advance(0.3);
    run.press("ShopBtn");
    // The second tap came about 0.4 s into the close slide. Two more seconds go well past the 1 s
    // at which that slide would have shown the play button, so a leftover callback would be seen.
    run.advance(2.0);
    EXPECT_TRUE(run.menu().shopopen);
    EXPECT_FALSE(run.shown("playOB")) << "the dropped close slide must not bring the play button back";
    EXPECT_FLOAT_EQ(run.object("ShopGO").get<RectTransform>()->anchoredPosition.y, MenuController::kShopOpenY);
}

// ---- Purchases ----

TEST(MenuShopTest, APurchaseNeedsFiveHundred) {
    struct Case {
        const char* tab;
        const char* buy;
        const char* key;
        int money;
        bool buys;
    };
    const Case cases[] = {
        {"ClothesTab", "BuyClothesBtn", "Clothesmat", 499, false},
        {"ClothesTab", "BuyClothesBtn", "Clothesmat", 500, true},
        {"AnimationTab", "BuyAnimBtn", "AnimAlls", 499, false},
        {"AnimationTab", "BuyAnimBtn", "AnimAlls", 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buy) + " with " + std::to_string(c.money));
        MenuRun run(returning([&](PrefStore& s) { s.setInt("Money", c.money); }));
        run.openShop();
        run.press(c.tab);
        run.press(c.buy);
        const int left = c.buys ? c.money - MenuController::kPrice : c.money;
        EXPECT_EQ(run.menu().money, left);
        EXPECT_EQ(run.prefs().getInt("Money"), left);
        EXPECT_EQ(run.text("MoneyT"), std::to_string(left));
        // The set starts as "0", so a purchase makes it two characters long and a refusal leaves
        // it at one.
        EXPECT_EQ(run.prefs().getString(c.key).size(), c.buys ? 2u : 1u);
        // A buy that buys nothing says why, for a while.
        EXPECT_EQ(run.shown("shopNote"), !c.buys);
        if (!c.buys) {
            EXPECT_EQ(run.text("shopNoteText"), MenuController::kNoteTooPoor);
        }
        // press() has already used 0.1 s of the note's time, so this wait ends safely after it.
        run.advance(MenuController::kNoteSeconds);
        EXPECT_FALSE(run.shown("shopNote"));
        // A purchase neither dresses the character nor picks the celebration.
        EXPECT_EQ(shirtOf(run), outfit(0));
        EXPECT_FALSE(run.prefs().getInt("SelectedClothesMats"));
        EXPECT_FALSE(run.prefs().getInt("SelectedAnim"));
    }
}

TEST(MenuShopTest, EveryDrawIsALockedItemAndTheSetGrowsByItsDigit) {
    struct Case {
        const char* tab;
        const char* buy;
        const char* key;
        const char* button;
        // Total number of items of this kind, counting the two that are unlocked at the start.
        int items;
    };
    const Case cases[] = {
        {"ClothesTab", "BuyClothesBtn", "Clothesmat", "clothes", kOutfitCount},
        {"AnimationTab", "BuyAnimBtn", "AnimAlls", "animators", kCelebrationCount},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(c.key) + " seed " + std::to_string(seed));
            MenuRun run(returning([&](PrefStore& s) {
                // Enough for ten purchases, so money never runs out as long as no more than twelve
                // items exist.
                s.setInt("Money", 10 * MenuController::kPrice);
                s.setString(c.key, "02");
            }), seed);
            run.openShop();
            run.press(c.tab);
            std::string set = "02";
            // `bought` counts the items owned, not the purchases: it starts at the two in "02", so
            // the loop buys c.items - 2 times and ends with everything unlocked.
            for (int bought = 2; bought < c.items; ++bought) {
                run.press(c.buy);
                const std::string now = run.prefs().getString(c.key);
                ASSERT_EQ(now.size(), set.size() + 1);
                // A purchase only appends: the digits already stored keep their order.
                EXPECT_EQ(now.substr(0, set.size()), set);
                // One character per item is what makes this work, so the sets can describe at most
                // ten items, 0 to 9.
                const char digit = now.back();
                EXPECT_EQ(set.find(digit), std::string::npos) << "drew the unlocked " << digit;
                const std::string item = std::string(c.button) + "[" + digit + "]";
                EXPECT_TRUE(markShown(run, item));
                EXPECT_EQ(run.object(item).get<Image>()->sprite, run.menu().btim) << "unlocked at once, not at the next start";
                set = now;
            }
            // Counting distinct digits proves that no item was drawn twice. With six items, for
            // example, four purchases complete the set and leave 6 * kPrice.
            EXPECT_EQ(std::set<char>(set.begin(), set.end()).size(), static_cast<std::size_t>(c.items));
            EXPECT_EQ(run.menu().money, (10 - (c.items - 2)) * MenuController::kPrice);

            // Everything unlocked: a further tap takes no money and changes nothing.
            const std::string before = run.session.prefsJson();
            run.press(c.buy);
            // The full set is tested while there is still money left, so the refusal comes from
            // the set and not from the price.
            EXPECT_EQ(run.session.prefsJson(), before);
            EXPECT_EQ(run.menu().money, (10 - (c.items - 2)) * MenuController::kPrice);
            EXPECT_TRUE(run.shown("shopNote"));
            EXPECT_EQ(run.text("shopNoteText"), MenuController::kNoteAllUnlocked);
        }
    }
}

// Each seed gives one draw from a new menu, and all the draws together must hit every outfit but
// 0. The seeds are fixed, so the result is the same on every run; a change to the draw or to the
// random generator may call for more seeds.
TEST(MenuShopTest, TheFirstDrawFromAFreshSetCoversEveryLockedOutfit) {
    std::set<int> drawn;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        MenuRun run(returning([](PrefStore& s) { s.setInt("Money", MenuController::kPrice); }), seed);
        // Called directly, without the shop's slide and taps, which keeps sixty runs short.
        // `clothesmat` then holds the index just drawn.
        run.menu().UnlockRandomClothes();
        drawn.insert(run.menu().clothesmat);
    }
    EXPECT_EQ(drawn.count(0), 0u);
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(kOutfitCount - 1));
}

// ---- Equipping ----

TEST(MenuShopTest, WearingAnOutfitNeedsItUnlocked) {
    struct Case {
        const char* unlocked;
        bool wears;
    };
    // Only membership counts, not order: "012" and "210" both allow outfit 2, while "01" refuses
    // it and leaves outfit 0 on and the stored choice at 0.
    for (const Case& c : {Case{"01", false}, Case{"012", true}, Case{"210", true}}) {
        SCOPED_TRACE(c.unlocked);
        MenuRun run(returning([&](PrefStore& s) { s.setString("Clothesmat", c.unlocked); }));
        run.openShop();
        run.press("clothes[2]");
        EXPECT_EQ(shirtOf(run), outfit(c.wears ? 2 : 0));
        EXPECT_EQ(run.prefs().getInt("SelectedClothesMats"), c.wears ? 2 : 0);
    }
}

TEST(MenuShopTest, TheWornOutfitIsWornAgainAtTheNextMenuStart) {
    MenuRun run(returning([](PrefStore& s) { s.setString("Clothesmat", "05"); }));
    run.openShop();
    run.press("clothes[5]");
    // Builds the menu scene again on the same store, so the outfit can only come from what the tap
    // saved. The short advance lets the new menu start before the shirt is read.
    run.engine().loadScene(0);
    run.advance(0.1);
    EXPECT_EQ(shirtOf(run), outfit(5));
}

TEST(MenuShopTest, ACelebrationPreviewEndsFourSecondsAfterTheLastTap) {
    MenuRun run(returning([](PrefStore& s) { s.setString("AnimAlls", "03"); }));
    run.openShop();
    run.press("AnimationTab");
    Animator& animator = *run.menu().playeranimator;

    run.press("animators[2]");
    EXPECT_FALSE(animator.getBool("Win")) << "a locked celebration does nothing";
    EXPECT_FALSE(run.prefs().getInt("SelectedAnim"));

    // press() returns the time of the click itself, not of its own return 0.1 s later, so the
    // intervals below are measured from the tap.
    const double first = run.press("animators[3]");
    EXPECT_TRUE(animator.getBool("Win"));
    EXPECT_FLOAT_EQ(animator.getFloat("Blend"), 0.6f);
    EXPECT_EQ(run.prefs().getInt("SelectedAnim"), 3);

    // Subtracts the time that has passed since the first tap, so the second one lands 3.0 s after
    // it.
    run.advance(3.0 - (run.engine().time() - first));
    const double second = run.press("animators[3]");
    ASSERT_NEAR(second - first, 3.0, 0.05);
    // This is 3.9 s after the second tap and 6.9 s after the first. The first preview's end, due 1
    // s after the second tap, would have cleared "Win" long ago if the new tap had not cancelled
    // it.
    run.advance(3.9 - (run.engine().time() - second));
    EXPECT_TRUE(animator.getBool("Win")) << "the first preview's end was cancelled";
    // Searches from 3.9 s to 4.1 s after the second tap, tick by tick, so the next line can
    // measure when the preview really ended.
    EXPECT_TRUE(run.runUntil([&] { return !animator.getBool("Win"); }, 0.2));
    EXPECT_NEAR(run.engine().time() - second, MenuController::kPreviewSeconds, 0.05);
}

} // namespace
} // namespace md
