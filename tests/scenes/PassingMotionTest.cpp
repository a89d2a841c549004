// The passing levels' characters, played to each end by their plans through the session: no body jumps
// further in a frame than a body can, and no body goes into one that stands or lies still; and the body gap
// those checks and the levels' tackles use.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Character.h"
#include "platform/scene/Engine.h"
#include "scenes/BodyClearance.h"
#include "scenes/LevelPlans.h"
#include "support/BodyMotion.h"
#include "support/LevelRun.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using test::BodyMotion;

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

TEST_P(PassingMotionTest, NoBodyJumpsOrGoesIntoAStillOneToTheEnd) {
    const MotionCase& c = GetParam();
    test::LevelRunOptions o;
    o.level = c.level;
    o.sceneName = c.scene;
    o.plan = c.plan;
    test::LevelRun run(o);
    // The named characters; at rest when the hips and head move slower than 0.12 m/s of game time (a
    // slide frozen mid-way by slow motion is not at rest); a body may not go into one at rest.
    BodyMotion::Watch w;
    w.only = c.characters;
    w.restParts = BodyMotion::Parts::HipsOrHead;
    w.stillSpeed = 0.12f;
    w.restGaps = BodyMotion::Rest::Either;
    BodyMotion watch(run.engine(), w);
    ASSERT_EQ(watch.foundNamed(), c.characters.size());
    // To the hand-over and on for a second under the result screen.
    while (!run.result && run.session.realTime() < test::LevelRun::kLimitSeconds) {
        run.tick();
        watch.sample(run.now());
    }
    ASSERT_TRUE(run.result.has_value());
    const double end = run.session.realTime() + 1.0;
    while (run.session.realTime() < end && !run.left()) {
        run.tick();
        watch.sample(run.now());
    }
    // One-frame moves through the level's end (the tackle, the contact, the goal) and after it.
    ASSERT_GE(run.progressions.size(), 2u);
    const BodyMotion::Step step = watch.worst(BodyMotion::Parts::HipsOrHead, run.progressions[1].at - c.stepsBefore);
    EXPECT_LE(step.metres, BodyMotion::kHipsOrHeadPerTick) << step.describe();
    const BodyMotion::Gap gap = watch.smallestRestGap();
    EXPECT_GE(gap.metres, 0.0f) << gap.describe();
    RecordProperty("largestStepMetres", std::to_string(step.metres));
    RecordProperty("smallestStillGapMetres", std::to_string(gap.metres));
}

// The body gap the watch and the tackles use: two players standing side by side, their arms hanging, are
// their spacing less about a shoulder-and-arm's width each apart, and inside each other when closer.
TEST(BodyGap, MeasuresTheDrawnBodies) {
    struct Row {
        float apart; ///< metres between the two roots, side by side
        float low, high;
    };
    for (const Row row : {Row{2.0f, 1.2f, 1.4f}, Row{0.9f, 0.1f, 0.3f}, Row{0.5f, -0.3f, -0.05f}, Row{0.0f, -1.0f, -0.3f}}) {
        SCOPED_TRACE(row.apart);
        test::TestEngine t;
        CharacterDef def;
        const Character a = spawnCharacter(t.engine, def);
        def.position = {row.apart, 0.0f, 0.0f};
        const Character b = spawnCharacter(t.engine, def);
        t.ticks(1);
        const float gap = bodyGap(*a.animator, *b.animator);
        EXPECT_GT(gap, row.low);
        EXPECT_LT(gap, row.high);
        EXPECT_FLOAT_EQ(gap, bodyGap(*b.animator, *a.animator));
    }
}

// A body carried into another by a tween stops against it: the tween is cancelled and the gap kept.
TEST(BodyGap, KeepsClearOfStopsAMoverAgainstTheOtherBody) {
    test::TestEngine t;
    CharacterDef def;
    const Character standing = spawnCharacter(t.engine, def);
    def.position = {-3.0f, 0.0f, 0.0f};
    const Character mover = spawnCharacter(t.engine, def);
    auto& clear = mover.root->add<KeepsClearOf>();
    clear.mover = mover.animator;
    clear.other = standing.animator;
    clear.back = {-1.0f, 0.0f, 0.0f};
    t.engine.tweens().move(*mover.root, {3.0f, 0.0f, 0.0f}, 2.0f).setEase(Ease::Linear);
    t.advance(3.0);
    EXPECT_TRUE(clear.stopped());
    EXPECT_EQ(t.engine.tweens().count(), 0u);
    const float gap = bodyGap(*mover.animator, *standing.animator);
    EXPECT_GE(gap, 0.0f);
    EXPECT_LT(gap, KeepsClearOf::kClearance + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Levels, PassingMotionTest, ::testing::ValuesIn(motionCases()),
                         [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

} // namespace
} // namespace md
