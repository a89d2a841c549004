#pragma once
// One headless run of the passing level through the real session (see LevelRun): the store preset for
// the tutorial and the celebration. Notes, in game time since the session's start, the stop (slow motion
// begins) and the pass (`win` set).
#include <optional>
#include <string>
#include <vector>

#include "passing/PassingController.h"
#include "support/LevelRun.h"

namespace md::test {

struct PassingStart {
    bool tutorialDone = false; ///< "Passing" = 1 before the start
    int selectedAnim = 0;      ///< "SelectedAnim" before the start
};

class PassingRun : public LevelRun {
public:
    explicit PassingRun(const std::vector<ScriptStep>& plan = {}, PassingStart start = {})
        : LevelRun(options(plan, start)) {
        controller = engine().find("PassingController")->get<PassingController>();
    }

    /// Runs on until the result screen has paid the reward.
    void runPastCountUp() { runUntil(session.realTime() + 3.0); }

    PassingController* controller = nullptr;
    std::optional<double> stopAt, passAt; ///< game time
    double stopAtReal = 0.0;

protected:
    void observe() override {
        if (!stopAt && engine().timeScale() == PassingController::kSlowTimeScale) {
            stopAt = now();
            stopAtReal = session.realTime();
        }
        if (!passAt && controller->win) passAt = now();
    }

private:
    static LevelRunOptions options(const std::vector<ScriptStep>& plan, PassingStart start) {
        LevelRunOptions o;
        o.level = 5;
        o.sceneName = "Passing";
        o.plan = plan;
        o.clock = LevelClock::Session;
        if (start.tutorialDone) o.sets.push_back({"Passing", "1"});
        if (start.selectedAnim != 0) o.sets.push_back({"SelectedAnim", std::to_string(start.selectedAnim)});
        return o;
    }
};

} // namespace md::test
