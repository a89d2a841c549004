#pragma once
// One headless run of the defensive-wall level through the real session (see LevelRun): the store preset
// for the tutorial, a seed for the kick side; the ball's contacts recorded. Notes the kick (the tick the
// SHOOT button went) and the moment the ball is stopped (the goal's animation switches on), all in game
// time since the session's start.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "setpiece/wallController.h"
#include "support/LevelRun.h"

namespace md::test {

struct WallStart {
    bool tutorialDone = false; ///< "Wall" = 1 before the start
    unsigned seed = 20261223u;
    int selectedAnim = 0; ///< "SelectedAnim" before the start
};

class DefensiveWallRun : public LevelRun {
public:
    explicit DefensiveWallRun(const std::vector<ScriptStep>& plan = {}, WallStart s = {})
        : LevelRun(options(plan, s)) {
        Engine& e = engine();
        ball = e.find("ballreff");
        controller = e.find("wallController")->get<wallController>();
        goalAnimation = e.find("goal")->get<Animator>();
        button = e.find("btnn");
    }

    /// Runs until this many game seconds after the kick.
    void runUntilAfterKick(double seconds) { runUntilAfter(kickAt, seconds); }
    /// Game time of the first "wall" contact.
    std::optional<double> wallContact() const {
        const std::optional<Stamp> c = firstContact({"wall"});
        return c ? std::optional<double>(c->at) : std::nullopt;
    }

    GameObject* ball = nullptr;
    GameObject* button = nullptr;
    wallController* controller = nullptr;
    Animator* goalAnimation = nullptr;
    std::optional<double> kickAt;
    std::optional<double> stoppedAt;

protected:
    void observe() override {
        if (!kickAt && !button->activeSelf()) kickAt = now();
        if (!stoppedAt && goalAnimation->enabled) stoppedAt = now();
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, WallStart s) {
        LevelRunOptions o;
        o.level = 7;
        o.sceneName = "DefensiveWall";
        o.seed = s.seed;
        o.plan = plan;
        o.contactsOf = "ballreff";
        o.clock = LevelClock::Session;
        if (s.tutorialDone) o.sets.push_back({"Wall", "1"});
        o.sets.push_back({"SelectedAnim", std::to_string(s.selectedAnim)});
        return o;
    }
};

} // namespace md::test
