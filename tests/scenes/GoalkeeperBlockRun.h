#pragma once
// One headless run of the goalkeeper-block level through the real session: the built scene, the store
// preset for a shot side and tutorial state, a seed for the shot kind, and an input plan played as real
// pointer input through the camera. Records the hand-over's game time and time scale.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "scenes/Scenes.h"
#include "setpiece/GameController.h"

namespace md::test {

/// Seeds whose first draw gives each shot kind (the run checks that they still do).
inline constexpr unsigned kFootShotSeed = 1;
inline constexpr unsigned kHandShotSeed = 3;

struct GoalkeeperShot {
    int ver;           ///< "ver" before the start
    bool tutorialDone; ///< "block" = 1 before the start
    unsigned seed;
};

class GoalkeeperRun {
public:
    explicit GoalkeeperRun(GoalkeeperShot shot, const std::vector<ScriptStep>& plan = {})
        : session(options(shot), gameScenes()) {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.start();
        Engine& e = session.engine();
        auto previous = e.onResult;
        e.onResult = [this, previous](bool won) {
            result = won;
            resultAt = session.engine().time() - startedAt;
            scaleAtResult = session.engine().timeScale();
            if (previous) previous(won);
        };
        session.tick(); // the scene start
        startedAt = e.time();
        gc = e.find("GameController")->get<GameController>();
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// Game seconds since the scene start.
    double sinceStart() { return engine().time() - startedAt; }
    void runUntilReal(double seconds) { session.runUntil(seconds); }
    void runUntilGame(double seconds) {
        while (sinceStart() < seconds - 1e-9) session.tick();
    }
    /// Runs until the result is handed over (or 30 real seconds).
    void runToResult() {
        while (!result && session.realTime() < 30.0) session.tick();
    }
    /// "start", "complete", "fail" of every progression event with this level's name, in order.
    std::vector<std::string> progressions() const {
        std::vector<std::string> out;
        for (const std::string& line : session.eventLines()) {
            if (line.find("\"type\":\"progression\"") == std::string::npos) continue;
            if (line.find("\"name\":\"GoalkeeperBlock\"") == std::string::npos) continue;
            for (const char* status : {"start", "complete", "fail"})
                if (line.find(std::string("\"status\":\"") + status + "\"") != std::string::npos) out.push_back(status);
        }
        return out;
    }

    Session session;
    GameController* gc = nullptr;
    double startedAt = 0.0;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

private:
    static SessionOptions options(GoalkeeperShot shot) {
        SessionOptions o;
        o.level = 1;
        o.seed = shot.seed;
        o.quietLog = true;
        o.sets = {{"ver", std::to_string(shot.ver)}};
        if (shot.tutorialDone) o.sets.push_back({"block", "1"});
        return o;
    }
};

} // namespace md::test
