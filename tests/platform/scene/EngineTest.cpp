/*
 * Drives the engine through a TestEngine: objects are spawned, Probe callbacks note what they
 * hear, whole ticks are played, and the notes are compared with the expected order or count. The
 * tests cover the order of steps in a tick, game time, object lifetime and copying, scene changes
 * with and without a gate, and physics. Work asked for during a tick often lands later, at its end
 * or in the next one, so many checks are placed on both sides of a tick. Sixty ticks make one
 * second of real time, which the tick counts and delays rely on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using test::Probe;
using test::TestEngine;

// One tick runs its steps in the engine's fixed order, whatever order they were set up in.
TEST(EngineTick, StepsRunInContractOrder) {
    TestEngine t;
    std::vector<std::string> seen;
    GameObject& g = t.engine.spawn("probe");
    auto& p = g.add<Probe>();
    p.onAwake = [&](Probe&) { seen.push_back("awake"); };
    p.onStart = [&](Probe& self) {
        seen.push_back("start");
        // The vector comes in as a parameter, not a capture: a coroutine keeps its parameters in
        // its own frame, but captures live in the lambda object, a temporary that is gone before
        // the routine resumes.
        self.startRoutine([](std::vector<std::string>& s) -> Routine {
            // Even a wait of zero gives up the current tick, so the routine is missing from the
            // first list and shows up in the second.
            co_await wait(0);
            s.push_back("routine");
        }(seen));
        // With no delay the call still fires in the tick that set it up, after the update.
        self.invoke("call", 0.0f, [&] { seen.push_back("repeating"); });
        t.engine.tweens().move(self.gameObject(), Vec3{1, 0, 0}, 0.0f).setOnComplete([&] { seen.push_back("tween"); });
    };
    p.onUpdate = [&](Probe&) { seen.push_back("update"); };
    t.ticks(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"awake", "start", "update", "repeating", "tween"}));
    seen.clear();
    t.ticks(1);
    // Only the update repeats. Awake and start are done for good, and the one-shot call and the
    // zero-length tween ended in the first tick.
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "routine"}));
}

// A routine and a repeating call due in the same tick: the routine (step 4) before the call (step 5),
// however they were set up.
TEST(EngineTick, ARoutineAndARepeatingCallDueTogetherRunInContractOrder) {
    for (const bool callFirst : {true, false}) {
        SCOPED_TRACE(callFirst ? "call set up first" : "routine set up first");
        TestEngine t;
        std::vector<std::string> seen;
        auto& p = t.engine.spawn("probe").add<Probe>();
        p.onStart = [&](Probe& self) {
            auto call = [&] { self.invokeRepeating("call", 0.5f, 0.5f, [&] { seen.push_back("repeating"); }); };
            if (callFirst) call();
            self.startRoutine([](std::vector<std::string>& s) -> Routine {
                co_await wait(0.5f);
                s.push_back("routine");
            }(seen));
            if (!callFirst) call();
        };
        t.ticks(1);
        std::size_t ticks = 1;
        // Stops at the first tick in which anything was heard, so two entries prove that both came
        // due in that same tick. The limit of 120 ticks, two seconds, keeps the test from hanging
        // if neither ever fires.
        while (seen.empty() && ticks < 120) {
            t.ticks(1);
            ++ticks;
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"routine", "repeating"})) << "both due in tick " << ticks;
    }
}

// The expected list has both awakes ahead of both starts: waking is a pass over all new objects,
// not an awake and start pair per object.
TEST(EngineTick, EveryAwakeComesBeforeAnyStartAndLateObjectsWakeNextTick) {
    TestEngine t;
    std::vector<std::string> seen;
    for (const char* name : {"a", "b"}) {
        auto& p = t.engine.spawn(name).add<Probe>();
        p.onAwake = [&, name](Probe&) { seen.push_back(std::string("awake ") + name); };
        p.onStart = [&, name](Probe&) { seen.push_back(std::string("start ") + name); };
    }
    auto& spawner = t.engine.spawn("spawner").add<Probe>();
    spawner.onUpdate = [&](Probe& self) {
        // The update runs every tick, so this guard keeps the late object from being spawned
        // again.
        if (t.engine.find("late")) return;
        auto& late = t.engine.spawn("late").add<Probe>();
        // Setting the hook after add() is early enough, because awake does not run inside add()
        // but in the next tick.
        late.onAwake = [&](Probe&) { seen.push_back("awake late"); };
    };
    t.ticks(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"awake a", "awake b", "start a", "start b"}));
    t.ticks(1);
    EXPECT_EQ(seen.back(), "awake late");
}

TEST(EngineTick, InactiveObjectsAndDisabledBehavioursGetNoUpdate) {
    TestEngine t;
    int updates = 0;
    GameObject& parent = t.engine.spawn("parent");
    auto& p = t.engine.spawn("child", &parent).add<Probe>();
    p.onUpdate = [&](Probe&) { ++updates; };
    // Only the parent is switched off; the child's own state is untouched, yet it must stop too.
    parent.setActive(false);
    t.ticks(3);
    EXPECT_EQ(updates, 0);
    parent.setActive(true);
    t.ticks(2);
    // Exactly two: the three ticks missed while inactive are not made up for.
    EXPECT_EQ(updates, 2);
    p.enabled = false;
    t.ticks(2);
    EXPECT_EQ(updates, 2);
}

TEST(EngineTime, GameTimeFollowsTheTimeScale) {
    TestEngine t;
    t.ticks(60);
    EXPECT_NEAR(t.engine.time(), 1.0, 1e-9);
    t.engine.setTimeScale(0.01f);
    t.ticks(60);
    // The second sixty ticks add 1 s * 0.01 = 0.01 s of game time to the first full second, while
    // real time goes on unscaled to 2 s.
    EXPECT_NEAR(t.engine.time(), 1.01, 1e-6);
    EXPECT_NEAR(t.engine.realTime(), 2.0, 1e-9);
}

TEST(EngineObjects, ReparentingKeepsWorldPlacement) {
    TestEngine t;
    GameObject& a = t.engine.spawn("a");
    a.transform.localPosition = {1, 2, 3};
    a.transform.localRotation = glm::angleAxis(glm::radians(90.0f), Vec3{0, 1, 0});
    a.transform.localScale = Vec3{2.0f};
    GameObject& b = t.engine.spawn("b");
    b.transform.localPosition = {5, 0, 0};
    const Vec3 world = b.transform.position();
    // The local position must be worked out anew to keep the object where it is: undoing the
    // parent's shift, quarter turn and scale of 2 takes the world point (5, 0, 0) to the local
    // point (1.5, -1, 2).
    b.transform.setParent(&a.transform);
    EXPECT_NEAR(glm::length(b.transform.position() - world), 0.0f, 1e-5f);
    a.transform.localPosition += Vec3{0, 1, 0};
    EXPECT_NEAR(b.transform.position().y, 1.0f, 1e-5f); // follows its new parent
    b.transform.setParent(nullptr);
    // Leaving the parent keeps the place reached under it, one unit higher than at the start, not
    // the place from before the parenting.
    EXPECT_NEAR(glm::length(b.transform.position() - (world + Vec3{0, 1, 0})), 0.0f, 1e-5f);
}

TEST(EngineObjects, DestroyTakesEffectAtTheEndOfTheTickAndEndsWhatTheObjectOwned) {
    TestEngine t;
    GameObject& g = t.engine.spawn("g");
    t.engine.spawn("child", &g);
    bool routineResumed = false, invoked = false;
    auto& p = g.add<Probe>();
    p.onStart = [&](Probe& self) {
        self.startRoutine([](bool& r) -> Routine {
            co_await wait(0.1f);
            r = true;
        }(routineResumed));
        self.invoke("later", 0.1f, [&] { invoked = true; });
        t.engine.tweens().move(self.gameObject(), Vec3{9.0f}, 1.0f);
    };
    // The first update comes after start, so the routine, the delayed call and the tween are all
    // still pending when the object is destroyed.
    p.onUpdate = [&](Probe& self) {
        t.engine.destroy(self.gameObject());
    };
    t.ticks(1);
    EXPECT_EQ(t.engine.find("g"), nullptr);
    EXPECT_EQ(t.engine.find("child"), nullptr);
    // The tween was to last a full second, so a count of zero after one tick means it was ended
    // with its object.
    EXPECT_EQ(t.engine.tweens().count(), 0u);
    // Twenty ticks are a third of a second, well past the 0.1 s delays, so anything left alive
    // would have fired by now.
    t.ticks(20);
    EXPECT_FALSE(routineResumed);
    EXPECT_FALSE(invoked);
    EXPECT_EQ(t.engine.routines().count(), 0u);
}

TEST(EngineObjects, InstantiateCopiesChildrenAndComponents) {
    TestEngine t;
    GameObject& tpl = t.engine.spawn("template");
    tpl.tag = "Enemy";
    tpl.add<Collider>(Collider::sphere(0.3f), true).layer = Layers::Pick;
    GameObject& arm = t.engine.spawn("arm", &tpl);
    arm.transform.localPosition = {0, 1, 0};
    int starts = 0;
    // The copied callback refers to the same counter, so starts of the template and of the copy
    // add up.
    tpl.add<Probe>().onStart = [&](Probe&) { ++starts; };
    // Lets the template start before it is copied. If the copy took over the started state, the
    // counter would stay at 1.
    t.ticks(1);
    GameObject& copy = t.engine.instantiate(tpl, Vec3{4, 0, 0}, Quat{1, 0, 0, 0});
    EXPECT_EQ(copy.tag, "Enemy");
    ASSERT_NE(copy.get<Collider>(), nullptr);
    EXPECT_NE(copy.get<Collider>(), tpl.get<Collider>());
    EXPECT_EQ(copy.get<Collider>()->shape.kind, ShapeKind::Sphere);
    EXPECT_FLOAT_EQ(copy.get<Collider>()->shape.radius, 0.3f);
    EXPECT_TRUE(copy.get<Collider>()->isTrigger);
    EXPECT_EQ(copy.get<Collider>()->layer, Layers::Pick);
    ASSERT_EQ(copy.transform.childCount(), 1u);
    // The arm keeps its local offset (0, 1, 0) under the copy placed at (4, 0, 0), which puts it
    // at (4, 1, 0).
    EXPECT_NEAR(copy.transform.child(0).position().x, 4.0f, 1e-5f);
    EXPECT_NEAR(copy.transform.child(0).position().y, 1.0f, 1e-5f);
    t.ticks(1);
    EXPECT_EQ(starts, 2); // the copy is a new behaviour and starts on its own
}

// The keeper is spawned while scene 0 is loaded, so it would go the way of first-object if it were
// not marked with keepOnLoad.
TEST(EngineScenes, LoadReplacesEverythingButSurvivors) {
    SceneTable scenes;
    scenes.add(0, "First", [](Engine& e) { e.spawn("first-object"); });
    scenes.add(3, "Third", [](Engine& e) { e.spawn("third-object"); });
    TestEngine t(scenes);
    t.engine.loadSceneNow(0);
    GameObject& keeper = t.engine.spawn("keeper");
    t.engine.keepOnLoad(keeper);
    t.engine.loadScene(3);
    EXPECT_EQ(t.engine.sceneIndex(), 0); // a load waits for the end of the tick
    t.ticks(1);
    EXPECT_EQ(t.engine.sceneIndex(), 3);
    EXPECT_EQ(t.engine.sceneName(), "Third");
    EXPECT_EQ(t.engine.find("first-object"), nullptr);
    EXPECT_NE(t.engine.find("third-object"), nullptr);
    EXPECT_NE(t.engine.find("keeper"), nullptr);
    t.engine.loadScene(7); // not built: stay
    t.ticks(1);
    EXPECT_EQ(t.engine.sceneIndex(), 3);
}

// Two scenes for the leave gate: the first one's probe counts its updates.
struct GatedScenes {
    // Must stay declared before the engine: the constructor passes it to table(), and the scene's
    // callback keeps a reference to it for as long as the engine lives.
    int updates = 0;
    std::vector<std::uint64_t> loadedAt; ///< tickCount() at each load
    TestEngine t;
    bool open = false; ///< what the gate says, once gated()
    int asked = 0;     ///< how often the gate was asked
    GatedScenes() : t(table(updates)) {
        // The hook holds this, so the struct must stay where it was built.
        t.engine.onSceneLoaded = [this](int, const std::string&) { loadedAt.push_back(t.engine.tickCount()); };
        t.engine.loadSceneNow(0);
        t.ticks(2);
        // Forgets the load of scene 0, so the list holds just the loads a test causes.
        loadedAt.clear();
    }
    /// Puts the gate in (closed) and plays a tick that asks for scene 1.
    void askThroughTheGate() {
        // Reads the flag at each call, so a test opens the gate by setting open between ticks.
        t.engine.mayLeaveScene = [this] {
            ++asked;
            return open;
        };
        t.engine.loadScene(1);
        t.ticks(1);
    }
    // Static because it runs while the members are still being built; it gets the one counter it
    // needs as an argument.
    static SceneTable table(int& updates) {
        SceneTable scenes;
        scenes.add(0, "Old", [&updates](Engine& e) { e.spawn("old").add<Probe>().onUpdate = [&updates](Probe&) { ++updates; }; });
        scenes.add(1, "New", [](Engine& e) { e.spawn("new"); });
        return scenes;
    }
};

TEST(EngineScenes, ALoadTheGateHoldsKeepsTheOldSceneStillUntilTheGateOpens) {
    GatedScenes g;
    g.askThroughTheGate();
    Engine& e = g.t.engine;
    EXPECT_EQ(e.sceneIndex(), 0) << "the tick that asked returns without the load";
    EXPECT_TRUE(e.isLeaveHeld());
    // The baselines are taken after the tick that asked, since that tick still played as usual;
    // only the ticks after it are held.
    const ClockTime gameTime = e.time();
    const int updates = g.updates;
    const std::uint64_t played = e.playTickCount();
    g.t.ticks(3);
    // One question in the tick that asked and one in each of the three held ticks: 1 + 3 = 4.
    EXPECT_EQ(g.asked, 4) << "asked again at the end of every held tick";
    EXPECT_EQ(e.time(), gameTime) << "held ticks play no game time";
    EXPECT_EQ(g.updates, updates) << "held ticks run no updates";
    EXPECT_EQ(e.playTickCount(), played);
    EXPECT_NE(e.find("old"), nullptr) << "the old scene is still there to be drawn";
    EXPECT_TRUE(g.loadedAt.empty());

    // The gate is only looked at when a tick ends, so the load comes with the next tick, on the
    // fifth question.
    g.open = true;
    g.t.ticks(1);
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_FALSE(e.isLeaveHeld());
    EXPECT_EQ(g.loadedAt, std::vector<std::uint64_t>{e.tickCount()}) << "loaded in the tick the gate opened";
    EXPECT_EQ(e.find("old"), nullptr);
    g.t.ticks(1);
    EXPECT_GT(e.time(), gameTime) << "the new scene plays";
    EXPECT_EQ(g.asked, 5) << "a scene that loaded is not held";
}

TEST(EngineScenes, WithNoGateOrAnOpenOneTheLoadIsInTheTickThatAsked) {
    struct Case {
        const char* name;
        std::function<bool()> gate;
    };
    for (const Case& c : {Case{"no gate", nullptr}, Case{"an open gate", [] { return true; }}}) {
        SCOPED_TRACE(c.name);
        GatedScenes g;
        g.t.engine.mayLeaveScene = c.gate;
        // The load happens inside the coming tick, which already counts itself, hence one more
        // than the count now.
        const std::uint64_t asking = g.t.engine.tickCount() + 1;
        g.t.engine.loadScene(1);
        g.t.ticks(1);
        EXPECT_EQ(g.t.engine.sceneIndex(), 1);
        EXPECT_EQ(g.loadedAt, std::vector<std::uint64_t>{asking});
        EXPECT_FALSE(g.t.engine.isLeaveHeld());
    }
}

TEST(EngineScenes, LeaveNowDoesAHeldLoadBetweenTicksWithoutAskingAgain) {
    GatedScenes g;
    g.askThroughTheGate();
    Engine& e = g.t.engine;
    const std::uint64_t asking = e.tickCount();
    // The gate is still closed here. The load goes through without consulting it, so asked stays
    // at 1, and the tick count does not move.
    e.leaveNow();
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_EQ(g.loadedAt, std::vector<std::uint64_t>{asking}) << "no tick spent waiting";
    EXPECT_EQ(g.asked, 1);
    const ClockTime before = e.time();
    g.t.ticks(1);
    EXPECT_GT(e.time(), before) << "the next tick plays";
    e.leaveNow(); // nothing held: nothing happens
    EXPECT_EQ(g.loadedAt.size(), 1u);
}

// Physics runs in fixed 0.02 s steps of game time and reports trigger enters to both objects.
TEST(EnginePhysics, TriggerEnterReachesBothObjectsWithTheOtherTag) {
    TestEngine t;
    GameObject& ball = t.engine.spawn("ball");
    ball.tag = "Ball";
    ball.transform.localPosition = {0, 3, 0};
    ball.add<Collider>(Collider::sphere(0.11f));
    ball.add<Rigidbody>();
    GameObject& net = t.engine.spawn("net");
    net.tag = "Net";
    net.add<Collider>(Collider::box({2, 0.2f, 2}), true);
    std::vector<std::string> heard;
    ball.add<Probe>().onTrigger = [&](Probe&, const TriggerContact& c) { heard.push_back("ball hears " + c.tag); };
    net.add<Probe>().onTrigger = [&](Probe&, const TriggerContact& c) { heard.push_back("net hears " + c.tag); };
    t.advance(1.5);
    // Which of the two objects hears first is left open; each must hear exactly once.
    EXPECT_THAT(heard, ::testing::UnorderedElementsAre("ball hears Net", "net hears Ball"));
    EXPECT_LT(ball.transform.position().y, 0.0f); // the trigger does not stop it
    // 1.5 s of game time in steps of 0.02 s makes 75 steps.
    EXPECT_EQ(t.engine.physics().steps(), 75u);
}

TEST(EnginePhysics, ScreenRayPicksTheNearestSolidColliderOnTheLayers) {
    TestEngine t;
    t.engine.camera().position = {0, 1, -10};
    t.engine.camera().rotation = Quat{1, 0, 0, 0};
    // The name doubles as the tag, because the tag is what a ray hit is recognised by below.
    auto place = [&](const char* name, float z, bool trigger, std::uint32_t layer) {
        GameObject& g = t.engine.spawn(name);
        g.tag = name;
        g.transform.localPosition = {0, 1, z};
        auto& c = g.add<Collider>(Collider::box(Vec3{1.0f}), trigger);
        c.layer = layer;
    };
    // Nearest to the camera and on a layer the ray accepts, but a trigger, so both rays must pass
    // through it.
    place("zone", -5, true, Layers::Default);
    place("handle", 0, false, Layers::Pick);
    place("wall", 5, false, Layers::Default);
    // The screen's middle sends the ray straight along the camera's view, through all three boxes
    // at height 1.
    const Vec2 centre = t.engine.screenSize() * 0.5f;
    auto any = t.engine.physics().raycast(t.engine.screenRay(centre));
    ASSERT_TRUE(any);
    EXPECT_EQ(any->tag, "handle");
    // The box is 1 unit wide in all and centred on z = 0, so its near face is at -0.5.
    EXPECT_NEAR(any->point.z, -0.5f, 1e-3f);
    // The layer argument leaves the handle out, and the ray goes on to the wall behind it.
    auto solidOnly = t.engine.physics().raycast(t.engine.screenRay(centre), Layers::Default);
    ASSERT_TRUE(solidOnly);
    EXPECT_EQ(solidOnly->tag, "wall");
}

} // namespace
} // namespace md

namespace md {
namespace {

using test::Probe;
using test::TestEngine;

// A kinematic ball at z = -3 and a trigger box around z = 0, with both sides noting what they
// hear. The engine is declared first because the two references after it are spawned from it.
struct TriggerRig {
    TestEngine t;
    GameObject& ball = t.engine.spawn("ball");
    GameObject& zone = t.engine.spawn("zone");
    std::vector<std::string> heard;
    TriggerRig() {
        ball.tag = "Ball";
        ball.transform.localPosition = {0, 1, -3};
        ball.add<Collider>(Collider::sphere(0.11f));
        ball.add<Rigidbody>().isKinematic = true;
        zone.tag = "Net";
        zone.transform.localPosition = {0, 1, 0};
        zone.add<Collider>(Collider::box({2, 2, 0.5f}), true);
        ball.add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) { heard.push_back("ball:" + c.tag); };
        zone.add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) { heard.push_back("zone:" + c.tag); };
    }
    void sweep(float toZ) {
        // Six units in 0.5 s is 0.2 a tick, less than the box's depth of 0.5, so the ball cannot
        // jump over it. Linear easing keeps that speed even; another curve would be faster in
        // places.
        t.engine.tweens().moveZ(ball, toZ, 0.5f).setEase(Ease::Linear);
        // Runs 0.1 s longer than the tween, so the ball has come to rest outside the zone when the
        // sweep returns.
        t.advance(0.6);
    }
};

TEST(EnginePhysics, AKinematicBallTweenedThroughATriggerEntersOncePerPass) {
    TriggerRig r;
    r.sweep(3.0f);
    EXPECT_EQ(r.heard.size(), 2u);
    EXPECT_THAT(r.heard, ::testing::UnorderedElementsAre("ball:Net", "zone:Ball"));
    r.sweep(-3.0f); // back out through it: a new entry
    // One pass gives one note per side, however many steps the ball spends inside: 2 after the
    // first pass, 4 after the second.
    EXPECT_EQ(r.heard.size(), 4u);
}

TEST(EnginePhysics, ADisabledColliderReportsNothing) {
    TriggerRig r;
    r.zone.get<Collider>()->enabled = false;
    r.sweep(3.0f);
    EXPECT_TRUE(r.heard.empty());
    // Switched on again while the ball rests at z = 3, outside the box, so the way back counts as
    // an ordinary entry.
    r.zone.get<Collider>()->enabled = true;
    r.sweep(-3.0f);
    EXPECT_EQ(r.heard.size(), 2u);
}

TEST(EnginePhysics, ForcesActForOneStepAndGravityCanBeSwitched) {
    struct Case {
        float mass, force;
        bool gravity;
        float speedAfter; // after one 0.02 s step
    };
    // Speed gained is force / mass * 0.02 s: 250 / 1 gives 5 and 250 / 2 gives 2.5. Gravity
    // ignores mass and gives 9.8 * 0.02 = 0.196.
    for (Case c : {Case{1.0f, 250.0f, false, 5.0f}, Case{2.0f, 250.0f, false, 2.5f}, Case{1.0f, 0.0f, true, 0.196f}}) {
        SCOPED_TRACE(c.mass);
        TestEngine t;
        GameObject& body = t.engine.spawn("body");
        body.add<Collider>(Collider::sphere(0.11f));
        auto& rb = body.add<Rigidbody>();
        rb.mass = c.mass;
        rb.useGravity = c.gravity;
        rb.addForce({0, 0, c.force});
        // A tick of 1/60 s times 1.2 is 0.02 s. At normal speed ticks and steps would not line up,
        // and a single tick could pass without a step.
        t.engine.setTimeScale(1.2f); // one tick = exactly one 0.02 s step
        t.ticks(1);
        EXPECT_NEAR(glm::length(rb.velocity()), c.speedAfter, 1e-3f);
        t.ticks(1);
        // The force was used up by the first step, so that speed stays as it is, while gravity
        // acts again and doubles its own to 0.392.
        EXPECT_NEAR(glm::length(rb.velocity()), c.gravity ? 2 * c.speedAfter : c.speedAfter, 1e-3f);
    }
}

} // namespace
} // namespace md
