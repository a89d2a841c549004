// The body-motion watch the level tests use, on two standing characters: a body put somewhere else in
// one tick is caught with who and when; one hidden and shown somewhere else is not (appearing is not a
// move), unless it is shown as a body that continues another; two bodies inside each other are named
// by whether they stand still.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Character.h"
#include "platform/scene/Engine.h"
#include "support/BodyMotion.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using test::BodyMotion;

struct Scene {
    test::TestEngine t;
    Character first, second;
    explicit Scene(float apart) {
        CharacterDef def;
        def.name = "first";
        first = spawnCharacter(t.engine, def);
        def.name = "second";
        def.position = {apart, 0.0f, 0.0f};
        second = spawnCharacter(t.engine, def);
    }
    void tick(BodyMotion& motion) {
        t.ticks(1);
        motion.sample(t.engine.time());
    }
};

TEST(BodyMotion, CatchesABodyPutElsewhereInOneTickButNotOneShownAgain) {
    struct Row {
        const char* name;
        bool hiddenMeanwhile;
        bool secondContinuesFirst; ///< the first is hidden and the second shown where it was, then moved
        bool caught;
    };
    for (const Row row : {Row{"moved", false, false, true}, Row{"hidden, moved, shown", true, false, false},
                          Row{"handed over to a body elsewhere", false, true, true}}) {
        SCOPED_TRACE(row.name);
        Scene s(3.0f);
        BodyMotion motion(s.t.engine);
        if (row.secondContinuesFirst) {
            motion.continues("second", "first");
            s.second.root->setActive(false);
        }
        for (int i = 0; i < 10; ++i) s.tick(motion);
        const double at = s.t.engine.time();
        if (row.hiddenMeanwhile) {
            s.first.root->setActive(false);
            s.tick(motion);
        }
        if (row.secondContinuesFirst) {
            s.first.root->setActive(false);
            s.second.root->setActive(true);
        } else {
            s.first.root->transform.setPosition({0.0f, 0.0f, 1.0f});
            s.first.root->setActive(true);
        }
        for (int i = 0; i < 10; ++i) s.tick(motion);
        for (const BodyMotion::Parts parts : {BodyMotion::Parts::Hips, BodyMotion::Parts::HipsOrHead, BodyMotion::Parts::Drawn}) {
            const BodyMotion::Step step = motion.worst(parts, at);
            if (!row.caught) {
                EXPECT_LT(step.metres, 0.05f) << step.describe();
                continue;
            }
            EXPECT_GT(step.metres, 0.9f) << step.describe();
            EXPECT_EQ(step.who, row.secondContinuesFirst ? "second" : "first");
            EXPECT_GT(step.at, at);
        }
    }
}

TEST(BodyMotion, NamesBodiesInsideEachOtherByWhetherTheyStandStill) {
    BodyMotion::Watch watch;
    watch.restGaps = BodyMotion::Rest::Either;
    Scene s(0.3f);
    BodyMotion motion(s.t.engine, watch);
    for (int i = 0; i < 10; ++i) s.tick(motion);
    const std::vector<std::string> both{"first / second"};
    EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Both), both);
    EXPECT_LT(motion.smallestRestGap().metres, 0.0f) << motion.smallestRestGap().describe();
    // The second walks through the first, standing: one of the two is still, not both.
    s.second.root->transform.setPosition({0.28f, 0.0f, 0.0f});
    s.tick(motion);
    EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Both), std::vector<std::string>{});
    EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Either), both);
    EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Any), both);
    // Apart, they are named by none.
    s.second.root->transform.setPosition({3.0f, 0.0f, 0.0f});
    s.tick(motion);
    EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Any), std::vector<std::string>{});
}

} // namespace
} // namespace md
