// Colliders on scene objects through the engine: what a thin trigger hears when something crosses it,
// and what rays see, as the object's active flag, its body and its way of moving say.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/Tween.h"
#include "support/TestEngine.h"

namespace md {
namespace {

enum class Mover { Thrown, Tweened };

struct Crossing {
    const char* name;
    Mover mover;
    float speedPerSecond;   ///< thrown: its velocity; tweened: 6 m over 6 / speed seconds
    float triggerThickness; ///< along the path
    bool moverActive, triggerActive;
    int enters; ///< trigger enters that each of the two objects hears
};

class TriggerCrossing : public ::testing::TestWithParam<Crossing> {};

TEST_P(TriggerCrossing, EntersAsOftenAsTheMoverReallyCrosses) {
    const Crossing& c = GetParam();
    test::TestEngine t;
    t.engine.physics().gravity() = Vec3{0.0f};

    GameObject& gate = t.engine.spawn("gate");
    gate.tag = "Net";
    gate.transform.localPosition = {0, 1, 0};
    gate.add<Collider>(Collider::box({2, 2, c.triggerThickness}), true);
    std::vector<std::string> heard;
    gate.add<test::Probe>().onTrigger = [&](test::Probe&, const TriggerContact& contact) { heard.push_back(contact.tag); };
    gate.setActive(c.triggerActive);

    GameObject& ball = t.engine.spawn("ball");
    ball.tag = "Ball";
    // End-of-step poses at 15 m/s fall 0.15 m either side of the gate: only a sweep sees the crossing.
    ball.transform.localPosition = {0, 1, -3.15f};
    ball.add<Collider>(Collider::sphere(0.11f));
    std::vector<std::string> ballHeard;
    ball.add<test::Probe>().onTrigger = [&](test::Probe&, const TriggerContact& contact) { ballHeard.push_back(contact.tag); };
    auto& body = ball.add<Rigidbody>();
    body.isKinematic = c.mover == Mover::Tweened;
    ball.setActive(c.moverActive);
    t.ticks(1);
    if (c.mover == Mover::Thrown) body.setVelocity({0, 0, c.speedPerSecond});
    else t.engine.tweens().move(ball, {0, 1, 2.85f}, 6.0f / c.speedPerSecond).setEase(Ease::Linear);

    t.advance(6.0 / c.speedPerSecond + 0.5);
    EXPECT_EQ(static_cast<int>(heard.size()), c.enters);
    EXPECT_EQ(static_cast<int>(ballHeard.size()), c.enters);
    if (c.moverActive) {
        EXPECT_GT(ball.transform.position().z, 2.8f) << "the trigger does not stop it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCrossing,
    ::testing::Values(
        // 0.3 m per 0.02 s step across 0.02 m: only a sweep sees the overlap.
        Crossing{"ThrownAt15ThroughTwoCentimetres", Mover::Thrown, 15.0f, 0.02f, true, true, 1},
        Crossing{"ThrownSlowlyThroughAThickTrigger", Mover::Thrown, 1.0f, 1.0f, true, true, 1},
        Crossing{"TweenedKinematicThroughTwoCentimetres", Mover::Tweened, 15.0f, 0.02f, true, true, 1},
        Crossing{"TweenedKinematicFasterStill", Mover::Tweened, 40.0f, 0.02f, true, true, 1},
        Crossing{"InactiveTriggerHearsNothing", Mover::Thrown, 15.0f, 0.02f, true, false, 0},
        Crossing{"InactiveMoverIsNotReported", Mover::Tweened, 15.0f, 0.5f, false, true, 0}),
    [](const ::testing::TestParamInfo<Crossing>& info) { return std::string(info.param.name); });

TEST(PhysicsSystemRays, AnInactiveObjectsColliderIsNotHit) {
    test::TestEngine t;
    auto place = [&](const char* name, float z) -> GameObject& {
        GameObject& g = t.engine.spawn(name);
        g.tag = name;
        g.transform.localPosition = {0, 1, z};
        g.add<Collider>(Collider::box(Vec3{1.0f}));
        return g;
    };
    GameObject& near = place("near", 0);
    place("far", 5);
    const Ray ray{{0, 1, -10}, {0, 0, 1}};
    near.setActive(false);
    auto hit = t.engine.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag, "far");
    // Hidden after it was seen once: still not hit.
    near.setActive(true);
    ASSERT_EQ(t.engine.physics().raycast(ray)->tag, "near");
    near.setActive(false);
    EXPECT_EQ(t.engine.physics().raycast(ray)->tag, "far");
}

// The sync reads each placement once per pass; a collider whose parent (or grandparent) moves after a
// long stand still, between two passes or between two steps of one tick, or while it is switched off, is
// found where it is now.
TEST(PhysicsSystemRays, AColliderFollowsAnAncestorMovedAfterStandingStill) {
    test::TestEngine t;
    GameObject& stand = t.engine.spawn("stand");
    GameObject& frame = t.engine.spawn("frame", &stand);
    frame.transform.localPosition = {0, 1, 5};
    GameObject& board = t.engine.spawn("board", &frame);
    board.add<Collider>(Collider::box({2, 2, 1}));
    GameObject& other = t.engine.spawn("other");
    other.transform.localPosition = {10, 1, 0};
    other.add<Collider>(Collider::box(Vec3{1.0f}));
    const Ray ray{{0, 1, -10}, {0, 0, 1}};
    t.ticks(30);
    ASSERT_TRUE(t.engine.physics().raycast(ray));
    EXPECT_NEAR(t.engine.physics().raycast(ray)->point.z, 4.5f, 2e-3f);

    stand.transform.localPosition = {0, 0, 3};
    EXPECT_NEAR(t.engine.physics().raycast(ray)->point.z, 7.5f, 2e-3f) << "seen before the next step";
    t.ticks(5);
    frame.transform.localRotation = glm::angleAxis(glm::radians(90.0f), Vec3{0, 1, 0}); // turned edge on
    t.ticks(1);
    const auto hit = t.engine.physics().raycast(ray);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 8.0f - 1.0f, 2e-3f);

    // Switched off, carried away and back on: it is where its object is now.
    board.get<Collider>()->enabled = false;
    t.ticks(3);
    stand.transform.localPosition = {0, 0, 6};
    t.ticks(3);
    EXPECT_FALSE(t.engine.physics().raycast(ray)) << "nothing on the ray while it is off";
    board.get<Collider>()->enabled = true;
    ASSERT_TRUE(t.engine.physics().raycast(ray));
    EXPECT_NEAR(t.engine.physics().raycast(ray)->point.z, 11.0f - 1.0f, 2e-3f);
}

// Moves each below the sync's tolerance (4 µm and 0.1° a tick) add up: the body follows its object.
TEST(PhysicsSystemRays, AColliderFollowsAnObjectThatCreepsBelowTheTolerance) {
    test::TestEngine t;
    GameObject& board = t.engine.spawn("board");
    board.transform.localPosition = {0, 1, 5};
    board.add<Collider>(Collider::box({4, 2, 1}));
    t.ticks(2);
    for (int i = 0; i < 500; ++i) {
        board.transform.localPosition.z += 4e-6f;
        board.transform.localRotation = glm::angleAxis(glm::radians(0.1f * (i + 1)), Vec3{0, 1, 0});
        t.ticks(1);
    }
    // 2 mm further, and turned 50°: the near face is crossed by the ray at z 5.002 - 0.5 / cos 50°.
    const auto hit = t.engine.physics().raycast({{0, 1, -10}, {0, 0, 1}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 5.002f - 0.5f / std::cos(glm::radians(50.0f)), 2e-3f);
}

// A kinematic body follows its transform; switched to dynamic it starts at rest, and whatever the
// level gives it after the switch (before the next step) is what it flies with.
enum class Given { Nothing, Velocity, Force };

struct Switch {
    const char* name;
    float movedAtPerSecond; ///< how fast its transform carried it while kinematic (0: it stood)
    Given given;            ///< after the switch, in the same tick
    float expectedZPerSecond;
};

class KinematicToDynamic : public ::testing::TestWithParam<Switch> {};

TEST_P(KinematicToDynamic, FliesWithWhatItIsGivenAfterTheSwitch) {
    const Switch& c = GetParam();
    test::TestEngine t;
    t.engine.physics().gravity() = Vec3{0.0f};
    GameObject& ball = t.engine.spawn("ball");
    ball.add<Collider>(Collider::sphere(0.11f));
    auto& body = ball.add<Rigidbody>();
    body.mass = 0.43f;
    body.isKinematic = true;
    for (int i = 0; i < 30; ++i) {
        ball.transform.localPosition.z += c.movedAtPerSecond * static_cast<float>(kTickSeconds);
        t.ticks(1);
    }
    body.isKinematic = false;
    if (c.given == Given::Velocity) body.setVelocity({0, 0, 11.6f});
    if (c.given == Given::Force) body.addForce({0, 0, 11.6f * body.mass / PhysicsWorld::kStepSeconds});
    EXPECT_NEAR(body.velocity().z, c.given == Given::Velocity ? 11.6f : 0.0f, 1e-4f) << "read before the next step";
    const float z0 = ball.transform.position().z;
    t.advance(0.5);
    EXPECT_NEAR(body.velocity().z, c.expectedZPerSecond, 0.05f);
    EXPECT_NEAR(ball.transform.position().z - z0, c.expectedZPerSecond * 0.5f, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KinematicToDynamic,
    ::testing::Values(Switch{"StandingThenLeftAlone", 0.0f, Given::Nothing, 0.0f},
                      Switch{"MovingThenLeftAloneStartsAtRest", 15.0f, Given::Nothing, 0.0f},
                      Switch{"StandingThenGivenAVelocity", 0.0f, Given::Velocity, 11.6f},
                      Switch{"MovingThenGivenAVelocity", 15.0f, Given::Velocity, 11.6f},
                      Switch{"MovingThenGivenAOneStepForce", 15.0f, Given::Force, 11.6f}),
    [](const ::testing::TestParamInfo<Switch>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
