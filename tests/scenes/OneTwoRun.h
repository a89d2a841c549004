#pragma once
// One headless run of the one-two level through the real session (see LevelRun): the store preset for the
// tutorial and the celebration. Watches, tick by tick, the players' animation bools (when each first turns
// true, how often it turns on), the run's step and the time scale's changes, stamped with real and game
// time.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "passing/passing2Controller.h"
#include "platform/anim/Animator.h"
#include "support/LevelRun.h"

namespace md::test {

/// When something happened: real seconds from the scene's load, and game seconds since the level's start
/// (the run's clock).
struct OneTwoStamp {
    double real = 0.0;
    double game = 0.0;
};

struct OneTwoStart {
    bool tutorialDone = false; ///< "pass2" = 1 before the start
    int selectedAnim = 0;      ///< "SelectedAnim" before the start
};

class OneTwoRun : public LevelRun {
public:
    static constexpr int kBuildIndex = 8;

    explicit OneTwoRun(const std::vector<ScriptStep>& plan = {}, OneTwoStart s = {})
        : LevelRun(options(plan, s)) {
        Engine& e = engine();
        controller = e.find("passing2Controller")->get<passing2Controller>();
        for (const char* name : {"friend1", "friend2", "enemy1", "enemy2", "goalkeeper"})
            animators[name] = e.find(name)->get<Animator>();
        emp = e.find("emp");
        lastEmpZ = emp->transform.position().z;
    }

    /// When "player.Bool" first turned true.
    std::optional<OneTwoStamp> on(const std::string& key) const {
        const auto it = turnedOn.find(key);
        if (it == turnedOn.end()) return std::nullopt;
        return it->second;
    }

    passing2Controller* controller = nullptr;
    GameObject* emp = nullptr;
    std::map<std::string, Animator*> animators;
    std::map<std::string, OneTwoStamp> turnedOn; ///< "player.Bool": the first tick it was on
    std::map<std::string, int> rises;            ///< "player.Bool": how often it turned on
    std::vector<std::pair<float, OneTwoStamp>> empSteps; ///< how far `emp` went toward the goal each tick
    std::vector<std::pair<float, OneTwoStamp>> scales;

protected:
    /// Notes bools that turned on, the run's step and time-scale changes.
    void observe() override {
        for (const auto& [name, animator] : animators)
            for (const char* b : kWatched) {
                const std::string key = name + "." + b;
                const bool value = animator->getBool(b);
                if (value && !was[key]) {
                    ++rises[key];
                    if (!turnedOn.count(key)) turnedOn[key] = stamp();
                }
                was[key] = value;
            }
        const float z = emp->transform.position().z;
        empSteps.push_back({lastEmpZ - z, stamp()});
        lastEmpZ = z;
        const float scale = engine().timeScale();
        if (scales.empty() || scales.back().first != scale) scales.push_back({scale, stamp()});
    }

private:
    static constexpr const char* kWatched[] = {"Slide", "Pass", "Pass2", "Jump", "Hit", "Breath", "Win", "SaveRight"};

    static LevelRunOptions options(const std::vector<ScriptStep>& plan, OneTwoStart s) {
        LevelRunOptions o;
        o.level = kBuildIndex;
        o.sceneName = "OneTwo";
        o.plan = plan;
        if (s.tutorialDone) o.sets.push_back({"pass2", "1"});
        if (s.selectedAnim != 0) o.sets.push_back({"SelectedAnim", std::to_string(s.selectedAnim)});
        return o;
    }
    OneTwoStamp stamp() { return {session.realTime(), now()}; }

    std::map<std::string, bool> was;
    float lastEmpZ = 0.0f;
};

} // namespace md::test
