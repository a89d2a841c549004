// No body in the touchline levels moves farther in one tick than a body can at the level's end: every
// character of the pitch invader, the injury treatment and the crowd wave, played by each level's winning
// and losing plans as real input, from 2.5 s before the level is decided (the pitch invader's catch is
// 2.04 s before it) until two seconds after the hand-over (or the next scene's load). The invader is
// followed across his change into the falling figure.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/LevelPlans.h"
#include "support/BodyMotion.h"
#include "support/LevelRun.h"

namespace md {
namespace {

struct BodiesCase {
    std::string name;
    int level;
    std::string scene;
    std::vector<ScriptStep> plan;
    std::vector<std::pair<std::string, std::string>> sets;
};

std::vector<BodiesCase> bodiesCases() {
    struct Level {
        int index;
        const char* scene;
        std::pair<std::string, std::string> tutorialDone;
    };
    std::vector<BodiesCase> out;
    for (const Level& l : {Level{9, "PitchInvader", {"naked", "1"}}, Level{6, "InjuryTreatment", {"tending", "1"}},
                          Level{3, "CrowdWave", {"wave", "1"}}}) {
        const LevelPlans* plans = levelPlans(l.index);
        if (!plans) continue;
        out.push_back({std::string(l.scene) + "Won", l.index, l.scene, plans->win, {l.tutorialDone}});
        for (std::size_t i = 0; i < plans->lose.size(); ++i)
            out.push_back({std::string(l.scene) + "Lost" + std::to_string(i + 1), l.index, l.scene, plans->lose[i], {l.tutorialDone}});
    }
    return out;
}

constexpr double kBeforeTheDecision = 2.5;

class TouchlineBodies : public ::testing::TestWithParam<BodiesCase> {};

TEST_P(TouchlineBodies, NoBodyPartMovesFartherInOneTickThanABodyCan) {
    const BodiesCase& c = GetParam();
    test::LevelRunOptions o;
    o.level = c.level;
    o.sceneName = c.scene;
    o.plan = c.plan;
    o.sets = c.sets;
    test::LevelRun run(o);
    test::BodyMotion motion(run.engine());
    motion.continues("ragdollFigure", "naked");
    int ticks = 0;
    while (!run.left() && (!run.result || run.now() < run.resultAt + 2.0) && run.session.realTime() < 40.0) {
        run.tick();
        if (run.left()) break;
        motion.sample(run.now());
        ++ticks;
    }
    ASSERT_TRUE(run.result.has_value()) << "the level decided";
    EXPECT_GT(ticks, 60);
    // Decided at the complete or fail event; the crowd wave's loss sends none and is handed over at once.
    const double decided = run.progressions.size() >= 2 ? run.progressions[1].at : run.resultAt;
    const double from = decided - kBeforeTheDecision;
    EXPECT_LT(motion.worst(test::BodyMotion::Parts::Drawn, from).metres, test::BodyMotion::kAnyPartPerTick)
        << "steps over " << test::BodyMotion::kNotedMetres << " m from " << from << " s:\n" << motion.describeSince(from);
}

INSTANTIATE_TEST_SUITE_P(Plans, TouchlineBodies, ::testing::ValuesIn(bodiesCases()),
                         [](const ::testing::TestParamInfo<BodiesCase>& info) { return info.param.name; });

} // namespace
} // namespace md
