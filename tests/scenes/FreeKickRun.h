#pragma once
// One headless run of the free-kick level through the real session (see LevelRun), the store preset for
// the tutorial; the ball's trigger contacts recorded, all in game time since the session's start.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "setpiece/FreekickController.h"
#include "support/LevelRun.h"

namespace md::test {

class FreeKickRun : public LevelRun {
public:
    explicit FreeKickRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false, int selectedAnim = 0)
        : LevelRun(options(plan, tutorialDone, selectedAnim)) {
        ball = engine().find("ball");
        controller = engine().find("FreekickController")->get<FreekickController>();
        keeper = engine().find("goalkeeperOB")->get<Animator>();
    }

    /// The first contact with one of the shot's tags.
    std::optional<Stamp> firstShotContact() const { return firstContact({"Net", "Block", "Out"}); }

    GameObject* ball = nullptr;
    FreekickController* controller = nullptr;
    Animator* keeper = nullptr;

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, bool tutorialDone, int selectedAnim) {
        LevelRunOptions o;
        o.level = 4;
        o.sceneName = "FreeKick";
        o.plan = plan;
        o.contactsOf = "ball";
        o.clock = LevelClock::Session;
        if (tutorialDone) o.sets.push_back({"Freekickk", "1"});
        o.sets.push_back({"SelectedAnim", std::to_string(selectedAnim)});
        return o;
    }
};

} // namespace md::test
