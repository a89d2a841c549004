#pragma once
// One headless run of the referee-dialog level through the real session: the built scene, the store
// preset for the tutorial, and an input plan played as real pointer input on the answer buttons. Notes,
// in game time from the level's start, the moments a player sees: the run starting, the foul, the
// whistle, the question, the answer and the panel going; `level` holds the progression events and the
// hand-over.
#include <optional>
#include <string>
#include <vector>

#include "app/run/Session.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"
#include "scenes/RefereeDialogScene.h"
#include "scenes/Scenes.h"
#include "support/LevelRun.h"
#include "touchline/dialogController.h"

namespace md::test {

class RefereeDialogRun {
public:
    explicit RefereeDialogRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : session(options(tutorialDone), gameScenes()), level(session, "RefereeDialog") {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.engine().onSound = [this](const std::string& sound) { sounds.push_back({sound, level.now()}); };
        session.start();
        controller = engine().find("dialogController")->get<dialogController>();
        cnvs = engine().find("cnvs");
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    GameObject& object(const std::string& name) { return *engine().find(name); }
    /// One tick, noting the moments of the opening and the answer when they happen.
    void tick() {
        session.tick();
        if (level.left()) return; // the level's objects are gone
        const double now = level.now();
        if (!runStartAt && controller->friendOB->transform.position() != refereedialog::kRunStart) runStartAt = now;
        if (!hitAt && controller->friend_->getBool("Hit")) hitAt = now;
        if (!slideAt && controller->enemy->getBool("Slide")) slideAt = now;
        if (!questionAt && cnvs->activeSelf()) questionAt = now;
        if (!answerAt && controller->answered()) answerAt = now;
        if (answerAt && !panelGoneAt && !cnvs->activeSelf()) panelGoneAt = now;
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    void runToResult() {
        while (!level.result && session.realTime() < 20.0) tick();
    }
    Session session;
    LevelRecorder level;
    std::vector<Stamp> sounds;
    dialogController* controller = nullptr;
    GameObject* cnvs = nullptr;
    std::optional<double> runStartAt, hitAt, slideAt, questionAt, answerAt, panelGoneAt;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 11;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"dialog", "1"});
        return o;
    }
};

} // namespace md::test
