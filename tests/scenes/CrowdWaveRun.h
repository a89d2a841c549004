#pragma once
// One headless run of the crowd-wave level through the real session (see LevelRun): the store preset
// (tutorial played, league). Records in game time from the scene start every change of a group's "Up",
// of slow motion and of the hint, and what the store held when the next scene loaded. Scene objects are
// read only until that load.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/LevelRun.h"
#include "touchline/waveController.h"

namespace md::test {

struct WaveStart {
    bool tutorialDone = false; ///< "wave" = 1 before the start
    int league = 0;
};

class CrowdWaveRun : public LevelRun {
public:
    explicit CrowdWaveRun(const std::vector<ScriptStep>& plan = {}, WaveStart s = {})
        : LevelRun(options(plan, s)) {
        controller = engine().find("waveController")->get<waveController>();
        waveController& c = *controller;
        groups = {&c.group1, &c.group2, &c.group3, &c.group4, &c.group5};
        hint = engine().find("tutoOB");
        onLeave = [this] {
            moneyAtLeave = prefs().getInt("Money");
            upcountAtLeave = prefs().getInt("Upcount");
        };
    }

    /// Game times of the recorded changes called `what`, in order.
    std::vector<double> times(const std::string& what) const {
        std::vector<double> out;
        for (const Stamp& c : changes)
            if (c.what == what) out.push_back(c.at);
        return out;
    }

    waveController* controller = nullptr;
    std::vector<const std::vector<Animator*>*> groups;
    GameObject* hint = nullptr;
    std::vector<Stamp> changes;
    int moneyAtLeave = 0;
    int upcountAtLeave = 0;

protected:
    /// Notes changes while the wave's scene is loaded.
    void observe() override {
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

private:
    static bool allUp(const std::vector<Animator*>& group) {
        for (const Animator* a : group)
            if (!a->getBool("Up")) return false;
        return !group.empty();
    }
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, WaveStart s) {
        LevelRunOptions o;
        o.level = 3;
        o.sceneName = "CrowdWave";
        o.plan = plan;
        if (s.tutorialDone) o.sets.push_back({"wave", "1"});
        if (s.league != 0) o.sets.push_back({"league", std::to_string(s.league)});
        return o;
    }
    bool wasUp[5] = {};
    bool wasSlow = false;
    bool hintShown = false;
};

} // namespace md::test
