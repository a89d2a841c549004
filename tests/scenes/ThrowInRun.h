#pragma once
// One headless run of the throw-in level through the real session: the built scene, the store preset
// for the tutorial, and an input plan played as real pointer input through the camera. Records, in game
// time, when aiming opens and closes (the release), when the runners start, when the speed check sets
// the factors, every trigger contact of the flying ball, the progression events and the hand-over.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "passing/ThrowController.h"
#include "platform/anim/Animator.h"
#include "platform/path/Path.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/FreeKickRun.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

namespace md::test {

class ThrowInRun {
public:
    explicit ThrowInRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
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
            if (name == "ThrowIn") progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, name);
        };
        ball = e.find("ballref");
        ball->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
            contacts.push_back({c.tag, engine().time()});
        };
        controller = e.find("ThrowController")->get<ThrowController>();
        path = e.find("pathSpline")->get<Path>();
        receiver = e.find("friendref");
        opponent = e.find("enemyref");
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// One tick, noting the moments the level passes through.
    void tick() {
        session.tick();
        const double now = engine().time();
        if (!aimOpenAt && controller->aimingOpen()) aimOpenAt = now;
        if (aimOpenAt && !releaseAt && !controller->aimingOpen()) releaseAt = now;
        if (!runAt && receiver->get<Animator>()->getBool("Run")) runAt = now;
        if (!speedsAt && controller->receiverSpeed() != 1.0f) speedsAt = now;
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    /// Runs until this many game seconds after the release.
    void runUntilAfterRelease(double seconds) {
        while ((!releaseAt || engine().time() - *releaseAt < seconds - 1e-9) && session.realTime() < 30.0) tick();
    }
    /// Runs until the result is handed over (or 30 real seconds).
    void runToResult() {
        while (!result && session.realTime() < 30.0) tick();
    }
    /// The first contact with a runner.
    std::optional<Stamp> firstRunnerContact() const {
        for (const Stamp& c : contacts)
            if (c.what == "Friend" || c.what == "Enemy") return c;
        return std::nullopt;
    }
    Vec3 pathEnd() const { return path->points[1].position; }

    Session session;
    GameObject* ball = nullptr;
    GameObject* receiver = nullptr;
    GameObject* opponent = nullptr;
    ThrowController* controller = nullptr;
    Path* path = nullptr;
    std::vector<Stamp> contacts;
    std::vector<Stamp> progressions;
    std::optional<double> aimOpenAt, releaseAt, runAt, speedsAt;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 2;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"Throw", "1"});
        return o;
    }
};

} // namespace md::test
