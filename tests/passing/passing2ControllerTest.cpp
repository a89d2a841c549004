// passing2Controller on the built one-two scene: the run step by time scale and speed, all four players
// moving by the same step, and which trigger contacts open a stop.
#include "passing/passing2Controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "scenes/LevelPlans.h"
#include "scenes/OneTwoScene.h"
#include "../scenes/OneTwoRun.h"

namespace md {
namespace {

using test::OneTwoRun;

const std::vector<ScriptStep>& winPlan() { return levelPlans(OneTwoRun::kBuildIndex)->win; }

TEST(passing2ControllerTest, RunStepIsTimeScaleTimesSpeedTimesAHundredth) {
    OneTwoRun run(winPlan());
    std::vector<Vec3> starts;
    for (const char* n : {"friend1", "friend2", "enemy1", "enemy2"}) starts.push_back(run.engine().find(n)->transform.position());
    const float empStart = run.emp->transform.position().z;
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());

    struct Phase {
        const char* name;
        double fromReal, toReal; ///< a stretch of the run inside one phase
        float step;              ///< every step taken in it
    };
    const double stop1 = run.on("enemy1.Slide")->real, stop2 = run.on("enemy2.Slide")->real;
    const double stop3 = run.on("friend1.Breath")->real;
    const Phase phases[] = {
        {"ToTheFirstStop", 0.1, stop1 - 0.1, 0.01f},
        {"SlowMotionAtTheFirstStop", stop1 + 0.1, stop1 + 0.9, 0.2f * 0.01f},
        {"ToTheSecondStop", run.on("friend1.Jump")->real + 0.1, stop2 - 0.1, 0.01f},
        {"ToTheThirdStopAtDoubleSpeed", run.on("friend2.Jump")->real + 1.0, stop3 - 0.1, 0.02f},
        {"AfterTheRunEnded", stop3 + 0.1, stop3 + 0.9, 0.0f},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        int steps = 0;
        for (const auto& [step, at] : run.empSteps) {
            if (at.real < p.fromReal || at.real > p.toReal || step == 0.0f) continue;
            ++steps;
            EXPECT_NEAR(step, p.step, 1e-4f);
        }
        EXPECT_EQ(steps > 0, p.step > 0.0f);
    }

    // The attackers went as far as emp toward the goal, the defenders as far the other way.
    const float ran = empStart - run.emp->transform.position().z;
    EXPECT_GT(ran, 5.0f);
    const float signs[] = {-1.0f, -1.0f, 1.0f, 1.0f};
    int i = 0;
    for (const char* n : {"friend1", "friend2", "enemy1", "enemy2"}) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(run.engine().find(n)->transform.position().z - starts[i].z, signs[i] * ran, 1e-3f);
        ++i;
    }
}

struct ContactCase {
    const char* name;
    const char* tag;
    double atReal;   ///< when a volume is put on the controller's sensor
    bool opensStop2; ///< the second defender slides at once
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class StopContacts : public ::testing::TestWithParam<ContactCase> {};

TEST_P(StopContacts, OnlyAStoppVolumeOutsideAStopOpensOne) {
    const ContactCase& c = GetParam();
    OneTwoRun run(winPlan());
    run.runUntil(c.atReal);
    ASSERT_FALSE(run.on("enemy2.Slide").has_value());
    GameObject& sensor = *run.engine().find("passing2Controller");
    GameObject& volume = run.engine().spawn("extraVolume");
    volume.tag = c.tag;
    volume.transform.localPosition = sensor.transform.position();
    volume.add<Collider>(Collider::box(Vec3{1.0f}), true);
    run.runUntil(c.atReal + 0.2);
    EXPECT_EQ(run.on("enemy2.Slide").has_value(), c.opensStop2);
    if (c.opensStop2) return;
    // An ignored volume changes nothing: the run leaves it behind and the plan still wins.
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

// The plan taps at 3.5 s; the first pass is played out (and the next stop may open) at about 5.1 s.
INSTANTIATE_TEST_SUITE_P(Volumes, StopContacts,
                         ::testing::Values(ContactCase{"StoppWhileAPassPlays", "Stopp", 3.8, false},
                                           ContactCase{"OtherTagBetweenStops", "Net", 6.0, false},
                                           ContactCase{"StoppBetweenStops", "Stopp", 6.0, true}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
