// The ball's contact table and its timed steps: catches and the replacing copy, the wall, throw-in and
// free-kick contacts, and the "Pass" push with its cooling.
#include "setpiece/Ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/path/Path.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "scenes/SetPieceParts.h"
#include "setpiece/FreekickController.h"
#include "setpiece/GameController.h"
#include "setpiece/wallController.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using test::TestEngine;

constexpr float kBallMass = 0.43f; // spawnBall's ball

/// A ball with every controller reference wired to controllers that never start (their object is
/// inactive), so each contact's effect can be read off them.
class BallFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& rest = t.engine.spawn("controllers");
        rest.setActive(false);
        gc = &rest.add<GameController>();
        wallc = &rest.add<wallController>();
        frc = &rest.add<FreekickController>();
        kale = &rest.add<Animator>();
        shooter = &rest.add<Animator>(ClipChooser::setPieceShooter());
        keeper = &rest.add<Animator>(ClipChooser::goalkeeper());
        frc->kale = kale;
        frc->shooter = shooter;
        frc->goalkeeper = keeper;
        frc->loadVal = &rest.add<LoadVal>();
        kale->enabled = false;

        const BallParts parts = spawnBall(t.engine, "ball", {1.0f, kBallRestY, 2.0f});
        ballObject = parts.object;
        ball = parts.ball;
        rb = parts.rb;
        rb->isKinematic = false; // dynamic, so pushes show in its velocity
        rb->useGravity = true;
        follower = &ballObject->add<PathFollower>();
        ball->gc = gc;
        ball->wallc = wallc;
        ball->frc = frc;
        ball->pathFollower = follower;
        dropSpot = &t.engine.spawn("ballpos");
        dropSpot->transform.localPosition = {3.0f, 0.0f, 0.0f};
        ball->ballpos = &dropSpot->transform;
        t.ticks(1);
    }

    /// A contact with a collider tagged `tag`, as the physics reports it.
    void touch(const std::string& tag) {
        GameObject& g = t.engine.spawn("contact");
        g.tag = tag;
        Collider& c = g.add<Collider>(Collider::sphere(0.1f), true);
        ball->onTriggerEnter(TriggerContact{c, g.tag});
    }

    bool failSent() const {
        const auto& ev = t.analytics.events();
        return std::any_of(ev.begin(), ev.end(), [](const auto& e) { return e.status == Progression::Fail; });
    }

    TestEngine t;
    GameObject* ballObject = nullptr;
    Ball* ball = nullptr;
    Rigidbody* rb = nullptr;
    PathFollower* follower = nullptr;
    GameObject* dropSpot = nullptr;
    GameController* gc = nullptr;
    wallController* wallc = nullptr;
    FreekickController* frc = nullptr;
    Animator* kale = nullptr;
    Animator* shooter = nullptr;
    Animator* keeper = nullptr;
};

// ---- The contact table ----

enum class State { Live, Latched, Copy };

struct Effects {
    bool latches = false;    ///< the latch is set by this contact
    bool catches = false;    ///< kinematic, no gravity, and the keeper hears of it 0.1 s later
    bool wallWins = false;   ///< wallc.win, follower off, kinematic off with gravity, pushed back and up
    bool stopsPath = false;  ///< the path follower is switched off
    bool goal = false;       ///< the free-kick end routine for a goal (the goal's animation at once)
    bool miss = false;       ///< the free-kick end routine for a miss (fail event after 1 s)
    bool pushed = false;     ///< the "Pass" push
};

struct ContactRow {
    const char* tag;
    State state;
    Effects effects;
};

std::string stateName(State s) { return s == State::Live ? "live" : s == State::Latched ? "latched" : "copy"; }

class BallContactTable : public BallFixture, public ::testing::WithParamInterface<ContactRow> {};

TEST_P(BallContactTable, ActsAsTheTableSays) {
    const ContactRow row = GetParam();
    if (row.state == State::Latched) {
        touch("Friend"); // latches and tells nobody: no throw-in controller in this scene
        ASSERT_TRUE(ball->latched());
    }
    if (row.state == State::Copy) ball->fakeball = true;
    const bool wasLatched = ball->latched();

    touch(row.tag);
    const Effects& e = row.effects;
    EXPECT_EQ(ball->latched(), wasLatched || e.latches);
    EXPECT_EQ(rb->isKinematic, e.catches);
    EXPECT_EQ(rb->useGravity, !e.catches);
    EXPECT_EQ(wallc->win, e.wallWins);
    EXPECT_EQ(follower->follow, !(e.stopsPath || e.wallWins));
    EXPECT_EQ(kale->enabled, e.goal);
    EXPECT_EQ(ball->pushReady(), !e.pushed);

    t.ticks(1); // one physics step carries the forces
    const Vec3 v = rb->velocity();
    if (e.pushed) {
        EXPECT_NEAR(v.z, Ball::kPassPushZ * PhysicsWorld::kStepSeconds / kBallMass, 0.05f);
    } else if (e.wallWins) {
        EXPECT_NEAR(v.z, Ball::kWallPushBack * PhysicsWorld::kStepSeconds / kBallMass, 0.05f); // forward is +z
        EXPECT_GT(v.y, 1.0f);
    } else {
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    }

    EXPECT_FALSE(gc->caught());
    t.advance(0.12);
    EXPECT_EQ(gc->caught(), e.catches);
    t.advance(1.0);
    EXPECT_EQ(failSent(), e.miss);
}

std::string rowName(const ::testing::TestParamInfo<ContactRow>& info) {
    return std::string(info.param.tag) + "_" + stateName(info.param.state);
}

constexpr Effects kNothing{};
constexpr Effects kCatch{.latches = true, .catches = true};
constexpr Effects kLatch{.latches = true};

INSTANTIATE_TEST_SUITE_P(
    Tags, BallContactTable,
    ::testing::Values(
        ContactRow{"hnd", State::Live, kCatch}, ContactRow{"hnd", State::Latched, kNothing},
        ContactRow{"hnd", State::Copy, kNothing},
        ContactRow{"foot", State::Live, kCatch}, ContactRow{"foot", State::Latched, kNothing},
        ContactRow{"foot", State::Copy, kNothing},
        ContactRow{"wall", State::Live, {.latches = true, .wallWins = true}},
        ContactRow{"wall", State::Latched, kNothing}, ContactRow{"wall", State::Copy, kNothing},
        ContactRow{"Friend", State::Live, kLatch}, ContactRow{"Friend", State::Copy, kNothing},
        ContactRow{"Enemy", State::Live, kLatch}, ContactRow{"Enemy", State::Latched, kNothing},
        ContactRow{"Enemy", State::Copy, kNothing},
        ContactRow{"Block", State::Live, {.stopsPath = true, .miss = true}},
        ContactRow{"Block", State::Latched, kNothing}, ContactRow{"Block", State::Copy, kNothing},
        ContactRow{"Net", State::Live, {.goal = true}}, ContactRow{"Net", State::Latched, kNothing},
        ContactRow{"Net", State::Copy, kNothing},
        ContactRow{"Out", State::Live, {.miss = true}}, ContactRow{"Out", State::Latched, kNothing},
        ContactRow{"Out", State::Copy, kNothing},
        ContactRow{"Pass", State::Live, {.pushed = true}}, ContactRow{"Pass", State::Latched, {.pushed = true}},
        ContactRow{"Pass", State::Copy, kNothing},
        ContactRow{"Gridd", State::Live, kNothing}, ContactRow{"Untagged", State::Live, kNothing}),
    rowName);

// ---- Contacts that do not latch leave the ball live ----

TEST_F(BallFixture, FreeKickContactsLeaveTheLatchClear) {
    for (const char* tag : {"Block", "Net", "Out"}) {
        SCOPED_TRACE(tag);
        touch(tag);
        EXPECT_FALSE(ball->latched());
    }
    touch("wall");
    EXPECT_TRUE(wallc->win);
}

// ---- "Pass": one push per 0.5 s ----

TEST_F(BallFixture, PassPushCoolsForHalfASecond) {
    struct Gap {
        double seconds;
        bool secondPushes;
    };
    for (const Gap gap : {Gap{0.3, false}, Gap{0.5, true}, Gap{0.7, true}}) {
        SCOPED_TRACE(gap.seconds);
        TestEngine fresh;
        const BallParts parts = spawnBall(fresh.engine, "ball", {0.0f, 0.0f, 0.0f});
        parts.rb->isKinematic = false;
        parts.rb->useGravity = false;
        GameObject& pad = fresh.engine.spawn("pad");
        pad.tag = "Pass";
        Collider& c = pad.add<Collider>(Collider::box(Vec3{1.0f}), true);
        fresh.ticks(1);

        parts.ball->onTriggerEnter({c, pad.tag});
        fresh.ticks(1);
        const float afterFirst = parts.rb->velocity().z;
        EXPECT_LT(afterFirst, -1.0f);
        fresh.ticks(static_cast<int>(gap.seconds * 60.0 + 0.5) - 1);
        parts.ball->onTriggerEnter({c, pad.tag});
        fresh.ticks(1);
        const float pushed = parts.rb->velocity().z - afterFirst;
        if (gap.secondPushes) EXPECT_NEAR(pushed, afterFirst, 0.05f);
        else EXPECT_NEAR(pushed, 0.0f, 1e-3f);
    }
}

TEST_F(BallFixture, ZeroForceeStillCools) {
    ball->forcee = 0.0f;
    const float before = rb->velocity().z;
    touch("Pass");
    t.ticks(1);
    EXPECT_NEAR(rb->velocity().z, before, 1e-3f);
    EXPECT_FALSE(ball->pushReady());
    t.advance(0.5);
    EXPECT_TRUE(ball->pushReady());
}

// ---- Catch: pull back, report, replace by a copy that drops and later flies off ----

struct CatchCase {
    const char* tag;
    Seconds pullSeconds;
};

class BallCatch : public ::testing::TestWithParam<CatchCase> {};

TEST_P(BallCatch, CopyDropsAtBallposThenFliesOff) {
    const CatchCase k = GetParam();
    TestEngine t;
    GameObject& rest = t.engine.spawn("controllers");
    rest.setActive(false);
    GameController& gc = rest.add<GameController>();

    // A kinematic ball tweened along +z through a glove or boot trigger.
    const BallParts parts = spawnBall(t.engine, "ball", {0.0f, kBallRestY, 0.0f});
    parts.ball->gc = &gc;
    GameObject& dropSpot = t.engine.spawn("ballpos");
    dropSpot.transform.localPosition = {2.5f, 0.0f, 9.0f};
    parts.ball->ballpos = &dropSpot.transform;
    GameObject& limb = t.engine.spawn("limb");
    limb.tag = k.tag;
    limb.transform.localPosition = {0.0f, kBallRestY, 3.0f};
    limb.add<Collider>(Collider::sphere(0.13f), true);
    t.ticks(1);
    t.engine.tweens().moveZ(*parts.object, 6.0f, 1.0f).setEase(Ease::Linear);

    while (!parts.ball->latched() && t.engine.time() < 2.0) t.ticks(1);
    ASSERT_TRUE(parts.ball->latched());
    const double caughtAt = t.engine.time();
    const float caughtZ = parts.object->transform.position().z;
    EXPECT_NEAR(caughtZ, 3.0f - 0.28f, 0.25f); // met at the edge of ball and limb

    // A second contact after the catch changes nothing.
    parts.ball->onTriggerEnter({*limb.get<Collider>(), limb.tag});

    auto runTo = [&](double sinceCatch) {
        while (t.engine.time() < caughtAt + sinceCatch) t.ticks(1);
    };
    runTo(0.08);
    EXPECT_FALSE(gc.caught());
    runTo(0.11);
    EXPECT_TRUE(gc.caught());

    // Replaced at the end of the pull-back, 1 m back along z.
    runTo(k.pullSeconds - 0.03);
    EXPECT_EQ(t.engine.find("ball"), parts.object);
    runTo(k.pullSeconds + 0.03);
    GameObject* copy = t.engine.find("ball");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, parts.object);
    const Ball& twin = *copy->get<Ball>();
    EXPECT_TRUE(twin.fakeball);
    EXPECT_EQ(twin.rb, copy->get<Rigidbody>());
    EXPECT_TRUE(copy->get<Rigidbody>()->isKinematic);
    EXPECT_FALSE(copy->get<Rigidbody>()->useGravity);
    EXPECT_EQ(twin.gc, &gc);
    EXPECT_EQ(twin.ballpos, &dropSpot.transform);
    const float replacedZ = caughtZ + Ball::kCatchPullZ;

    // Dropped to ballpos's x at the rest height, half a metre further back, after 1 s.
    runTo(k.pullSeconds + Ball::kDropSeconds + 0.05);
    const Vec3 dropped = copy->transform.position();
    EXPECT_NEAR(dropped.x, 2.5f, 1e-3f);
    EXPECT_NEAR(dropped.y, Ball::kDropY, 1e-3f);
    EXPECT_NEAR(dropped.z, replacedZ + Ball::kDropPullZ, 0.03f);

    // Still there until 3.7 s after the drop began, then 50 back and 5 up over 4 s; never destroyed.
    const double dropBegan = k.pullSeconds + 0.01;
    runTo(dropBegan + Ball::kFlyOffDelaySeconds - 0.05);
    EXPECT_NEAR(copy->transform.position().z, dropped.z, 1e-3f);
    runTo(dropBegan + Ball::kFlyOffDelaySeconds + Ball::kFlyOffSeconds + 0.1);
    EXPECT_EQ(t.engine.find("ball"), copy);
    EXPECT_NEAR(copy->transform.position().z, dropped.z + Ball::kFlyOffZ, 0.05f);
    EXPECT_NEAR(copy->transform.position().y, Ball::kDropY + Ball::kFlyOffLiftY, 0.05f);

    // One catch, one report.
    EXPECT_EQ(std::count(t.log.lines().begin(), t.log.lines().end(), std::string("krutardııııın")), 1);
}

INSTANTIATE_TEST_SUITE_P(GloveAndBoot, BallCatch,
                         ::testing::Values(CatchCase{"hnd", Ball::kHandCatchSeconds}, CatchCase{"foot", Ball::kFootCatchSeconds}),
                         [](const auto& info) { return std::string(info.param.tag); });

} // namespace
} // namespace md
