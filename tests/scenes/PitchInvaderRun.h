#pragma once
// One headless run of the pitch-invader level through the real session: the built scene, the store preset
// for the tutorial, and an input plan played as real pointer input. Records the steward's "Naked" contacts,
// the progression events, the invader's removal, the moment the ragdoll piece hangs on the steward and the
// hand-over, each in game time from the level's start event.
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
#include "support/TestEngine.h"
#include "touchline/nakedController.h"

namespace md::test {

class PitchInvaderRun {
public:
    explicit PitchInvaderRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : session(options(tutorialDone), gameScenes()) {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.start();
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            if (!result) {
                result = won;
                resultAt = now();
                scaleAtResult = engine().timeScale();
            }
            if (previousResult) previousResult(won);
        };
        auto previousEvent = session.analytics().onEvent;
        session.analytics().onEvent = [this, previousEvent](Progression status, const std::string& name) {
            if (status == Progression::Start) startAt = engine().time();
            if (name == "PitchInvader") progressions.push_back({progressionStatusName(status), now()});
            if (status == Progression::Fail && !stewardZAtFail) stewardZAtFail = steward->transform.position().z;
            if (previousEvent) previousEvent(status, name);
        };
        reach = e.find("friendReach");
        reach->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
            if (c.tag != "Naked") return;
            contacts.push_back(now());
            if (!stewardZAtContact) stewardZAtContact = steward->transform.position().z;
        };
        controller = e.find("nakedController")->get<nakedController>();
        naked = e.find("naked");
        steward = e.find("friend");
        gc = e.find("gc");
        ragdoll = e.find("ragdoll");
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// Game seconds since the level's start event (the scene start).
    double now() { return engine().time() - startAt; }
    /// One tick, noting the invader's removal and the ragdoll's hold.
    void tick() {
        session.tick();
        if (!removedAt && !engine().find("naked")) removedAt = now();
        if (!heldAt && ragdoll->transform.parent() == &steward->transform) heldAt = now();
    }
    /// Ticks until `seconds` after the scene start.
    void runUntil(double seconds) {
        while (now() + 1e-9 < seconds && session.realTime() < 40.0) tick();
    }
    void runToResult() {
        while (!result && session.realTime() < 30.0) tick();
    }
    /// Places the steward (and the rig that follows him) at world x.
    void placeSteward(float x) {
        for (GameObject* g : {steward, gc}) {
            Vec3 p = g->transform.position();
            p.x = x;
            g->transform.setPosition(p);
        }
    }
    Animator& invaderAnim() { return *naked->get<Animator>(); }
    Animator& stewardAnim() { return *steward->get<Animator>(); }

    Session session;
    nakedController* controller = nullptr;
    GameObject* naked = nullptr; ///< dangles once `removedAt` is set
    GameObject* steward = nullptr;
    GameObject* gc = nullptr;
    GameObject* ragdoll = nullptr;
    GameObject* reach = nullptr;
    double startAt = 0.0;
    std::vector<double> contacts;
    std::optional<float> stewardZAtContact; ///< at the first contact
    std::optional<float> stewardZAtFail;    ///< when the fail event went
    std::vector<Stamp> progressions;
    std::optional<double> removedAt;
    std::optional<double> heldAt;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 9;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"naked", "1"});
        return o;
    }
};

} // namespace md::test
