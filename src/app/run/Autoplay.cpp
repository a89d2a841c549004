#include "app/run/Autoplay.h"

#include <cstdio>

#include "career/AutoplayPlan.h"
#include "scenes/LevelPlans.h"
#include "scenes/Scenes.h"
#include "career/LevelSequence.h"
#include "career/PrefKeys.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"

namespace md {

namespace {

constexpr double kMenuPlanSeconds = 30.0;  // a menu plan that has not entered a level by then is overruled
constexpr double kRewardSeconds = 8.0;     // longest wait for the next control after a win
constexpr double kAfterLossSeconds = 1.0;  // the fail panel is shown this long before moving on
constexpr double kLeaveSeconds = 3.0;      // a pressed next control that loads nothing is overruled

AutoplayPlan* findPlan(Engine& engine) {
    for (GameObject* g : engine.objects())
        if (!g->destroyed())
            if (auto* p = g->get<AutoplayPlan>()) return p;
    return nullptr;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

} // namespace

Autoplay::Autoplay(Session& s) : session(s) {
    Engine& engine = session.engine();
    for (const auto& [index, entry] : engine.scenes().all())
        if (index >= kFirstLevel && index <= kLastLevel) ++builtLevels;
    auto sceneHook = engine.onSceneLoaded;
    engine.onSceneLoaded = [this, sceneHook](int index, const std::string& name) {
        if (sceneHook) sceneHook(index, name);
        sceneLoaded(index);
    };
    auto resultHook = engine.onResult;
    engine.onResult = [this, resultHook](bool result) {
        if (resultHook) resultHook(result);
        resultHandedOver(result);
    };
    // The runners make the bot after the start scene is loaded.
    if (engine.sceneIndex() >= 0) sceneLoaded(engine.sceneIndex());
}

void Autoplay::print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    printed.push_back(line);
}

void Autoplay::finish() {
    if (finished) return;
    print("autoplay: " + std::to_string(wins) + " of " + std::to_string(builtLevels) + " levels won");
    if (wins != builtLevels) status = 1;
    finished = true;
}

void Autoplay::sceneLoaded(int index) {
    // What is left of the last scene's plan would land in the new scene.
    plan = ScriptPlayer{};
    if (session.pointer().down()) session.pointer().up();
    phaseSince = now();
    if (index == kMenuIndex) {
        if (builtLevels > 0 && static_cast<int>(played.size()) >= builtLevels) return finish();
        phase = Phase::Menu;
        menuPlanChecked = menuPlanned = false;
        level = -1;
        return;
    }
    if (played.count(index) != 0) return finish(); // the loop came round: every built level was played
    played.insert(index);
    level = index;
    levelSince = now();
    phase = Phase::Starting;
}

void Autoplay::resultHandedOver(bool result) {
    if (phase != Phase::Playing && phase != Phase::Starting) return;
    won = result;
    print("autoplay: level " + std::to_string(level) + " " + session.engine().sceneName() + " " +
          (won ? "won" : "lost") + " after " + seconds(now() - levelSince) + " s");
    if (won) ++wins;
    else status = 1;
    phase = Phase::Rewarding;
    phaseSince = now();
}

void Autoplay::startPlan() {
    Engine& engine = session.engine();
    AutoplayPlan* p = findPlan(engine);
    // A level's winning plan comes from the plan registry, unless its scene carries a plan of its own.
    // Registered plans belong to the game's own scenes: a scene table of another kind (tests) has none.
    const int index = engine.sceneIndex();
    const bool ownScene = index >= 0 && index < static_cast<int>(std::size(kSceneNames)) &&
                          engine.sceneName() == kSceneNames[index].name;
    const LevelPlans* registered = ownScene ? levelPlans(index) : nullptr;
    if (!p && !registered) {
        print("autoplay: level " + std::to_string(level) + " " + engine.sceneName() + " has no plan; skipped");
        status = 1;
        return leaveLevel();
    }
    std::vector<std::string> errors;
    const std::vector<ScriptStep> steps =
        p ? parseScript(p->make ? p->make(engine) : p->script, &errors) : registered->win;
    for (const std::string& e : errors) session.log().info("autoplay plan of " + engine.sceneName() + ": " + e);
    for (ScriptStep step : steps) {
        step.at += phaseSince;
        plan.add(std::move(step));
    }
    if (!p) {
        resultWithin = AutoplayPlan{}.resultWithinSeconds;
        phase = Phase::Playing;
        return;
    }
    resultWithin = p->resultWithinSeconds;
    phase = Phase::Playing;
}

void Autoplay::leaveLevel() {
    Engine& engine = session.engine();
    const int next = nextBuiltLevel(engine.scenes(), level);
    if (next < 0) return finish();
    engine.loadScene(next);
    phase = Phase::Leaving;
    phaseSince = now();
}

void Autoplay::beforeTick() {
    if (finished) return;
    Engine& engine = session.engine();
    if (builtLevels == 0) {
        print("autoplay: no levels are built");
        status = 1;
        finished = true;
        return;
    }
    const double since = now() - phaseSince;
    switch (phase) {
    case Phase::Menu:
        // The menu's own plan reaches the play button; without one (or if it stalls) the bot enters the
        // level the play button would.
        if (since < kTickSeconds * 1.5) break; // the menu's start has not run yet
        if (!menuPlanChecked) {
            menuPlanChecked = true;
            if (AutoplayPlan* p = findPlan(engine)) {
                for (ScriptStep step : parseScript(p->make ? p->make(engine) : p->script)) {
                    step.at += phaseSince;
                    plan.add(std::move(step));
                }
                menuPlanned = true;
            }
        }
        if (menuPlanned && since < kMenuPlanSeconds) break;
        {
            const LevelChoice choice = levelToEnter(engine.scenes(), engine.prefs().getInt(keys::Level));
            if (choice.buildIndex < 0) return finish();
            if (choice.storeLevel) engine.prefs().setInt(keys::Level, choice.buildIndex);
            engine.loadScene(choice.buildIndex);
            phase = Phase::Leaving;
            phaseSince = now();
        }
        break;
    case Phase::Starting:
        // The scene's start has run (its first tick): its plan may read what the start chose.
        if (since >= kTickSeconds * 1.5) startPlan();
        break;
    case Phase::Playing:
        if (now() - levelSince > resultWithin) {
            print("autoplay: level " + std::to_string(level) + " " + engine.sceneName() + " gave no result in " +
                  seconds(resultWithin) + " s");
            status = 1;
            leaveLevel();
        }
        break;
    case Phase::Rewarding:
        if (won) {
            GameObject* next = engine.find("nextGO");
            if (next && next->activeInHierarchy()) {
                plan.add(ScriptStep{now(), "press-button", {"nextGO"}});
                phase = Phase::Leaving;
                phaseSince = now();
            } else if (since > kRewardSeconds) {
                leaveLevel();
            }
        } else if (since > kAfterLossSeconds) {
            leaveLevel();
        }
        break;
    case Phase::Leaving:
        if (since > kLeaveSeconds) {
            if (level < 0) {
                phase = Phase::Menu; // the way in loaded nothing: enter directly
                menuPlanned = false;
                phaseSince = now();
            } else {
                leaveLevel();
            }
        }
        break;
    }
    plan.feed(now() + kTickSeconds, engine, session.pointer());
}

} // namespace md
