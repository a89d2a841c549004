// Vibration at the moments a player feels: every level's winning and losing plans through a real session
// with a counting vibrator in place of the page's, one pulse per moment (a save, a goal, a tackle, a wrong
// answer, a win) and none at all with the Vibration switch off or on a device without one.
#include "career/LoadVal.h"
#include "platform/services/Haptics.h"
#include "scenes/LevelPlans.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace md {
namespace {

/// The moments a recorded pulse stands for (each moment's pulse has a length of its own).
std::vector<std::string> momentsOf(const std::vector<int>& pulses) {
    std::vector<std::string> out;
    for (int ms : pulses) {
        std::string name = "?" + std::to_string(ms);
        for (Felt f : {Felt::Save, Felt::Goal, Felt::Tackle, Felt::WrongAnswer, Felt::Win})
            if (pulseMilliseconds(f) == ms) name = feltName(f);
        out.push_back(name);
    }
    return out;
}

struct FeltCase {
    const char* name;
    int level;
    int plan; ///< -1: the winning plan, else that losing plan
    std::vector<std::string> felt;
};

const std::vector<FeltCase>& feltCases() {
    static const std::vector<FeltCase> cases = {
        {"GoalkeeperSaves", 1, -1, {"save", "win"}},
        {"GoalkeeperBeaten", 1, 0, {}},
        {"ThrowInWon", 2, -1, {"win"}},
        {"ThrowInLost", 2, 0, {}},
        {"CrowdWaveWon", 3, -1, {"win"}},
        {"CrowdWaveLost", 3, 0, {}},
        {"FreeKickGoal", 4, -1, {"goal", "win"}},
        {"FreeKickMissed", 4, 0, {}},
        {"PassingGoal", 5, -1, {"goal", "win"}},
        {"PassingTackled", 5, 0, {"tackle"}},
        {"InjuryTreated", 6, -1, {"win"}},
        {"InjuryNotTreated", 6, 0, {}},
        {"WallSaves", 7, -1, {"save", "win"}},
        {"WallBeaten", 7, 0, {}},
        {"OneTwoGoal", 8, -1, {"goal", "win"}},
        {"OneTwoTackled", 8, 0, {"tackle"}},
        {"InvaderCaught", 9, -1, {"tackle", "win"}},
        {"InvaderEscapes", 9, 0, {}},
        {"FreePlayerChosen", 10, -1, {"win"}},
        {"MarkedPlayerChosen", 10, 0, {"tackle"}},
        {"RightCall", 11, -1, {"win"}},
        {"WrongCall", 11, 0, {"wrong-answer"}},
    };
    return cases;
}

class Vibration : public ::testing::TestWithParam<FeltCase> {
protected:
    /// Plays the case's plan to the end of its result's count-up; the pulses it made.
    static std::vector<int> play(const FeltCase& c, std::vector<std::pair<std::string, std::string>> sets, bool vibrator = true) {
        const LevelPlans* plans = levelPlans(c.level);
        test::LevelRunOptions o;
        o.level = c.level;
        o.sceneName = "";
        o.sets = std::move(sets);
        o.seed = 5;
        o.plan = c.plan < 0 ? plans->win : plans->lose[static_cast<std::size_t>(c.plan)];
        test::LevelRun run(o);
        RecordingHaptics haptics;
        if (vibrator) run.session.app().haptics = &haptics;
        while (!run.engine().find("LoadVal") || !run.engine().find("LoadVal")->get<LoadVal>()->finished()) {
            if (run.session.realTime() > test::LevelRun::kLimitSeconds) break;
            run.tick();
        }
        run.runUntil(run.session.realTime() + 2.0); // the result screen: no pulse of its own
        return haptics.pulses;
    }
};

TEST_P(Vibration, OnePulseAtEachMomentTheLevelHas) {
    const FeltCase& c = GetParam();
    EXPECT_EQ(momentsOf(play(c, {})), c.felt);
}

TEST_P(Vibration, NoneWithTheSwitchOffOrWithoutAVibrator) {
    const FeltCase& c = GetParam();
    EXPECT_TRUE(play(c, {{"VibrationOff", "1"}}).empty());
    EXPECT_TRUE(play(c, {}, false).empty());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Vibration, ::testing::ValuesIn(feltCases()),
                         [](const ::testing::TestParamInfo<FeltCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
