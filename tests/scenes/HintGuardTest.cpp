// The tutorial hints of the goalkeeper, throw-in, passing and one-two levels, on a first play won and
// lost through the built scenes with the levels' own input plans: each hint is seen, and it is off the
// screen from the moment its action is over (the slow motion has ended, or the aim has gone at the
// throw) until the level shows it again at a next stop, and under the result screen.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/LevelPlans.h"
#include "support/LevelRun.h"

namespace md {
namespace {

using test::LevelRun;
using test::LevelRunOptions;

enum class ActionEnds {
    SlowMotionEnds, ///< the time scale is back at 1 after running slow
    AimGoes,        ///< the throw: the landing mark is hidden
};

struct HintCase {
    std::string name;
    int level;
    const char* sceneName;
    const char* tutorialKey;
    bool won;
    ActionEnds ends;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

std::vector<ScriptStep> planOf(int level, bool won) {
    const LevelPlans* plans = levelPlans(level);
    return won ? plans->win : plans->lose.front();
}

class HintGuardTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintGuardTest, TheHintGoesWithItsActionAndNeverSitsUnderTheResult) {
    const HintCase& c = GetParam();
    LevelRunOptions o;
    o.level = c.level;
    o.sceneName = c.sceneName;
    o.sets = {{c.tutorialKey, "0"}};
    o.plan = planOf(c.level, c.won);
    LevelRun run(o);
    GameObject* hint = run.engine().find("tutoOB");
    GameObject* mark = run.engine().find("ballposref");
    GameObject* result = run.engine().find("Normalcnv");
    ASSERT_TRUE(hint && result);
    bool seen = false, wasSlow = false, over = false, everOver = false;
    while (!run.left() && run.session.realTime() < LevelRun::kLimitSeconds) {
        run.tick();
        const bool slow = run.engine().timeScale() < 1.0f;
        // A level with more than one stop may show its hint again at the next one.
        if (c.ends == ActionEnds::SlowMotionEnds && !wasSlow && slow) over = false;
        if (c.ends == ActionEnds::SlowMotionEnds && wasSlow && !slow) over = true;
        if (c.ends == ActionEnds::AimGoes && mark && !mark->activeSelf()) over = true;
        wasSlow = slow;
        everOver = everOver || over;
        seen = seen || hint->activeSelf();
        // One tick after the action is over, the hint is gone and stays gone.
        if (over && hint->activeSelf()) {
            run.tick();
            EXPECT_FALSE(hint->activeSelf()) << "at " << run.session.realTime() << " s";
        }
        if (result->activeInHierarchy()) {
            EXPECT_FALSE(hint->activeSelf()) << "under the result screen";
            break;
        }
    }
    EXPECT_TRUE(seen) << "a first play shows the hint";
    EXPECT_TRUE(everOver);
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, HintGuardTest,
    ::testing::Values(HintCase{"GoalkeeperSave", 1, "GoalkeeperBlock", "block", true, ActionEnds::SlowMotionEnds},
                      HintCase{"GoalkeeperGoal", 1, "GoalkeeperBlock", "block", false, ActionEnds::SlowMotionEnds},
                      HintCase{"ThrowInWon", 2, "ThrowIn", "Throw", true, ActionEnds::AimGoes},
                      HintCase{"ThrowInLost", 2, "ThrowIn", "Throw", false, ActionEnds::AimGoes},
                      HintCase{"PassingWon", 5, "Passing", "Passing", true, ActionEnds::SlowMotionEnds},
                      HintCase{"PassingTackled", 5, "Passing", "Passing", false, ActionEnds::SlowMotionEnds},
                      HintCase{"OneTwoWon", 8, "OneTwo", "pass2", true, ActionEnds::SlowMotionEnds},
                      HintCase{"OneTwoTackled", 8, "OneTwo", "pass2", false, ActionEnds::SlowMotionEnds}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return info.param.name; });

} // namespace
} // namespace md
