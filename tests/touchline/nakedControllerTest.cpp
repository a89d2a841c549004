// nakedController and triggerCont on the built pitch-invader scene: what counts as a catch, and the
// tutorial key of a level lost before its hint.
#include "touchline/nakedController.h"

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "scenes/PitchInvaderRun.h"
#include "touchline/triggerCont.h"

namespace md {
namespace {

using test::PitchInvaderRun;

/// A kinematic trigger box tagged `tag`, set down in the steward's reach.
GameObject& intruder(PitchInvaderRun& run, const std::string& tag) {
    GameObject& g = run.engine().spawn("intruder-" + tag);
    g.tag = tag;
    g.add<Collider>(Collider::box({0.3f, 0.3f, 0.3f}), true);
    auto& body = g.add<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    g.transform.localPosition = run.reach->transform.position();
    return g;
}

TEST(triggerContTest, OnlyTheFirstNakedContactIsACatch) {
    struct Row {
        std::vector<std::string> tags; ///< set down in the reach one after the other
        int catches;                   ///< complete events that follow
    };
    for (const Row& row : {Row{{"Untagged"}, 0}, Row{{"Ground"}, 0}, Row{{"naked"}, 0}, Row{{"Naked"}, 1},
                           Row{{"Naked", "Naked"}, 1}, Row{{"Ground", "Naked"}, 1}}) {
        SCOPED_TRACE(row.tags.back() + " after " + std::to_string(row.tags.size() - 1));
        PitchInvaderRun run;
        run.runUntilClock(0.2);
        for (const std::string& tag : row.tags) {
            intruder(run, tag);
            run.runUntilClock(run.now() + 0.1);
        }
        EXPECT_EQ(run.reach->get<triggerCont>()->reported(), row.catches > 0);
        EXPECT_EQ(run.stewardAnim().getBool("Catch"), row.catches > 0);
        run.runUntilClock(3.5);
        int completes = 0;
        for (const auto& p : run.progressions) completes += p.what == "complete";
        EXPECT_EQ(completes, row.catches);
    }
}

TEST(nakedControllerTest, ALevelLostBeforeTheHintStillCountsTheTutorialAsPlayed) {
    PitchInvaderRun run;
    run.runUntilClock(1.2);
    // He is put next to the escape point after landing; the test at 1.5 s finds him there.
    run.naked->transform.setPosition(run.engine().find("pos2")->transform.position() + Vec3{0.0f, 0.0f, 1.0f});
    run.runUntilClock(2.0);
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[1].what, "fail");
    EXPECT_NEAR(run.progressions[1].at, 1.5, 1.5 / 60.0);
    EXPECT_EQ(run.prefs().getInt("naked"), 0);
    run.runUntilClock(4.6);
    EXPECT_EQ(run.prefs().getInt("naked"), 1);
    EXPECT_FALSE(run.engine().find("tutoOB")->activeSelf());
}

} // namespace
} // namespace md
