#pragma once
// An engine with in-memory services and a scene table of the test's own, for engine-level tests.
#include <memory>

#include "platform/prefs/MemoryPrefStore.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/services/Log.h"
#include "platform/services/SocialClient.h"

namespace md::test {

struct TestEngine {
    Log log;
    MemoryPrefStore prefs;
    MemoryAnalytics analytics;
    LocalSocialClient social;
    AppServices app;
    Engine engine;

    explicit TestEngine(SceneTable scenes = {})
        : log(silenced()), engine(Services{prefs, analytics, social, app, log}, std::move(scenes)) {}

    /// Runs `n` ticks with no input.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) engine.tick({});
    }
    /// Runs ticks until `seconds` of real time have passed in all.
    void advance(double seconds) {
        const int n = static_cast<int>(seconds * 60.0 + 0.5);
        ticks(n);
    }

private:
    static Log silenced() {
        Log l;
        l.setSilenced(true);
        return l;
    }
};

/// A behaviour whose hooks are lambdas, for tests that only need a hook or two.
class Probe : public Cloneable<Probe, Behaviour> {
public:
    std::function<void(Probe&)> onAwake, onStart, onUpdate;
    std::function<void(Probe&, const TriggerContact&)> onTrigger;
    void awake() override {
        if (onAwake) onAwake(*this);
    }
    void start() override {
        if (onStart) onStart(*this);
    }
    void update() override {
        if (onUpdate) onUpdate(*this);
    }
    void onTriggerEnter(const TriggerContact& c) override {
        if (onTrigger) onTrigger(*this, c);
    }
};

} // namespace md::test
