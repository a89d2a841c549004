// The menu's settings: the gear opens the panel, its three switches start on, each tap stores its own
// key at once and tells the app, a missing key reads as on, and the panel closes by its button and by a
// tap outside it.
#include "app/run/Session.h"
#include "career/PlayerSettings.h"
#include "career/PrefKeys.h"
#include "menu/SettingsController.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/ui/Ui.h"
#include "platform/ui/ProgressNotice.h"
#include "scenes/Scenes.h"
#include "support/UiLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace md {
namespace {

// With no folder the run starts with Cselect preset to 1. With a folder sets stays empty, so a run
// reads what the folder holds unless the test fills sets itself.
SessionOptions menuOptions(const std::string& dataDir = "") {
    SessionOptions o;
    o.level = 0;
    o.quietLog = true;
    o.dataDir = dataDir;
    if (dataDir.empty()) o.sets = {{"Cselect", "1"}};
    return o;
}

/// Plays one scripted step now and runs the ticks it takes (a tap is down, held and up in three).
void step(Session& s, const std::string& verb, std::vector<std::string> args) {
    // The step is stamped with the current real time, so it is due at the next tick and not at
    // some planned moment.
    s.script().add(ScriptStep{s.realTime(), verb, std::move(args)});
    // One tick more than the three a tap needs, so the checks after a step see the finished tap.
    for (int i = 0; i < 4; ++i) s.tick();
}

bool shown(Session& s, const char* name) {
    // A name that is not in the scene reads as not shown, the same as an object that is there but
    // inactive.
    GameObject* g = s.engine().find(name);
    return g && g->activeInHierarchy();
}

bool switchShowsOn(Session& s, const char* name) {
    // The knob must stay the switch's first child, and the switch must exist, because neither is
    // checked here. Only an anchor x of exactly 1 counts as on.
    const GameObject& knob = s.engine().find(name)->transform.child(0).gameObject();
    return knob.get<RectTransform>()->anchorMin.x == 1.0f;
}

// Ties together the three faces of one switch: the scene object that is tapped, the value the app
// is asked about and the key it is stored under.
struct SwitchCase {
    const char* object;
    PlayerSwitch which;
    const char* key;
};
// The tests of taps, stored values and key clashes all loop over this table, so a switch added
// here is covered by each of them.
const SwitchCase kSwitches[] = {
    {"soundSwitch", PlayerSwitch::Sound, keys::SoundOff},
    {"vibrationSwitch", PlayerSwitch::Vibration, keys::VibrationOff},
    {"statsSwitch", PlayerSwitch::Statistics, keys::StatsOff},
};

class EachSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(EachSwitch, StartsOnAndATapStoresItsOwnKeyAtOnce) {
    const SwitchCase& c = GetParam();
    Session s(menuOptions(), gameScenes());
    s.start();
    s.tick();
    step(s, "press-button", {"settingsBtn"});
    ASSERT_TRUE(shown(s, "settingsGO"));
    // All three are checked before any tap, so a switch found off later was turned off by the tap.
    for (const SwitchCase& any : kSwitches) EXPECT_TRUE(switchShowsOn(s, any.object)) << any.object;

    step(s, "press-button", {c.object});
    // The keys store "off": 1 means the switch is off, and 0 means it is on.
    EXPECT_EQ(s.prefs().getInt(c.key), 1) << "stored in the tick of the tap";
    EXPECT_FALSE(switchIsOn(s.app().allowed(), c.which));
    EXPECT_FALSE(switchShowsOn(s, c.object));
    for (const SwitchCase& other : kSwitches) {
        // This compares pointers, not text. It works because the parameter is a copy of a row of
        // kSwitches and so carries the same key pointer as that row.
        if (other.key == c.key) continue;
        EXPECT_TRUE(switchIsOn(s.app().allowed(), other.which)) << other.object;
        EXPECT_EQ(s.prefs().getString(other.key), "");
        EXPECT_EQ(s.prefs().getInt(other.key), 0) << "only the tapped switch is stored";
    }
    EXPECT_TRUE(shown(s, "settingsGO")) << "a switch does not close the panel";

    // A second tap undoes the first: the key reads 0 again and both the app and the knob are back
    // to on.
    step(s, "press-button", {c.object});
    EXPECT_EQ(s.prefs().getInt(c.key), 0);
    EXPECT_TRUE(switchIsOn(s.app().allowed(), c.which));
    EXPECT_TRUE(switchShowsOn(s, c.object));
}

// The object name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Settings, EachSwitch, ::testing::ValuesIn(kSwitches),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.object); });

TEST(Settings, AMissingKeyReadsOnAndOnlyAStoredNonZeroReadsOff) {
    // When set is false nothing is stored and value is not used. When asString is true the text
    // "off" is stored in place of value.
    struct Stored {
        const char* name;
        bool set;
        bool asString;
        int value;
        bool on;
    } cases[] = {{"missing", false, false, 0, true},   {"zero", true, false, 0, true},   {"one", true, false, 1, false},
                 {"written by hand", true, false, 7, false}, {"a string", true, true, 0, true}};
    for (const Stored& c : cases) {
        for (const SwitchCase& sw : kSwitches) {
            SCOPED_TRACE(std::string(c.name) + " " + sw.key);
            // A new store for each pair of case and switch, 5 by 3, so no key left by one pair can
            // affect the next.
            MemoryPrefStore prefs;
            if (c.set && c.asString) {
                // Even the word "off" leaves the switch on, since only a non-zero integer turns it
                // off.
                prefs.setString(sw.key, "off");
            } else if (c.set) {
                prefs.setInt(sw.key, c.value);
            }
            const Allowed read = readPlayerSettings(prefs);
            EXPECT_EQ(switchIsOn(read, sw.which), c.on);
            // The other two keys are missing from the store, so these switches must stay on
            // whatever this key holds.
            for (const SwitchCase& other : kSwitches) {
                if (other.key == sw.key) continue;
                EXPECT_TRUE(switchIsOn(read, other.which));
            }
        }
    }
}

TEST(Settings, TheSwitchesKeysClashWithNoKeyOfTheGame) {
    // The list is kept by hand: a new key of the game is checked against the switches only once it
    // is added here.
    const std::set<std::string> game = {keys::Level,       keys::Money,        keys::League,     keys::Upcount,
                                        keys::Country,     keys::Cselect,      keys::Clothesmat, keys::AnimAlls,
                                        keys::SelectedClothesMats, keys::SelectedAnim, keys::Again, keys::Ver,
                                        keys::TutoBlock,   keys::TutoFreekickk, keys::TutoWall,  keys::TutoThrow,
                                        keys::TutoPassing, keys::TutoPass2,    keys::TutoSwitch, keys::TutoWave,
                                        keys::TutoTending, keys::TutoNaked,    keys::TutoDialog, kAnalyticsUrlKey};
    // Both sides are compared in lower case, so "Level" and "level" would count as the same key.
    std::set<std::string> lowerGame;
    for (std::string k : game) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and a plain char may be negative.
        for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        lowerGame.insert(k);
    }
    std::set<std::string> seen;
    for (const SwitchCase& c : kSwitches) {
        std::string lower = c.key;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(lowerGame.count(lower), 0u) << c.key << " is a key of the game, in some casing";
        // insert reports false in second when the key is already in the set, which catches two
        // switches sharing one key.
        EXPECT_TRUE(seen.insert(lower).second) << c.key << " twice";
    }
}

TEST(Settings, ThePanelClosesByItsButtonAndByATapOutsideButNotByATapOnIt) {
    Session s(menuOptions(), gameScenes());
    s.start();
    s.tick();
    ASSERT_TRUE(shown(s, "settingsBtn"));
    ASSERT_FALSE(shown(s, "settingsGO"));

    step(s, "press-button", {"settingsBtn"});
    ASSERT_TRUE(shown(s, "settingsGO"));
    step(s, "press-button", {"settingsTitle"}); // on the card, not on a switch
    EXPECT_TRUE(shown(s, "settingsGO"));
    step(s, "press-button", {"settingsCloseBtn"});
    EXPECT_FALSE(shown(s, "settingsGO"));

    step(s, "press-button", {"settingsBtn"});
    ASSERT_TRUE(shown(s, "settingsGO"));
    // Counted before the tap outside, so an unchanged count afterwards shows that the closing tap
    // did not also press the play button.
    const int playClicks = s.engine().find("playOB")->get<Button>()->clicks;
    step(s, "tap", {"0.5", "0.03"}); // above the card, over the menu's top bar
    EXPECT_FALSE(shown(s, "settingsGO"));
    EXPECT_EQ(s.engine().find("playOB")->get<Button>()->clicks, playClicks);
    step(s, "press-button", {"playOB"}); // the backdrop went with the panel: the menu is live again
    EXPECT_EQ(s.engine().sceneIndex(), 1);
}

TEST(Settings, TheGearIsOnTheMainMenuOnly) {
    SessionOptions fresh = menuOptions();
    // Without the preset Cselect the run opens on the country selection, where the gear must not
    // show.
    fresh.sets.clear();
    Session s(fresh, gameScenes());
    s.start();
    s.tick();
    EXPECT_FALSE(shown(s, "settingsBtn")) << "not over the country selection";

    Session menu(menuOptions(), gameScenes());
    menu.start();
    menu.tick();
    EXPECT_TRUE(shown(menu, "settingsBtn"));
    step(menu, "press-button", {"ShopBtn"});
    EXPECT_FALSE(shown(menu, "settingsBtn")) << "not over the open shop";
}

TEST(Settings, TheGearMeetsNothingOfTheMenuTheInsetsOrTheNotice) {
    struct Screen {
        const char* name;
        Vec2 size;
        ScreenInsets insets;
    } screens[] = {{"portrait", {540.0f, 960.0f}, {}},
                   {"notched phone", {390.0f, 844.0f}, {47.0f, 0.0f, 34.0f, 0.0f}},
                   {"desktop", {1280.0f, 800.0f}, {}}};
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.name);
        Session s(menuOptions(), gameScenes());
        // Size and insets are set before start, so the scene is laid out for this screen from its
        // first tick.
        s.engine().setScreenSize(sc.size);
        s.engine().ui().setSafeInsets(sc.insets);
        s.start();
        for (int i = 0; i < 30; ++i) s.tick();
        const GameObject& gear = *s.engine().find("settingsBtn");
        ASSERT_TRUE(gear.activeInHierarchy());
        const ScreenRect at = s.engine().ui().screenRect(gear);
        EXPECT_TRUE(test::insideSafeArea(s.engine(), at));
        EXPECT_FALSE(test::overlaps(at, progressNoticeStrip(sc.size)));
        EXPECT_EQ(test::firstMet(s.engine(), gear, gear), "");
    }
}

TEST(Settings, TheSwitchesComeBackFromTheSavesInTheNextRun) {
    // Declared before both sessions, so the folder outlives them and the second run can read what
    // the first one saved.
    test::ScratchFolder folder;
    {
        SessionOptions o = menuOptions(folder.path());
        // menuOptions presets nothing when it is given a folder, so the first run has to choose
        // the country itself.
        o.sets = {{"Cselect", "1"}};
        Session s(o, gameScenes());
        s.start();
        s.tick();
        step(s, "press-button", {"settingsBtn"});
        step(s, "press-button", {"soundSwitch"});
        step(s, "press-button", {"statsSwitch"});
    }
    // The first session is destroyed at the end of its block, before this one opens the same
    // folder. No values are preset here, so switches that are off can only come from the saves.
    Session next(menuOptions(folder.path()), gameScenes());
    next.start();
    EXPECT_FALSE(next.app().allowed().sound) << "taken before the first scene starts";
    // Vibration was not tapped in the first run, so it shows that only the tapped switches come
    // back as off.
    EXPECT_TRUE(next.app().allowed().vibration);
    EXPECT_FALSE(next.app().allowed().statistics);
    next.tick();
    step(next, "press-button", {"settingsBtn"});
    EXPECT_FALSE(switchShowsOn(next, "soundSwitch"));
    EXPECT_TRUE(switchShowsOn(next, "vibrationSwitch"));
    EXPECT_FALSE(switchShowsOn(next, "statsSwitch"));
}

} // namespace
} // namespace md
