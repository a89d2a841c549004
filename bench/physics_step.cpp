// Cost of one physics step and of one screen ray in a level-sized world: a pitch, goal frames, a few
// trigger zones, 22 kinematic players moved every step and a fast ball. Goals: a step within a fifth of the
// worst tick a level may take (0.5 ms), 100 us; a screen ray 10 us.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "support/Goal.h"

namespace {

using namespace md;

// Each benchmark builds one of its own. The constructor places the bodies; step() then moves the
// players along spot() and fires the ball. The step count is the clock for both, so two runs get
// the same input.
struct Pitch {
    PhysicsWorld world;
    std::vector<BodyId> players;
    BodyId ball = kNoBody;
    int steps = 0;

    Pitch() {
        BodyDef ground;
        ground.shape.halfExtents = {35, 0.5f, 55};
        ground.position = {0, -0.5f, 0};
        world.add(ground);
        for (const float z : {-50.0f, 50.0f}) {
            for (const float x : {-3.66f, 3.66f}) {
                BodyDef post;
                post.shape.halfExtents = {0.06f, 1.22f, 0.06f};
                post.position = {x, 1.22f, z};
                world.add(post);
            }
            BodyDef bar;
            bar.shape.halfExtents = {3.66f, 0.06f, 0.06f};
            bar.position = {0, 2.44f, z};
            world.add(bar);
            BodyDef net;
            net.shape.halfExtents = {3.6f, 1.2f, 0.1f};
            // The net lies 1 beyond its goal line and the out zone 3: 51 and 53 for z = 50, -51
            // and -53 for z = -50.
            net.position = {0, 1.2f, z + (z > 0 ? 1.0f : -1.0f)};
            net.trigger = true;
            world.add(net);
            BodyDef out;
            out.shape.halfExtents = {35, 5, 0.2f};
            out.position = {0, 5, z + (z > 0 ? 3.0f : -3.0f)};
            out.trigger = true;
            world.add(out);
        }
        // Each player adds two ids, capsule then hand, so the list holds 44. step() relies on this
        // order: the body at an even index, its hand right after it.
        for (int i = 0; i < 22; ++i) {
            BodyDef player;
            player.shape.kind = ShapeKind::Capsule;
            player.shape.radius = 0.3f;
            player.shape.height = 1.8f;
            player.kinematic = true;
            player.position = spot(i, 0.0f);
            players.push_back(world.add(player));
            BodyDef hand;
            hand.shape.halfExtents = Vec3(0.1f);
            hand.kinematic = true;
            hand.trigger = true;
            hand.position = spot(i, 0.0f) + Vec3(0.4f, 1.2f, 0);
            players.push_back(world.add(hand));
        }
        BodyDef ballDef;
        ballDef.shape.kind = ShapeKind::Sphere;
        ballDef.shape.radius = 0.11f;
        ballDef.mass = 0.43f;
        ballDef.restitution = 0.6f;
        ballDef.position = {0, 0.11f, 0};
        ball = world.add(ballDef);
    }

    // Places player i on an ellipse, 0.3 rad on from player i - 1; player 0 starts at (20, 0.9,
    // 0). It is static so that screenRay can aim without asking the world.
    static Vec3 spot(int i, float seconds) {
        const float angle = 0.3f * i + 0.5f * seconds;
        return {20.0f * std::cos(angle), 0.9f, 40.0f * std::sin(angle)};
    }

    void step() {
        const float seconds = 0.02f * float(++steps);
        for (std::size_t i = 0; i < players.size(); i += 2) {
            const Vec3 body = spot(int(i / 2), seconds);
            world.setPose(players[i], body, Quat(1, 0, 0, 0));
            world.setPose(players[i + 1], body + Vec3(0.4f, 1.2f, 0), Quat(1, 0, 0, 0));
        }
        // Shots start at steps 1, 101, 201 and so on, by turns towards +z and -z, since 1 % 200 is
        // 1 and 101 % 200 is not. The ball returns to the centre first, so each shot starts alike.
        if (steps % 100 == 1) { // a new shot now and then
            world.teleport(ball, {0, 0.11f, 0}, Quat(1, 0, 0, 0));
            world.setVelocity(ball, {0, 4, steps % 200 == 1 ? 30.0f : -30.0f});
        }
        world.step();
        benchmark::DoNotOptimize(world.takeTriggerEnters());
    }
};

void physicsStep(benchmark::State& state) {
    Pitch pitch;
    for (auto _ : state) pitch.step();
}
BENCHMARK(physicsStep);

void screenRay(benchmark::State& state) {
    Pitch pitch;
    // Ten steps of 0.02 s bring the players to where spot() puts them at 0.2 s, the time the rays
    // below aim with. Change one and the other must follow.
    for (int i = 0; i < 10; ++i) pitch.step();
    int i = 0;
    for (auto _ : state) {
        const Vec3 target = Pitch::spot(i++ % 22, 0.2f);
        benchmark::DoNotOptimize(pitch.world.rayCast({0, 15, -60}, target - Vec3(0, 15, -60)));
    }
}
BENCHMARK(screenRay);

} // namespace

int main(int argc, char** argv) {
    return md::bench::runWithGoals(argc, argv, {{"physicsStep", 100.0}, {"screenRay", 10.0}});
}
