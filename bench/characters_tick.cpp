// One tick of physics and animation: 60 animated characters and 30 rigid bodies, more than any level has.
// Goal: within the worst tick every level is held to, 0.5 ms.
#include <benchmark/benchmark.h>

#include "support/BenchEngine.h"
#include "support/Goal.h"

#include "platform/anim/Character.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace md {
namespace {

// Builds the scene once and then times engine.tick() on it, so each iteration goes on from the
// poses and bodies the last one left.
void BM_CharactersAndBodiesTick(benchmark::State& state) {
    bench::BenchEngine rig;
    Engine& engine = rig.engine;
    GameObject& ground = engine.spawn("ground");
    ground.add<Collider>(Collider::box({100, 1, 100}, {0, -0.5f, 0}));
    const ClipChooser kinds[] = {ClipChooser::runningPlayer(), ClipChooser::crowdMember(), ClipChooser::goalkeeper()};
    // A grid ten wide and six deep, 2 apart: i = 23 stands at x 6, z 4 and takes kinds[2], the
    // goalkeeper's chooser.
    for (int i = 0; i < 60; ++i) {
        CharacterDef def;
        def.position = {static_cast<float>(i % 10) * 2.0f, 0.0f, static_cast<float>(i / 10) * 2.0f};
        def.chooser = kinds[i % 3];
        Character c = spawnCharacter(engine, def);
        c.animator->setBool("Up", i % 2 == 0);
        // Ten characters get a hand target. A multiple of 6 is also even and a multiple of 3, so
        // all ten are running players with Up set.
        if (i % 6 == 0) {
            GameObject& target = engine.spawn("target");
            target.transform.localPosition = def.position + Vec3{0.4f, 1.6f, 0.3f};
            auto& ik = c.animator->constraint(Bone::HandL);
            ik.target = &target;
        }
    }
    for (int i = 0; i < 30; ++i) {
        GameObject& b = engine.spawn("ball");
        b.transform.localPosition = {static_cast<float>(i % 6), 1.0f + static_cast<float>(i / 6), 5.0f};
        b.add<Collider>(Collider::sphere(0.11f));
        b.add<Rigidbody>();
    }
    // The first tick runs untimed, so that one-time start-up work stays out of the figure.
    engine.tick({});
    for (auto _ : state) engine.tick({});
}
BENCHMARK(BM_CharactersAndBodiesTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace md

int main(int argc, char** argv) { return md::bench::runWithGoals(argc, argv, {{"BM_CharactersAndBodiesTick", 500.0}}); }
