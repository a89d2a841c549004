#pragma once
// One headless run of the choose-the-player level through the real session (see LevelRun): the store
// preset for the tutorial. Notes, in game time since the session's start (the clock of the plan's taps),
// the choice (the tick a marker shows), the run (the standing figures go), the slide, the hit or the jump,
// and what the player saw along the way.
#include <optional>
#include <vector>

#include "passing/SwitchController.h"
#include "platform/anim/Animator.h"
#include "support/LevelRun.h"

namespace md::test {

class ChooseThePlayerRun : public LevelRun {
public:
    explicit ChooseThePlayerRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : LevelRun(options(plan, tutorialDone)) {
        Engine& e = engine();
        fakeleft = e.find("fakeleft");
        fakeright = e.find("fakeright");
        leftplayer = e.find("leftplayer");
        rightplayer = e.find("rightplayer");
        seleceterleft = e.find("seleceterleft");
        seleceterright = e.find("seleceterright");
        enemyy = e.find("enemyy");
        emp = e.find("emp");
        enemypos = e.find("enemypos");
        tutoobject = e.find("tutoobject");
        controller = e.find("SwitchController")->get<SwitchController>();
        onHandOver = [this] {
            runnerAtResult = runner() ? std::optional<Vec3>(runner()->transform.position()) : std::nullopt;
        };
    }

    /// The runner who is out on the pitch (null before the run).
    GameObject* runner() const {
        if (leftplayer->activeSelf()) return leftplayer;
        if (rightplayer->activeSelf()) return rightplayer;
        return nullptr;
    }

    GameObject* fakeleft = nullptr;
    GameObject* fakeright = nullptr;
    GameObject* leftplayer = nullptr;
    GameObject* rightplayer = nullptr;
    GameObject* seleceterleft = nullptr;
    GameObject* seleceterright = nullptr;
    GameObject* enemyy = nullptr;
    GameObject* emp = nullptr;
    GameObject* enemypos = nullptr;
    GameObject* tutoobject = nullptr;
    SwitchController* controller = nullptr;

    std::optional<double> choiceAt, runAt, slideAt, hitAt, jumpAt, jumpEndAt, defenderArrivedAt;
    std::optional<int> keyAtChoice;
    bool hintAtChoice = false;
    bool leftMarkerSeen = false;
    bool rightMarkerSeen = false;
    std::optional<Vec3> runnerAtResult;
    std::optional<Vec3> runnerAtHit;

protected:
    void observe() override {
        const double at = now();
        leftMarkerSeen = leftMarkerSeen || seleceterleft->activeSelf();
        rightMarkerSeen = rightMarkerSeen || seleceterright->activeSelf();
        if (!choiceAt && (seleceterleft->activeSelf() || seleceterright->activeSelf())) {
            choiceAt = at;
            keyAtChoice = prefs().getInt("switch");
            hintAtChoice = tutoobject->activeSelf();
        }
        if (!runAt && !fakeleft->activeSelf() && !fakeright->activeSelf()) runAt = at;
        if (!slideAt && enemyy->get<Animator>()->getBool("Slide")) slideAt = at;
        if (!hitAt && leftplayer->get<Animator>()->getBool("Hit")) {
            hitAt = at;
            runnerAtHit = leftplayer->transform.position();
        }
        const bool jumping = rightplayer->get<Animator>()->getBool("Jump");
        if (!jumpAt && jumping) jumpAt = at;
        if (jumpAt && !jumpEndAt && !jumping) jumpEndAt = at;
        const float fromSpot = glm::distance(enemyy->transform.position(), enemypos->transform.position());
        if (!defenderArrivedAt && fromSpot < 1e-4f) defenderArrivedAt = at;
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, bool tutorialDone) {
        LevelRunOptions o;
        o.level = 10;
        o.sceneName = "ChooseThePlayer";
        o.plan = plan;
        o.clock = LevelClock::Session;
        if (tutorialDone) o.sets.push_back({"switch", "1"});
        return o;
    }
};

} // namespace md::test
