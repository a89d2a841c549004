#pragma once
// One headless run of the free-kick level through the real session: the built scene, the store preset
// for the tutorial, and an input plan played as real pointer input through the camera. Records every
// trigger contact of the ball, the progression events and the hand-over, each with its game time.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/Scenes.h"
#include "setpiece/FreekickController.h"
#include "support/TestEngine.h"

namespace md::test {

struct Stamp {
    std::string what;
    double at = 0.0; ///< game time
};

class FreeKickRun {
public:
    explicit FreeKickRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : session(options(tutorialDone), gameScenes()) {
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
            if (name == "FreeKick") progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, name);
        };
        ball = e.find("ball");
        ball->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
            contacts.push_back({c.tag, engine().time()});
        };
        controller = e.find("FreekickController")->get<FreekickController>();
        keeper = e.find("goalkeeperOB")->get<Animator>();
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    void runUntil(double realSeconds) { session.runUntil(realSeconds); }
    /// Runs until the result is handed over (or 20 real seconds).
    void runToResult() {
        while (!result && session.realTime() < 20.0) session.tick();
    }
    /// The first contact with one of the shot's tags.
    std::optional<Stamp> firstShotContact() const {
        for (const Stamp& c : contacts)
            if (c.what == "Net" || c.what == "Block" || c.what == "Out") return c;
        return std::nullopt;
    }

    Session session;
    GameObject* ball = nullptr;
    FreekickController* controller = nullptr;
    Animator* keeper = nullptr;
    std::vector<Stamp> contacts;
    std::vector<Stamp> progressions;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 4;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"Freekickk", "1"});
        return o;
    }
};

} // namespace md::test
