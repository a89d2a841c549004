#pragma once
// One headless run of the pitch-invader level through the real session (see LevelRun): the store preset
// for the tutorial; the contacts of the steward's reach recorded. Notes the invader's removal, the moment
// the ragdoll piece hangs on the steward and where the steward was at the catch and at the fail event,
// each in game time from the level's start event.
#include <optional>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/LevelRun.h"
#include "touchline/nakedController.h"

namespace md::test {

class PitchInvaderRun : public LevelRun {
public:
    explicit PitchInvaderRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : LevelRun(options(plan, tutorialDone)) {
        Engine& e = engine();
        reach = e.find("friendReach");
        controller = e.find("nakedController")->get<nakedController>();
        naked = e.find("naked");
        steward = e.find("friend");
        gc = e.find("gc");
        ragdoll = e.find("ragdoll");
        onContact = [this](const Stamp& c) {
            if (c.what == "Naked" && !stewardZAtContact) stewardZAtContact = steward->transform.position().z;
        };
        onProgression = [this](const Stamp& p) {
            if (p.what == "fail" && !stewardZAtFail) stewardZAtFail = steward->transform.position().z;
        };
    }

    /// The first contact of the steward's reach with the invader.
    std::optional<double> catchContact() const {
        const std::optional<Stamp> c = firstContact({"Naked"});
        return c ? std::optional<double>(c->at) : std::nullopt;
    }
    /// Places the steward (and the rig that follows him) at world x.
    void placeSteward(float x) {
        for (GameObject* g : {steward, gc}) {
            Vec3 p = g->transform.position();
            p.x = x;
            g->transform.setPosition(p);
        }
    }
    Animator& invaderAnim() { return *naked->get<Animator>(); }
    Animator& stewardAnim() { return *steward->get<Animator>(); }

    nakedController* controller = nullptr;
    GameObject* naked = nullptr; ///< dangles once `removedAt` is set
    GameObject* steward = nullptr;
    GameObject* gc = nullptr;
    GameObject* ragdoll = nullptr;
    GameObject* reach = nullptr;
    std::optional<float> stewardZAtContact; ///< at the first contact with the invader
    std::optional<float> stewardZAtFail;    ///< when the fail event went
    std::optional<double> removedAt;
    std::optional<double> heldAt;
    std::optional<float> stewardZAtHeld; ///< when the level hung the piece on him
    std::optional<float> pieceZAtHeld;

protected:
    void observe() override {
        if (!removedAt && !engine().find("naked")) removedAt = now();
        if (!heldAt && ragdoll->transform.parent() == &steward->transform) {
            heldAt = now();
            stewardZAtHeld = steward->transform.position().z;
            pieceZAtHeld = ragdoll->transform.position().z;
        }
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, bool tutorialDone) {
        LevelRunOptions o;
        o.level = 9;
        o.sceneName = "PitchInvader";
        o.plan = plan;
        o.contactsOf = "friendReach";
        if (tutorialDone) o.sets.push_back({"naked", "1"});
        return o;
    }
};

} // namespace md::test
