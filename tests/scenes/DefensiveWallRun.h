#pragma once
// One headless run of the defensive-wall level through the real session: the built scene, the store
// preset for the tutorial, a seed for the kick side, and an input plan played as real pointer input.
// Records the kick (the tick the SHOOT button went), the ball's contacts, the progression events, the
// moment the ball is stopped (the goal's animation switches on) and the hand-over, in game time.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/FreeKickRun.h"
#include "scenes/Scenes.h"
#include "setpiece/wallController.h"
#include "support/TestEngine.h"

namespace md::test {

struct WallStart {
    bool tutorialDone = false; ///< "Wall" = 1 before the start
    unsigned seed = 20261223u;
};

class DefensiveWallRun {
public:
    explicit DefensiveWallRun(const std::vector<ScriptStep>& plan = {}, WallStart s = {})
        : session(options(s), gameScenes()) {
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
            if (name == "DefensiveWall") progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, name);
        };
        ball = e.find("ballreff");
        ball->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
            contacts.push_back({c.tag, engine().time()});
        };
        controller = e.find("wallController")->get<wallController>();
        goalAnimation = e.find("goal")->get<Animator>();
        button = e.find("btnn");
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// One tick, noting the kick and the ball's stop when they happen.
    void tick() {
        session.tick();
        if (!kickAt && !button->activeSelf()) kickAt = engine().time();
        if (!stoppedAt && goalAnimation->enabled) stoppedAt = engine().time();
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    /// Runs until this many game seconds after the kick.
    void runUntilAfterKick(double seconds) {
        while ((!kickAt || engine().time() - *kickAt < seconds - 1e-9) && session.realTime() < 30.0) tick();
    }
    void runToResult() {
        while (!result && session.realTime() < 30.0) tick();
    }
    /// Game time of the first "wall" contact.
    std::optional<double> wallContact() const {
        for (const Stamp& c : contacts)
            if (c.what == "wall") return c.at;
        return std::nullopt;
    }

    Session session;
    GameObject* ball = nullptr;
    GameObject* button = nullptr;
    wallController* controller = nullptr;
    Animator* goalAnimation = nullptr;
    std::vector<Stamp> contacts;
    std::vector<Stamp> progressions;
    std::optional<double> kickAt;
    std::optional<double> stoppedAt;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(WallStart s) {
        SessionOptions o;
        o.level = 7;
        o.quietLog = true;
        o.seed = s.seed;
        if (s.tutorialDone) o.sets.push_back({"Wall", "1"});
        return o;
    }
};

} // namespace md::test
