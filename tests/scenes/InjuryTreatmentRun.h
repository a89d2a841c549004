#pragma once
// One headless run of the injury-treatment level through the real session: the built scene, the store
// preset for the tutorial, and an input plan played as real pointer input through the camera (or the
// pointer driven by hand at the screen spots of named objects). The recorder notes the progression events
// and the hand-over; the run adds when the tutorial key was stored.
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "scenes/Scenes.h"
#include "support/LevelRecorder.h"
#include "touchline/tendingController.h"

namespace md::test {

class InjuryTreatmentRun {
public:
    explicit InjuryTreatmentRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : session(options(tutorialDone), gameScenes()), rec(session, "InjuryTreatment") {
        for (const ScriptStep& step : plan) session.script().add(step);
        session.start();
        controller = session.engine().find("tendingController")->get<tendingController>();
        mesh = controller->skmsh;
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    GameObject& object(const std::string& name) { return *engine().find(name); }

    /// One tick, noting when the tutorial key is first stored.
    void tick() {
        session.tick();
        if (!keyStoredAt && prefs().getInt("tending") == 1) keyStoredAt = rec.now();
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    void runToResult(double limit = 30.0) {
        while (!rec.result && session.realTime() < limit) tick();
    }

    /// Where a named object is on the screen now.
    Vec2 spot(const std::string& name) { return *screenPositionOf(engine(), name); }
    /// Hand-driven pointer, each followed by one tick.
    void down(Vec2 at) {
        session.pointer().down(at);
        tick();
    }
    void move(Vec2 at) {
        session.pointer().move(at);
        tick();
    }
    void up() {
        session.pointer().up();
        tick();
    }
    /// Holds the pointer where it is for `ticks` ticks.
    void hold(int ticks) {
        for (int i = 0; i < ticks; ++i) tick();
    }

    /// The foam puffs on show (the template stays hidden).
    int puffs() {
        int n = 0;
        for (GameObject* g : engine().objects())
            if (g->name == "sphr" && g->activeSelf()) ++n;
        return n;
    }
    float wrapped() const { return mesh->blendShapeWeight(0); }

    Session session;
    LevelRecorder rec;
    tendingController* controller = nullptr;
    SkinnedMesh* mesh = nullptr;
    /// When "tending" was first seen stored (the recorder's clock).
    std::optional<double> keyStoredAt;

private:
    static SessionOptions options(bool tutorialDone) {
        SessionOptions o;
        o.level = 6;
        o.quietLog = true;
        if (tutorialDone) o.sets.push_back({"tending", "1"});
        return o;
    }
};

} // namespace md::test
