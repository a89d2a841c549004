#pragma once
// One headless run of the passing level through the real session: the built scene, the store preset for
// the tutorial and the celebration, and an input plan played as real pointer input through the camera.
// Records, in game seconds, the stop (slow motion begins), the pass (`win` set), the progression events
// and the hand-over with the time scale it found.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "passing/PassingController.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/Scenes.h"

namespace md::test {

struct PassingStart {
    bool tutorialDone = false; ///< "Passing" = 1 before the start
    int selectedAnim = 0;      ///< "SelectedAnim" before the start
};

struct Stamp {
    std::string what;
    double at = 0.0; ///< game time
};

class PassingRun {
public:
    explicit PassingRun(const std::vector<ScriptStep>& plan = {}, PassingStart start = {})
        : session(options(start), gameScenes()) {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.start();
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            result = won;
            resultAt = engine().time();
            scaleAtResult = engine().timeScale();
            if (previousResult) previousResult(won);
        };
        auto previousEvent = session.analytics().onEvent;
        session.analytics().onEvent = [this, previousEvent](Progression status, const std::string& name) {
            if (name == "Passing") progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, name);
        };
        controller = e.find("PassingController")->get<PassingController>();
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// One tick, noting the stop and the pass when they happen.
    void tick() {
        session.tick();
        if (!stopAt && engine().timeScale() == PassingController::kSlowTimeScale) {
            stopAt = engine().time();
            stopAtReal = session.realTime();
        }
        if (!passAt && controller->win) passAt = engine().time();
    }
    void runUntil(double realSeconds) {
        while (session.realTime() < realSeconds - 1e-9) tick();
    }
    /// Runs until the result is handed over (or 30 real seconds).
    void runToResult() {
        while (!result && session.realTime() < 30.0) tick();
    }
    /// Runs on until the result screen has paid the reward.
    void runPastCountUp() { runUntil(session.realTime() + 3.0); }
    GameObject& find(const std::string& name) { return *engine().find(name); }

    Session session;
    PassingController* controller = nullptr;
    std::optional<double> stopAt, passAt; ///< game time
    double stopAtReal = 0.0;
    std::vector<Stamp> progressions;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(PassingStart start) {
        SessionOptions o;
        o.level = 5;
        o.quietLog = true;
        if (start.tutorialDone) o.sets.push_back({"Passing", "1"});
        if (start.selectedAnim != 0) o.sets.push_back({"SelectedAnim", std::to_string(start.selectedAnim)});
        return o;
    }
};

} // namespace md::test
