#pragma once
// One headless run of the goalkeeper-block level through the real session (see LevelRun): the store preset
// for a shot side and tutorial state, a seed for the shot kind. Times are game time since the scene start,
// which has run when the constructor returns.
#include <string>
#include <vector>

#include "setpiece/GameController.h"
#include "support/LevelRun.h"

namespace md::test {

/// Seeds whose first draw gives each shot kind (the run checks that they still do).
inline constexpr unsigned kFootShotSeed = 1;
inline constexpr unsigned kHandShotSeed = 3;

struct GoalkeeperShot {
    int ver;           ///< "ver" before the start
    bool tutorialDone; ///< "block" = 1 before the start
    unsigned seed;
};

class GoalkeeperRun : public LevelRun {
public:
    explicit GoalkeeperRun(GoalkeeperShot shot, const std::vector<ScriptStep>& plan = {})
        : LevelRun(options(shot, plan)) {
        tick(); // the scene start: the shot is drawn and "ver" stored when this returns
        gc = engine().find("GameController")->get<GameController>();
    }

    /// "start", "complete", "fail" of the level's progression events, in order.
    std::vector<std::string> progressionNames() const {
        std::vector<std::string> out;
        for (const Stamp& p : progressions) out.push_back(p.what);
        return out;
    }

    GameController* gc = nullptr;

private:
    static LevelRunOptions options(GoalkeeperShot shot, const std::vector<ScriptStep>& plan) {
        LevelRunOptions o;
        o.level = 1;
        o.sceneName = "GoalkeeperBlock";
        o.sets = {{"ver", std::to_string(shot.ver)}};
        o.seed = shot.seed;
        o.plan = plan;
        if (shot.tutorialDone) o.sets.push_back({"block", "1"});
        return o;
    }
};

} // namespace md::test
