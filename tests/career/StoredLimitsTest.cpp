// Stored values at the limits of int: a save can hold anything, and every sum the game does on one
// stops at the limit instead of wrapping (a league of 2147483647 must not become -2147483648).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/run/Session.h"
#include "career/PrefKeys.h"
#include "platform/core/Saturating.h"
#include "scenes/LevelPlans.h"
#include "scenes/Scenes.h"

namespace md {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(SaturatingTest, SumsStopAtTheLimits) {
    EXPECT_EQ(saturatingAdd(kMax, 250), kMax);
    EXPECT_EQ(saturatingAdd(kMax - 100, 250), kMax);
    EXPECT_EQ(saturatingAdd(kMax - 250, 250), kMax);
    EXPECT_EQ(saturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(saturatingAdd(kMin, 1), kMin + 1);
    EXPECT_EQ(saturatingAdd(-3, 5), 2);
    EXPECT_EQ(saturatingSub(kMin, 500), kMin);
    EXPECT_EQ(saturatingSub(kMax, -1), kMax);
    EXPECT_EQ(saturatingSub(1000, 500), 500);
}

// What the player does in the run: win the level, only start it, or press key P in the menu.
enum class Play { WinLevel, StartLevel, KeyPInMenu };

struct LimitCase {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    Play play;
    std::vector<std::pair<const char*, int>> expected;
};

class StoredLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(StoredLimits, ArithmeticSaturates) {
    const LimitCase& c = GetParam();
    SessionOptions o;
    o.quietLog = true;
    o.seed = 3;
    // Choose the player (10) counts nothing at its start; the goalkeeper block (1) counts "again".
    o.level = c.play == Play::KeyPInMenu ? 0 : c.play == Play::StartLevel ? 1 : 10;
    Session s(o, gameScenes());
    s.prefs().setInt(keys::Cselect, 1);
    for (const auto& [key, value] : c.stored) s.prefs().setInt(key, value);
    s.start();
    if (c.play == Play::WinLevel)
        for (ScriptStep step : levelPlans(10)->win) s.script().add(step);
    if (c.play == Play::KeyPInMenu) s.script().add(ScriptStep{0.5, "key", {"P"}});
    // The plan's result, the count-up of the reward (2.5 s) and its store.
    s.runUntil(c.play == Play::WinLevel ? 16.0 : 2.0);
    for (const auto& [key, value] : c.expected) EXPECT_EQ(s.prefs().getInt(key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLimits, StoredLimits,
    ::testing::Values(
        LimitCase{"MoneyAtMaxWins", {{keys::Money, kMax}}, Play::WinLevel, {{keys::Money, kMax}, {keys::League, 1}}},
        LimitCase{"MoneyJustBelowMaxWins", {{keys::Money, kMax - 100}}, Play::WinLevel, {{keys::Money, kMax}}},
        LimitCase{"MoneyAtMinWins", {{keys::Money, kMin}}, Play::WinLevel, {{keys::Money, kMin + 250}}},
        LimitCase{"LeagueAtMaxWins", {{keys::League, kMax}}, Play::WinLevel, {{keys::League, kMax}, {keys::Money, 250}}},
        LimitCase{"LeagueAtMinWins", {{keys::League, kMin}}, Play::WinLevel, {{keys::League, kMin + 1}}},
        // 2147483645 is a multiple of five: the round-up screen, where "Upcount" climbs too.
        LimitCase{"RoundUpWithUpcountAtMax",
                  {{keys::League, kMax - 2}, {keys::Upcount, kMax}},
                  Play::WinLevel,
                  {{keys::League, kMax - 1}, {keys::Upcount, kMax}, {keys::Money, 250}}},
        LimitCase{"RoundUpWithUpcountAtMin", {{keys::League, 5}, {keys::Upcount, kMin}}, Play::WinLevel,
                  {{keys::League, 6}, {keys::Upcount, kMin + 1}}},
        LimitCase{"AgainAtMaxAtALevelStart", {{keys::Again, kMax}}, Play::StartLevel, {{keys::Again, kMax}}},
        LimitCase{"UpcountAtMaxKeyP", {{keys::Upcount, kMax}}, Play::KeyPInMenu, {{keys::Upcount, kMax}}},
        LimitCase{"UpcountAtMinKeyP", {{keys::Upcount, kMin}}, Play::KeyPInMenu, {{keys::Upcount, kMin + 1}}}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
