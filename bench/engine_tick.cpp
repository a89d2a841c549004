// One engine tick with 1,000 objects, 200 running routines, 200 tweens and 100 repeating calls.
// Goal: under 0.2 ms per tick.
#include <benchmark/benchmark.h>

#include "support/BenchEngine.h"
#include "support/Goal.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"

namespace md {
namespace {

// Load for the tick: update() counts on each of them, and the two flags add a routine or a
// repeating call. start() reads the flags once, so they must be set before it runs.
class Busy : public Cloneable<Busy, Behaviour> {
public:
    int counter = 0;
    bool routines = false, repeats = false;
    void start() override {
        if (routines) startRoutine(loop());
        if (repeats) invokeRepeating("Tick", 0.0f, 0.05f, [this] { ++counter; });
    }
    void update() override { ++counter; }
    // Never finishes, so its routine still counts as running when the benchmark ends.
    Routine loop() {
        for (;;) {
            co_await wait(0.1f);
            ++counter;
        }
    }
};

void BM_EngineTick(benchmark::State& state) {
    bench::BenchEngine rig;
    Engine& engine = rig.engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject& g = engine.spawn("object");
        g.transform.localPosition = {static_cast<float>(i % 30), 0.0f, static_cast<float>(i / 30)};
        // Objects 0 to 199 get a routine, 200 to 299 a repeating call; the other 700 carry no
        // behaviour.
        if (i < 300) {
            auto& b = g.add<Busy>();
            b.routines = i < 200;
            b.repeats = i >= 200;
        }
    }
    engine.tick({});
    auto objects = engine.objects();
    auto refillTweens = [&] {
        // With k tweens alive the next goes to object 3k: 0, 3 and so on to 597, so no object gets
        // two. The huge duration keeps them from ending during the run.
        while (engine.tweens().count() < 200) {
            GameObject& g = *objects[engine.tweens().count() * 3 % objects.size()];
            engine.tweens().moveY(g, g.transform.position().y + 1.0f, 1.0e7f);
        }
    };
    refillTweens();
    for (auto _ : state) engine.tick({});
    state.counters["routines"] = static_cast<double>(engine.routines().count());
    state.counters["tweens"] = static_cast<double>(engine.tweens().count());
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace md

int main(int argc, char** argv) { return md::bench::runWithGoals(argc, argv, {{"BM_EngineTick", 200.0}}); }
