#pragma once
// One headless run of the crowd-wave level through the real session: the built scene, the store preset
// (tutorial played, league), and an input plan played as real pointer input. Records in game time from the
// scene start: the progression events, every change of a group's "Up", of slow motion and of the hint,
// the hand-over (with the time scale then) and the next scene's load. Scene objects are read only until
// that load.
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "scenes/Scenes.h"
#include "support/LevelRecorder.h"
#include "touchline/waveController.h"

namespace md::test {

struct WaveStart {
    bool tutorialDone = false; ///< "wave" = 1 before the start
    int league = 0;
};

class CrowdWaveRun {
public:
    explicit CrowdWaveRun(const std::vector<ScriptStep>& plan = {}, WaveStart s = {})
        : session(options(s), gameScenes()), record(session, "CrowdWave") {
        for (const ScriptStep& step : plan) session.script().add(step);
        // What the store held when the wave's scene was left.
        record.onLeave = [this] {
            moneyAtLeave = prefs().getInt("Money");
            upcountAtLeave = prefs().getInt("Upcount");
        };
        session.start();
        controller = engine().find("waveController")->get<waveController>();
        groups = {&controller->group1, &controller->group2, &controller->group3, &controller->group4, &controller->group5};
        hint = engine().find("tutoOB");
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// Game time since the scene start (the progression start event).
    double now() const { return record.now(); }
    bool left() const { return record.left(); }

    /// One tick, noting changes while the wave's scene is loaded.
    void tick() {
        session.tick();
        if (left()) return;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const bool up = allUp(*groups[g]);
            if (up != wasUp[g]) changes.push_back({"group" + std::to_string(g + 1) + (up ? " up" : " down"), now()});
            wasUp[g] = up;
        }
        const bool slow = engine().timeScale() < 1.0f;
        if (slow != wasSlow) changes.push_back({slow ? "slow" : "normal", now()});
        wasSlow = slow;
        const bool shown = hint->activeSelf();
        if (shown != hintShown) changes.push_back({shown ? "hint shown" : "hint hidden", now()});
        hintShown = shown;
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    void runToResult() {
        while (!record.result && session.realTime() < 30.0) tick();
    }
    void runToNextScene() {
        while (!left() && session.realTime() < 30.0) tick();
    }
    /// Game times of the recorded changes called `what`, in order.
    std::vector<double> times(const std::string& what) const {
        std::vector<double> out;
        for (const Stamp& c : changes)
            if (c.what == what) out.push_back(c.at);
        return out;
    }

    Session session;
    LevelRecorder record;
    waveController* controller = nullptr;
    std::vector<const std::vector<Animator*>*> groups;
    GameObject* hint = nullptr;
    std::vector<Stamp> changes;
    int moneyAtLeave = 0;
    int upcountAtLeave = 0;

private:
    static bool allUp(const std::vector<Animator*>& group) {
        for (const Animator* a : group)
            if (!a->getBool("Up")) return false;
        return !group.empty();
    }
    static SessionOptions options(WaveStart s) {
        SessionOptions o;
        o.level = 3;
        o.quietLog = true;
        if (s.tutorialDone) o.sets.push_back({"wave", "1"});
        if (s.league != 0) o.sets.push_back({"league", std::to_string(s.league)});
        return o;
    }
    bool wasUp[5] = {};
    bool wasSlow = false;
    bool hintShown = false;
};

} // namespace md::test
