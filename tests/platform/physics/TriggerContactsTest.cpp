// Trigger enters worked out with static and kinematic triggers kept out of Bullet's world must be the
// enters Bullet's own world gives: every case here runs both ways and expects the same enters, at the
// same steps, in the same order, and as many as the case says.
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace md {
namespace {

constexpr float kBall = 0.11f;
const Quat kNoTurn(1, 0, 0, 0);

BodyDef box(Vec3 position, Vec3 half, std::uint64_t id, bool trigger = false) {
    BodyDef def;
    def.shape.kind = ShapeKind::Box;
    def.shape.halfExtents = half;
    def.position = position;
    def.userId = id;
    def.trigger = trigger;
    return def;
}

BodyDef ball(Vec3 position, std::uint64_t id) {
    BodyDef def;
    def.shape.kind = ShapeKind::Sphere;
    def.shape.radius = kBall;
    def.position = position;
    def.mass = 0.43f;
    def.userId = id;
    return def;
}

BodyDef kinematicBone(Vec3 position, std::uint64_t id) {
    BodyDef def = box(position, {0.05f, 0.05f, 0.05f}, id, true);
    def.kinematic = true;
    def.reports = false; // nobody listens to a keeper's bone itself
    return def;
}

/// One enter as the test sees it: the step it came in and the two userIds.
struct Enter {
    int step;
    std::uint64_t a, b;
    bool operator==(const Enter&) const = default;
};

class Stepper {
public:
    explicit Stepper(PhysicsWorld& world) : world(world) {}
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }
    void step() {
        world.step();
        for (const auto& contact : world.takeTriggerEnters()) enters.push_back({stepCount, contact.a, contact.b});
        ++stepCount;
    }
    PhysicsWorld& world;
    std::vector<Enter> enters;
    int stepCount = 0;
};

struct TriggerCase {
    const char* name;
    std::function<void(Stepper&)> play;
    std::size_t enters;
};

void moveBoneThrough(Stepper& run, BodyDef other, float perStep) {
    run.world.add(other);
    const BodyId bone = run.world.add(kinematicBone({0, 1, -1}, 9));
    run.steps(30); // standing still for a while
    for (float z = -1.0f + perStep; z < 1.0f + perStep; z += perStep) {
        run.world.setPose(bone, {0, 1, z}, kNoTurn);
        run.step();
    }
}

/// A ball at 80 m/s along a line in the ground plane, `aside` metres beside a thin trigger turned 45°:
/// the line runs parallel to the trigger's face, through the corner of its bounds, when `parallel`.
void fastBallPastATurnedTrigger(Stepper& run, float aside, bool parallel) {
    BodyDef plate = box({0, 1, 0}, {1.5f, 1.0f, 0.01f}, 7, true);
    plate.rotation = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
    run.world.add(plate);
    const Vec3 along = glm::normalize(plate.rotation * Vec3(parallel ? 1 : 0, 0, parallel ? 0 : 1));
    const Vec3 beside = glm::normalize(plate.rotation * Vec3(0, 0, 1)) * aside;
    const BodyId b = run.world.add(ball(Vec3(0, 1, 0) + beside - along * 4.0f, 8));
    run.world.setVelocity(b, along * 80.0f);
    run.steps(8); // 1.6 m a step: past it within a step, from 4 m before to 8.8 m after
}

const TriggerCase kCases[] = {
    {"BallFallsThroughAStaticTrigger",
     [](Stepper& run) {
         run.world.gravity = Vec3(0, -9.81f, 0);
         run.world.add(box({0, 1, 0}, {1, 0.05f, 1}, 7, true));
         run.world.add(ball({0, 3, 0}, 8));
         run.steps(60);
     },
     1},
    {"BoneCreepsThroughARestingBall", [](Stepper& run) { moveBoneThrough(run, ball({0, 1, 0}, 8), 0.04f); }, 1},
    {"BoneSweepsThroughARestingBallInOneStep", [](Stepper& run) { moveBoneThrough(run, ball({0, 1, 0}, 8), 2.0f); }, 1},
    {"BoneCrossesAListenedStaticTrigger",
     [](Stepper& run) { moveBoneThrough(run, box({0, 1, 0}, {0.3f, 0.3f, 0.05f}, 7, true), 0.04f); }, 1},
    {"BoneCrossesAStaticTriggerNobodyListensTo",
     [](Stepper& run) {
         BodyDef quiet = box({0, 1, 0}, {0.3f, 0.3f, 0.05f}, 7, true);
         quiet.reports = false;
         moveBoneThrough(run, quiet, 0.04f);
     },
     0},
    {"TwoKinematicTriggersCross",
     [](Stepper& run) {
         BodyDef hand = kinematicBone({0, 1, 0}, 7);
         hand.reports = true;
         run.world.add(hand);
         const BodyId other = run.world.add(kinematicBone({0, 1, -1}, 9));
         for (int i = 1; i <= 40; ++i) {
             run.world.setPose(other, {0, 1, -1 + 0.05f * i}, kNoTurn);
             run.step();
         }
     },
     1},
    {"TriggerGrownOverARestingBall",
     [](Stepper& run) {
         // Turned, so that the ball lies within its bounds but clear of its face: the pair is tested.
         BodyDef zone = box({0, 1, 0}, {0.3f, 0.3f, 0.3f}, 7, true);
         zone.rotation = glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0));
         const BodyId grown = run.world.add(zone);
         run.world.add(ball({0.36f, 1, 0.36f}, 8));
         run.steps(5);
         run.world.setScale(grown, {1.5f, 1.5f, 1.5f}); // both at rest: only the new shape says they touch
         run.steps(5);
     },
     1},
    {"BallRestingInATriggerSwitchedOffAndOn",
     [](Stepper& run) {
         run.world.add(box({0, 1, 0}, {1, 1, 1}, 7, true));
         const BodyId b = run.world.add(ball({0, 1, 0}, 8));
         run.steps(3);
         run.world.setEnabled(b, false);
         run.steps(2);
         run.world.setEnabled(b, true);
         run.steps(3);
     },
     2},
    {"FastBallThroughATurnedThinTrigger", [](Stepper& run) { fastBallPastATurnedTrigger(run, 0.0f, false); }, 1},
    {"FastBallPassesATurnedThinTriggerWellBesideIt",
     [](Stepper& run) { fastBallPastATurnedTrigger(run, 1.13f, true); }, 0},
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class TriggersBothWays : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggersBothWays, OutsideBulletEntersAsBulletsOwnWorldDoes) {
    const TriggerCase& c = GetParam();
    std::vector<Enter> byWay[2];
    for (const bool outside : {true, false}) {
        PhysicsWorld world(PhysicsWorld::Options{.triggersOutsideBullet = outside});
        world.gravity = Vec3(0.0f);
        Stepper run(world);
        c.play(run);
        byWay[outside ? 0 : 1] = run.enters;
    }
    EXPECT_EQ(byWay[0].size(), c.enters) << "triggers outside Bullet's world";
    EXPECT_EQ(byWay[1].size(), c.enters) << "every body in Bullet's world";
    EXPECT_EQ(byWay[0], byWay[1]) << "the same enters at the same steps in the same order";
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggersBothWays, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
