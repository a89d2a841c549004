#pragma once
// One headless run of the choose-the-player level through the real session: the built scene, the store
// preset for the tutorial, and an input plan played as real pointer input through the camera. Notes, in
// game time, the choice (the tick a marker shows), the run (the standing figures go), the slide, the hit
// or the jump, the progression events and the hand-over; and what the player saw along the way.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "passing/SwitchController.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/FreeKickRun.h"
#include "scenes/Scenes.h"

namespace md::test {

class ChooseThePlayerRun {
public:
    explicit ChooseThePlayerRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : session(options(tutorialDone), gameScenes()) {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.start();
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            result = won;
            resultAt = engine().time();
            scaleAtResult = engine().timeScale();
            runnerAtResult = runner() ? std::optional<Vec3>(runner()->transform.position()) : std::nullopt;
            if (previousResult) previousResult(won);
        };
        auto previousEvent = session.analytics().onEvent;
        session.analytics().onEvent = [this, previousEvent](Progression status, const std::string& name) {
            if (name == "ChooseThePlayer") progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, name);
        };
        fakeleft = e.find("fakeleft");
        fakeright = e.find("fakeright");
        leftplayer = e.find("leftplayer");
        rightplayer = e.find("rightplayer");
        seleceterleft = e.find("seleceterleft");
        seleceterright = e.find("seleceterright");
        enemyy = e.find("enemyy");
        emp = e.find("emp");
        tutoobject = e.find("tutoobject");
        controller = e.find("SwitchController")->get<SwitchController>();
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }

    /// One tick, noting the moments of the level as they happen.
    void tick() {
        session.tick();
        const double now = engine().time();
        leftMarkerSeen = leftMarkerSeen || seleceterleft->activeSelf();
        rightMarkerSeen = rightMarkerSeen || seleceterright->activeSelf();
        if (!choiceAt && (seleceterleft->activeSelf() || seleceterright->activeSelf())) {
            choiceAt = now;
            keyAtChoice = prefs().getInt("switch");
            hintAtChoice = tutoobject->activeSelf();
        }
        if (!runAt && !fakeleft->activeSelf() && !fakeright->activeSelf()) runAt = now;
        if (!slideAt && enemyy->get<Animator>()->getBool("Slide")) slideAt = now;
        if (!hitAt && leftplayer->get<Animator>()->getBool("Hit")) hitAt = now;
        const bool jumping = rightplayer->get<Animator>()->getBool("Jump");
        if (!jumpAt && jumping) jumpAt = now;
        if (jumpAt && !jumpEndAt && !jumping) jumpEndAt = now;
        if (!defenderArrivedAt && glm::distance(enemyy->transform.position(), engine().find("enemypos")->transform.position()) < 1e-4f)
            defenderArrivedAt = now;
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    /// Runs until the result is handed over (or `limit` real seconds).
    void runToResult(double limit = 20.0) {
        while (!result && session.realTime() < limit) tick();
    }
    /// The runner who is out on the pitch (null before the run).
    GameObject* runner() const {
        if (leftplayer->activeSelf()) return leftplayer;
        if (rightplayer->activeSelf()) return rightplayer;
        return nullptr;
    }

    Session session;
    GameObject* fakeleft = nullptr;
    GameObject* fakeright = nullptr;
    GameObject* leftplayer = nullptr;
    GameObject* rightplayer = nullptr;
    GameObject* seleceterleft = nullptr;
    GameObject* seleceterright = nullptr;
    GameObject* enemyy = nullptr;
    GameObject* emp = nullptr;
    GameObject* tutoobject = nullptr;
    SwitchController* controller = nullptr;

    std::vector<Stamp> progressions;
    std::optional<double> choiceAt, runAt, slideAt, hitAt, jumpAt, jumpEndAt, defenderArrivedAt;
    std::optional<int> keyAtChoice;
    bool hintAtChoice = false;
    bool leftMarkerSeen = false;
    bool rightMarkerSeen = false;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;
    std::optional<Vec3> runnerAtResult;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 10;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"switch", "1"});
        return o;
    }
};

} // namespace md::test
