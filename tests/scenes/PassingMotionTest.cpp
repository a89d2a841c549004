// The passing levels' characters, played to each end by their plans through the session: no body jumps
// further in a frame than a body can, and no two still bodies stand inside each other.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/LevelPlans.h"
#include "support/LevelRun.h"
#include "support/PassingMotion.h"

namespace md {
namespace {

using test::PassingMotion;

struct MotionCase {
    std::string name;
    int level = 0;
    std::string scene;
    std::vector<ScriptStep> plan;
    std::vector<std::string> characters;
    double stepsBefore = 0.0; ///< one-frame moves count from this long before the level's end event
};

std::vector<MotionCase> motionCases() {
    struct Level {
        int index;
        const char* scene;
        std::vector<std::string> characters;
        double stepsBefore;
    };
    const std::vector<Level> levels = {
        // The throw-in's end event is the first contact: the runners' race before it goes by the run
        // step's own pace (a share of the gap every 0.03 s, twice over), which the level keeps.
        {2, "ThrowIn", {"playerAnim", "friendref", "enemyref"}, 0.0},
        // The others' end events come at the goal or up to a second after the tackle.
        {5, "Passing", {"friend", "friend2", "enemy", "goalkeeper"}, 1.5},
        {8, "OneTwo", {"friend1", "friend2", "enemy1", "enemy2", "goalkeeper"}, 1.5},
        {10, "ChooseThePlayer", {"passer", "fakeleft", "fakeright", "leftplayer", "rightplayer", "enemyy", "goalkeeper"},
         1.5},
    };
    std::vector<MotionCase> cases;
    for (const Level& l : levels) {
        const LevelPlans* plans = levelPlans(l.index);
        if (!plans) continue;
        cases.push_back({std::string(l.scene) + "Won", l.index, l.scene, plans->win, l.characters, l.stepsBefore});
        for (std::size_t i = 0; i < plans->lose.size(); ++i)
            cases.push_back({std::string(l.scene) + "Lost" + std::to_string(i + 1), l.index, l.scene, plans->lose[i],
                             l.characters, l.stepsBefore});
    }
    return cases;
}

class PassingMotionTest : public ::testing::TestWithParam<MotionCase> {};

TEST_P(PassingMotionTest, NoBodyJumpsAndNoStillBodiesOverlapToTheEnd) {
    const MotionCase& c = GetParam();
    test::LevelRunOptions o;
    o.level = c.level;
    o.sceneName = c.scene;
    o.plan = c.plan;
    test::LevelRun run(o);
    PassingMotion watch(run.engine(), c.characters);
    ASSERT_EQ(watch.watched(), c.characters.size());
    // To the hand-over and on for a second under the result screen.
    while (!run.result && run.session.realTime() < test::LevelRun::kLimitSeconds) {
        run.tick();
        watch.sample(run.now(), run.engine().deltaTime());
    }
    ASSERT_TRUE(run.result.has_value());
    const double end = run.session.realTime() + 1.0;
    while (run.session.realTime() < end && !run.left()) {
        run.tick();
        watch.sample(run.now(), run.engine().deltaTime());
    }
    // One-frame moves through the level's end (the tackle, the contact, the goal) and after it.
    ASSERT_GE(run.progressions.size(), 2u);
    const PassingMotion::Worst step = watch.largestStepSince(run.progressions[1].at - c.stepsBefore);
    EXPECT_LE(step.value, PassingMotion::kMostPerFrame) << step.who << " at " << step.at << " s";
    EXPECT_GE(watch.smallestRestGap.value, 0.0f)
        << watch.smallestRestGap.who << " at " << watch.smallestRestGap.at << " s";
    RecordProperty("largestStepMetres", std::to_string(step.value));
    RecordProperty("smallestStillGapMetres", std::to_string(watch.smallestRestGap.value));
}

INSTANTIATE_TEST_SUITE_P(Levels, PassingMotionTest, ::testing::ValuesIn(motionCases()),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

} // namespace
} // namespace md
