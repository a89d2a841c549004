#pragma once
// One headless run of the throw-in level through the real session (see LevelRun), the flying ball's
// contacts recorded. Notes, in game time since the session's start, when aiming opens and closes (the
// release), when the runners start and when the speed check sets the factors.
#include <optional>
#include <vector>

#include "passing/ThrowController.h"
#include "platform/anim/Animator.h"
#include "platform/path/Path.h"
#include "support/LevelRun.h"

namespace md::test {

class ThrowInRun : public LevelRun {
public:
    explicit ThrowInRun(const std::vector<ScriptStep>& plan = {}, bool tutorialDone = false)
        : LevelRun(options(plan, tutorialDone)) {
        Engine& e = engine();
        ball = e.find("ballref");
        controller = e.find("ThrowController")->get<ThrowController>();
        path = e.find("pathSpline")->get<Path>();
        receiver = e.find("friendref");
        opponent = e.find("enemyref");
    }

    /// Runs until this many game seconds after the release.
    void runUntilAfterRelease(double seconds) { runUntilAfter(releaseAt, seconds); }
    /// The first contact with a runner.
    std::optional<Stamp> firstRunnerContact() const { return firstContact({"Friend", "Enemy"}); }
    Vec3 pathEnd() const { return path->points[1].position; }

    GameObject* ball = nullptr;
    GameObject* receiver = nullptr;
    GameObject* opponent = nullptr;
    ThrowController* controller = nullptr;
    Path* path = nullptr;
    std::optional<double> aimOpenAt, releaseAt, runAt, speedsAt;

protected:
    void observe() override {
        const double at = now();
        if (!aimOpenAt && controller->aimingOpen()) aimOpenAt = at;
        if (aimOpenAt && !releaseAt && !controller->aimingOpen()) releaseAt = at;
        if (!runAt && receiver->get<Animator>()->getBool("Run")) runAt = at;
        if (!speedsAt && controller->receiverSpeed() != 1.0f) speedsAt = at;
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, bool tutorialDone) {
        LevelRunOptions o;
        o.level = 2;
        o.sceneName = "ThrowIn";
        o.plan = plan;
        o.contactsOf = "ballref";
        o.clock = LevelClock::Session;
        if (tutorialDone) o.sets.push_back({"Throw", "1"});
        return o;
    }
};

} // namespace md::test
