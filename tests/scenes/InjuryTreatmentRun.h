#pragma once
// One headless run of the injury-treatment level through the real session (see LevelRun): the store preset
// for the tutorial, and an input plan or the pointer driven by hand at the screen spots of named objects.
// Adds, in game time from the level's start, when the tutorial key was stored.
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderables.h"
#include "support/LevelRun.h"
#include "touchline/tendingController.h"

namespace md::test {

class InjuryTreatmentRun : public LevelRun {
public:
    explicit InjuryTreatmentRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : LevelRun(options(plan, tutorialDone)) {
        controller = engine().find("tendingController")->get<tendingController>();
        mesh = controller->skmsh;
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

    tendingController* controller = nullptr;
    SkinnedMesh* mesh = nullptr;
    /// When "tending" was first seen stored.
    std::optional<double> keyStoredAt;

protected:
    void observe() override {
        if (!keyStoredAt && prefs().getInt("tending") == 1) keyStoredAt = now();
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, bool tutorialDone) {
        LevelRunOptions o;
        o.level = 6;
        o.sceneName = "InjuryTreatment";
        o.plan = plan;
        if (tutorialDone) o.sets.push_back({"tending", "1"});
        return o;
    }
};

} // namespace md::test
