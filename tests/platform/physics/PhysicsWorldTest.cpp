#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace md {
namespace {

constexpr float kBallRadius = 0.11f;

BodyDef boxDef(Vec3 position, Vec3 halfExtents, std::uint64_t userId) {
    BodyDef def;
    def.shape.kind = ShapeKind::Box;
    def.shape.halfExtents = halfExtents;
    def.position = position;
    def.userId = userId;
    return def;
}

BodyDef ballDef(Vec3 position, std::uint64_t userId, float mass = 0.43f) {
    BodyDef def;
    def.shape.kind = ShapeKind::Sphere;
    def.shape.radius = kBallRadius;
    def.position = position;
    def.mass = mass;
    def.userId = userId;
    return def;
}

BodyDef triggerDef(Vec3 position, Vec3 halfExtents, std::uint64_t userId) {
    BodyDef def = boxDef(position, halfExtents, userId);
    def.trigger = true;
    return def;
}

/// Steps until `done` holds (at most `maxSteps`), gathering every trigger enter on the way.
template <typename Done>
std::vector<PhysicsWorld::Contact> stepUntil(PhysicsWorld& world, Done done, int maxSteps = 1000) {
    std::vector<PhysicsWorld::Contact> enters;
    for (int i = 0; i < maxSteps && !done(); ++i) {
        world.step();
        for (const auto& contact : world.takeTriggerEnters()) enters.push_back(contact);
    }
    return enters;
}

TEST(PhysicsWorldTest, DroppedSphereFallsAndRestsOnStaticBox) {
    PhysicsWorld world;
    world.add(boxDef({0, -0.5f, 0}, {5, 0.5f, 5}, 1));
    BodyDef ball = ballDef({0, 3, 0}, 2);
    ball.shape.radius = 0.5f;
    const BodyId id = world.add(ball);

    for (int i = 0; i < 25; ++i) world.step(); // 0.5 s of free fall
    EXPECT_NEAR(world.position(id).y, 3.0f - 0.5f * 9.81f * 0.25f, 0.05f);

    for (int i = 0; i < 200; ++i) world.step();
    EXPECT_NEAR(world.position(id).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(world.velocity(id)), 0.0f, 0.05f);
}

TEST(PhysicsWorldTest, AddForceChangesVelocityByForceTimesStepOverMassForOneStep) {
    struct Case { float mass; Vec3 force; bool gravity; };
    const Case cases[] = {
        {0.43f, {0, 0, -175}, false}, // the "Pass" push on a ball
        {1.0f, {0, 35, 0}, false},
        {0.43f, {-25, 35, 0}, true},  // the "wall" pushes, with gravity on
        {80.0f, {3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " gravity " << c.gravity);
        PhysicsWorld world;
        BodyDef def = ballDef({0, 10, 0}, 1, c.mass);
        def.gravity = c.gravity;
        const BodyId id = world.add(def);

        world.addForce(id, c.force);
        world.step();
        const Vec3 expected = c.force * 0.02f / c.mass + (c.gravity ? world.gravity * 0.02f : Vec3(0.0f));
        const Vec3 after = world.velocity(id);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(after[axis], expected[axis], 1e-4f) << "axis " << axis;

        world.step(); // the force is spent: only gravity acts now
        const Vec3 next = world.velocity(id) - (c.gravity ? world.gravity * 0.02f : Vec3(0.0f));
        EXPECT_NEAR(glm::length(next - after), 0.0f, 1e-4f);
    }
}

struct FlyThrough { float speedPerSecond; float thickness; };

class TriggerFlyThroughTest : public testing::TestWithParam<FlyThrough> {};

TEST_P(TriggerFlyThroughTest, EntersOncePerPassWithTheRightIds) {
    const FlyThrough c = GetParam();
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    const BodyId trigger = world.add(triggerDef({0, 1, 0}, {2, 2, c.thickness / 2}, 7));
    const BodyId ball = world.add(ballDef({0, 1, -3}, 9));
    world.setVelocity(ball, {0, 0, c.speedPerSecond});

    auto enters = stepUntil(world, [&] { return world.position(ball).z > 3.0f; });
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].a, 7u);
    EXPECT_EQ(enters[0].b, 9u);
    EXPECT_EQ(enters[0].bodyA, trigger);
    EXPECT_EQ(enters[0].bodyB, ball);
    EXPECT_NEAR(world.velocity(ball).z, c.speedPerSecond, 1e-3f) << "a trigger must not slow the ball";

    // Back through it: a new entry.
    world.setVelocity(ball, {0, 0, -c.speedPerSecond});
    enters = stepUntil(world, [&] { return world.position(ball).z < -3.0f; });
    EXPECT_EQ(enters.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerFlyThroughTest,
                         testing::Values(FlyThrough{1.0f, 2.0f},    // many steps inside
                                         FlyThrough{30.0f, 0.2f},   // 0.6 m per step over 0.2 m
                                         FlyThrough{80.0f, 0.02f}), // far past it within a step
                         [](const testing::TestParamInfo<FlyThrough>& info) {
                             const int cm = static_cast<int>(info.param.thickness * 100.0f + 0.5f);
                             return std::to_string(static_cast<int>(info.param.speedPerSecond)) + "MetresPerSecondThrough" +
                                    std::to_string(cm) + "cm";
                         });

// A body that starts inside a trigger enters once, stays quiet while it stays inside (a keeper's bones
// overlap each other for a whole level), and enters once more after it has been out for a while. The
// mover is a dynamic ball, or a kinematic body whose shape sits off its origin (a keeper's bone), as a
// plain collider or as a trigger itself.
struct StartInside {
    const char* name;
    bool kinematic;
    bool moverIsTrigger;
    Vec3 center; ///< of the mover's shape, from its origin
};

class TriggerStartInsideTest : public testing::TestWithParam<StartInside> {};

TEST_P(TriggerStartInsideTest, EntersOnceThenOnceMorePerReturn) {
    const StartInside c = GetParam();
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    BodyDef still = triggerDef({0, 1, 0}, {1, 1, 1}, 7);
    still.trigger = !c.moverIsTrigger; // a trigger mover meets a plain static box
    world.add(still);
    BodyDef moverDef = ballDef(Vec3{0, 1, 0} - c.center, 9, c.kinematic ? 0.0f : 0.43f);
    moverDef.shape.center = c.center;
    moverDef.kinematic = c.kinematic;
    moverDef.trigger = c.moverIsTrigger;
    const BodyId mover = world.add(moverDef);
    auto place = [&](Vec3 origin) {
        if (c.kinematic) world.setPose(mover, origin, Quat(1, 0, 0, 0));
        else world.teleport(mover, origin, Quat(1, 0, 0, 0));
    };

    std::size_t enters = 0;
    for (int i = 0; i < 20; ++i) { // stays inside, creeping a little
        place(Vec3{0.01f * i, 1, 0} - c.center);
        world.step();
        enters += world.takeTriggerEnters().size();
    }
    EXPECT_EQ(enters, 1u) << "one enter for a stay inside";
    EXPECT_NEAR(glm::length(world.position(mover) - (Vec3{0.19f, 1, 0} - c.center)), 0.0f, 1e-4f)
        << "the body's position is its origin's, not its shape's";

    for (int step = 0; step < 3; ++step) { // out, then slowly back in
        place(Vec3{3, 1, 0} - c.center);
        world.step();
        enters += world.takeTriggerEnters().size();
    }
    for (int i = 0; i < 30; ++i) {
        place(Vec3{3.0f - 0.1f * i, 1, 0} - c.center);
        world.step();
        enters += world.takeTriggerEnters().size();
    }
    EXPECT_EQ(enters, 2u) << "one more enter for the return";
}

INSTANTIATE_TEST_SUITE_P(
    Movers, TriggerStartInsideTest,
    testing::Values(StartInside{"dynamic_ball", false, false, {0, 0, 0}},
                    StartInside{"kinematic_offset_collider", true, false, {0, -0.3f, 0.1f}},
                    StartInside{"kinematic_offset_trigger", true, true, {0, -0.3f, 0.1f}}),
    [](const testing::TestParamInfo<StartInside>& info) { return std::string(info.param.name); });

TEST(PhysicsWorldTest, BallEntersAgainWhenReEnabledInsideATrigger) {
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    world.add(triggerDef({0, 0, 0}, {1, 1, 1}, 7));
    const BodyId ball = world.add(ballDef({0, 0, 0}, 9));
    world.step();
    world.step();
    EXPECT_EQ(world.takeTriggerEnters().size(), 1u);

    world.setEnabled(ball, false); // off and on again between two steps, as a scene reload may do
    world.setEnabled(ball, true);
    world.step();
    EXPECT_EQ(world.takeTriggerEnters().size(), 1u);
}

TEST(PhysicsWorldTest, FastBallDoesNotTunnelThroughAThinWall) {
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    world.add(boxDef({0, 1, 0}, {2, 2, 0.1f}, 1));
    // 0.6 m per step: from here the end-of-step poses are -0.3 and +0.3, neither touching the wall.
    const BodyId ball = world.add(ballDef({0, 1, -3.3f}, 9));
    world.setVelocity(ball, {0, 0, 30});
    for (int i = 0; i < 50; ++i) world.step();
    EXPECT_LT(world.position(ball).z, -0.1f - kBallRadius + 0.02f);
}

// A kinematic body moved by setPose (a path follower, a keeper's hand) meets a static body; one of the
// two is a trigger. The move is 0.6 m per step across 0.2 m, so only a sweep sees the overlap.
TEST(PhysicsWorldTest, KinematicBodyMovedWithSetPoseEntersTriggers) {
    for (const bool moverIsTrigger : {false, true}) {
        SCOPED_TRACE(moverIsTrigger ? "kinematic trigger, static collider" : "kinematic collider, static trigger");
        PhysicsWorld world;
        BodyDef still = boxDef({0, 1, 0}, {2, 2, 0.1f}, 7);
        still.trigger = !moverIsTrigger;
        world.add(still);
        BodyDef moverDef = ballDef({0, 1, -3}, 9, 0.0f);
        moverDef.kinematic = true;
        moverDef.trigger = moverIsTrigger;
        const BodyId mover = world.add(moverDef);

        std::vector<PhysicsWorld::Contact> enters;
        for (int i = 1; i <= 10; ++i) {
            world.setPose(mover, {0, 1, -3 + 0.6f * i}, Quat(1, 0, 0, 0));
            world.step();
            for (const auto& contact : world.takeTriggerEnters()) enters.push_back(contact);
        }
        ASSERT_EQ(enters.size(), 1u);
        EXPECT_EQ(enters[0].a, moverIsTrigger ? 9u : 7u);
        EXPECT_EQ(enters[0].b, moverIsTrigger ? 7u : 9u);
        EXPECT_NEAR(world.position(mover).z, 3.0f, 1e-4f) << "kinematic bodies go exactly where they are set";
    }
}

// Static and kinematic triggers are tested outside Bullet's step: a keeper's bone that stood still for a
// while, then creeps through the ball or sweeps through it within one step, and a bone crossing another
// trigger that is listened to, each enter once; a pair nobody listens to does not.
struct AsideCase {
    const char* name;
    bool otherIsTrigger; ///< a thin static trigger, else a resting dynamic ball
    bool otherReports;
    float step;          ///< how far the bone moves per step, from 1 m before the other to 1 m past it
    int enters;
};

class AsideTrigger : public ::testing::TestWithParam<AsideCase> {};

TEST_P(AsideTrigger, EntersOncePerCrossing) {
    const AsideCase& c = GetParam();
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    BodyDef otherDef = c.otherIsTrigger ? triggerDef({0, 1, 0}, {0.3f, 0.3f, 0.05f}, 7) : ballDef({0, 1, 0}, 7);
    otherDef.reports = c.otherReports;
    world.add(otherDef);
    BodyDef boneDef = boxDef({0, 1, -1}, {0.05f, 0.05f, 0.05f}, 9);
    boneDef.kinematic = true;
    boneDef.trigger = true;
    boneDef.reports = false;
    const BodyId bone = world.add(boneDef);

    std::vector<PhysicsWorld::Contact> enters = stepUntil(world, [] { return false; }, 30); // standing still
    for (float z = -1.0f + c.step; z < 1.0f + c.step; z += c.step) {
        world.setPose(bone, {0, 1, z}, Quat(1, 0, 0, 0));
        world.step();
        for (const auto& contact : world.takeTriggerEnters()) enters.push_back(contact);
    }
    ASSERT_EQ(static_cast<int>(enters.size()), c.enters);
    if (c.enters > 0) {
        EXPECT_EQ(enters[0].a, c.otherIsTrigger ? 7u : 9u) << "the trigger first (the lower id of two)";
        EXPECT_EQ(enters[0].b, c.otherIsTrigger ? 9u : 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsideTrigger,
    ::testing::Values(AsideCase{"CreepsThroughTheListenedBall", false, true, 0.04f, 1},
                      AsideCase{"SweepsThroughTheListenedBallInOneStep", false, true, 2.0f, 1},
                      AsideCase{"CreepsThroughAListenedTrigger", true, true, 0.04f, 1},
                      AsideCase{"SweepsThroughAListenedTriggerInOneStep", true, true, 2.0f, 1},
                      AsideCase{"NobodyListens", false, false, 0.04f, 0}),
    [](const ::testing::TestParamInfo<AsideCase>& info) { return std::string(info.param.name); });

// A kinematic trigger's velocity is that of its last move, as for any kinematic body.
TEST(PhysicsWorldTest, KinematicTriggerReadsTheVelocityOfItsLastMove) {
    PhysicsWorld world;
    BodyDef handDef = triggerDef({0, 1, 0}, {0.05f, 0.05f, 0.05f}, 9);
    handDef.kinematic = true;
    const BodyId hand = world.add(handDef);
    for (int i = 1; i <= 3; ++i) {
        world.setPose(hand, {0.1f * i, 1, 0}, Quat(1, 0, 0, 0));
        world.step();
    }
    EXPECT_NEAR(world.velocity(hand).x, 5.0f, 1e-3f);
    world.step();
    EXPECT_NEAR(glm::length(world.velocity(hand)), 0.0f, 1e-5f) << "still for a step";
    world.teleport(hand, {4, 1, 0}, Quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(world.velocity(hand)), 0.0f, 1e-5f) << "a teleport is no move";
}

// Enters are only worked out for pairs where someone listens to at least one of the two bodies.
TEST(PhysicsWorldTest, PairsNobodyListensToReportNothingUntilOneIsListenedTo) {
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    BodyDef zone = triggerDef({0, 0, 0}, {1, 1, 1}, 7);
    zone.reports = false;
    world.add(zone);
    BodyDef handDef = ballDef({0, 0, 0}, 9, 0.0f);
    handDef.kinematic = true;
    handDef.reports = false;
    const BodyId hand = world.add(handDef);
    for (int i = 0; i < 3; ++i) world.step();
    EXPECT_TRUE(world.takeTriggerEnters().empty());

    world.setReports(hand, true); // someone starts listening while it is inside: it enters at once
    world.step();
    world.step();
    EXPECT_EQ(world.takeTriggerEnters().size(), 1u);
}

TEST(PhysicsWorldTest, StaticTriggerOnStaticGroundReportsNothing) {
    PhysicsWorld world;
    world.add(boxDef({0, -0.5f, 0}, {10, 0.5f, 10}, 1));
    world.add(triggerDef({0, 0.5f, 0}, {1, 1, 1}, 2)); // sunk into the ground
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_TRUE(world.takeTriggerEnters().empty());
}

TEST(PhysicsWorldTest, KinematicBodyPushesDynamicAndIsNotPushed) {
    PhysicsWorld world;
    world.gravity = Vec3(0.0f);
    BodyDef paddle = boxDef({0, 0, -1}, {0.5f, 0.5f, 0.5f}, 1);
    paddle.kinematic = true;
    const BodyId kinematic = world.add(paddle);
    const BodyId ball = world.add(ballDef({0, 0, 0}, 2, 5.0f));

    for (int i = 1; i <= 10; ++i) {
        world.setPose(kinematic, {0, 0, -1 + 0.05f * i}, Quat(1, 0, 0, 0));
        world.step();
    }
    EXPECT_NEAR(world.position(kinematic).z, -0.5f, 1e-4f);
    EXPECT_GT(world.velocity(ball).z, 1.0f);
    EXPECT_GT(world.position(ball).z, -0.5f + 0.5f + kBallRadius - 0.02f);
}

TEST(PhysicsWorldTest, CaughtBallFollowsItsPoseThenFallsFromRestWhenReleased) {
    PhysicsWorld world;
    const BodyId ball = world.add(ballDef({0, 5, 0}, 1));
    world.setVelocity(ball, {0, 0, 20});
    world.setKinematic(ball, true);
    world.setGravity(ball, false);
    for (int i = 1; i <= 10; ++i) { // pulled back at 1 m/s, as a catch tween does
        world.setPose(ball, {0, 5, -0.02f * i}, Quat(1, 0, 0, 0));
        world.step();
    }
    EXPECT_NEAR(glm::length(world.position(ball) - Vec3(0, 5, -0.2f)), 0.0f, 1e-5f);
    EXPECT_NEAR(world.velocity(ball).z, -1.0f, 1e-3f);

    world.setKinematic(ball, false);
    world.setGravity(ball, true);
    world.step();
    EXPECT_NEAR(world.velocity(ball).y, -9.81f * 0.02f, 1e-4f) << "released from rest";
    EXPECT_NEAR(world.velocity(ball).z, 0.0f, 1e-5f);
}

class PhysicsRayTest : public testing::Test {
protected:
    PhysicsRayTest() {
        near = world.add(boxDef({0, 0, 5}, {1, 1, 0.5f}, 1));
        world.add(triggerDef({0, 0, 3}, {1, 1, 0.5f}, 2));
        BodyDef farDef = boxDef({0, 0, 8}, {1, 1, 0.5f}, 3);
        farDef.layer = 2;
        far = world.add(farDef);
        BodyDef ballBody = ballDef({0, 0, 12}, 4);
        ballBody.gravity = false;
        ballBody.layer = 4;
        world.add(ballBody);
    }
    PhysicsWorld world;
    BodyId near = kNoBody, far = kNoBody;
};

TEST_F(PhysicsRayTest, HitsNearestNonTriggerBodyOnTheMaskedLayers) {
    struct Case { const char* name; Vec3 origin; Vec3 direction; std::uint32_t mask; std::uint64_t userId; Vec3 point; Vec3 normal; };
    const Case cases[] = {
        {"nearest, through the trigger", {0, 0, 0}, {0, 0, 1}, ~0u, 1, {0, 0, 4.5f}, {0, 0, -1}},
        {"direction need not be unit", {0.5f, 0.5f, 0}, {0, 0, 0.01f}, ~0u, 1, {0.5f, 0.5f, 4.5f}, {0, 0, -1}},
        {"layer mask skips layer 1", {0, 0, 0}, {0, 0, 1}, 2u, 3, {0, 0, 7.5f}, {0, 0, -1}},
        {"dynamic sphere from behind", {0, 0, 20}, {0, 0, -1}, ~0u, 4, {0, 0, 12 + kBallRadius}, {0, 0, 1}},
        {"slanted onto the top face", {0, 10, 0.5f}, {0, -2, 1}, ~0u, 1, {0, 1, 5}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.rayCast(c.origin, c.direction, c.mask);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->userId, c.userId);
        EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 2e-3f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-3f);
        EXPECT_NEAR(hit->distance, glm::length(c.point - c.origin), 2e-3f);
    }
}

TEST_F(PhysicsRayTest, SkipsDisabledBodiesAndMissesWhenNothingIsLeft) {
    world.setEnabled(near, false);
    auto hit = world.rayCast({0, 0, 0}, {0, 0, 1}, 1u);
    EXPECT_FALSE(hit.has_value()) << "only the trigger and a disabled body on layer 1";

    world.setEnabled(near, true);
    hit = world.rayCast({0, 0, 0}, {0, 0, 1}, 1u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, 1u);

    EXPECT_FALSE(world.rayCast({0, 0, 0}, {0, 0, -1}).has_value());
    EXPECT_FALSE(world.rayCast({0, 0, 0}, {0, 0, 0}).has_value());
}

TEST_F(PhysicsRayTest, SeesABodyAtItsNewPoseBeforeTheNextStep) {
    world.setPose(far, {20, 0, 0}, Quat(1, 0, 0, 0));
    const auto hit = world.rayCast({20, 5, 0}, {0, -1, 0}, 2u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 4.0f, 2e-3f);
}

// A body whose bounds the ray enters first can still be the farther hit: a box turned 45 degrees about
// y has its corner-to-corner bounds well before its face. Whichever the ray meets first is hit.
TEST(PhysicsWorldTest, RayHitsTheNearerShapeWhoseBoundsComeSecond) {
    for (const float smallZ : {-1.2f, 1.9f}) {
        SCOPED_TRACE(smallZ < 0 ? "small box inside the big one's bounds, before its corner" : "small box behind");
        PhysicsWorld world;
        BodyDef big = boxDef({0, 0, 0}, {1, 1, 1}, 1);
        big.rotation = glm::angleAxis(glm::radians(45.0f), Vec3{0, 1, 0});
        world.add(big);
        world.add(boxDef({0.9f, 0, smallZ}, {0.05f, 0.05f, 0.05f}, 2));
        const auto hit = world.rayCast({0.9f, 0, -5}, {0, 0, 1});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->userId, smallZ < 0 ? 2u : 1u);
        EXPECT_NEAR(hit->point.z, smallZ < 0 ? smallZ - 0.05f : 0.9f - std::sqrt(2.0f), 2e-3f);
    }
}

// The collider's size comes from shape × scale; rays measure it from outside.
TEST(PhysicsWorldTest, ScaleCenterAndRotationShapeTheCollider) {
    // Every ray is cast from `origin` straight at the body's axis: along -x, or down when it starts above.
    struct Case { const char* name; ShapeDef shape; Vec3 scale; Quat rotation; Vec3 origin; Vec3 point; };
    const Quat quarterTurnY = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    const Quat none(1, 0, 0, 0);
    const Case cases[] = {
        {"box stretched along x", {ShapeKind::Box, Vec3(0.5f)}, {2, 1, 1}, none, {10, 0, 0}, {1, 0, 0}},
        {"offset scales with the body", {ShapeKind::Box, Vec3(0.5f), 0.5f, 2.0f, {1, 0, 0}}, {2, 1, 1}, none,
         {10, 0, 0}, {3, 0, 0}},
        {"long box turned to lie along x", {ShapeKind::Box, {0.5f, 0.5f, 2}}, {1, 1, 1}, quarterTurnY,
         {10, 0, 0}, {2, 0, 0}},
        {"sphere takes the largest axis", {ShapeKind::Sphere, Vec3(0.5f), 0.5f}, {1, 3, 1}, none, {10, 0, 0},
         {1.5f, 0, 0}},
        {"capsule height along y", {ShapeKind::Capsule, Vec3(0.5f), 0.5f, 2.0f}, {1, 2, 1}, none, {0, 10, 0},
         {0, 2, 0}},
        {"capsule radius from x and z", {ShapeKind::Capsule, Vec3(0.5f), 0.5f, 2.0f}, {1, 2, 1}, none,
         {10, 0.9f, 0}, {0.5f, 0.9f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        BodyDef def;
        def.shape = c.shape;
        def.scale = c.scale;
        def.rotation = c.rotation;
        const BodyId id = world.add(def);
        const Vec3 direction = c.origin.y > 5.0f ? Vec3(0, -1, 0) : Vec3(-1, 0, 0);
        auto hit = world.rayCast(c.origin, direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(glm::length(hit->point - c.point), 0.0f, 2e-3f);

        world.setScale(id, c.scale * 2.0f); // at run time too: everything doubles
        hit = world.rayCast(c.origin * 2.0f, direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(glm::length(hit->point - c.point * 2.0f), 0.0f, 2e-3f);
    }
}

TEST(PhysicsWorldTest, StaleIdsAreIgnored) {
    PhysicsWorld world;
    const BodyId old = world.add(ballDef({0, 0, 0}, 1));
    world.remove(old);
    const BodyId fresh = world.add(ballDef({0, 5, 0}, 2)); // reuses the slot
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(world.valid(old));
    EXPECT_FALSE(world.valid(kNoBody));
    EXPECT_TRUE(world.valid(fresh));

    world.setPose(old, {9, 9, 9}, Quat(1, 0, 0, 0));
    world.setVelocity(old, {1, 1, 1});
    world.setEnabled(old, false);
    world.addForce(old, {100, 0, 0});
    world.remove(old);
    EXPECT_EQ(world.size(), 1u);
    EXPECT_EQ(world.position(old), Vec3(0.0f));
    EXPECT_EQ(world.position(fresh), Vec3(0, 5, 0));
    EXPECT_EQ(world.velocity(fresh), Vec3(0.0f));
    EXPECT_TRUE(world.isEnabled(fresh));
    EXPECT_EQ(world.rayCast({0, 10, 0}, {0, -1, 0})->userId, 2u);
}

} // namespace
} // namespace md
