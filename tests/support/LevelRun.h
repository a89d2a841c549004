#pragma once
// One headless run of a level through the real session: the built scenes, the store preset by --set
// style pairs, and an input plan played as real pointer input through the camera. Records the level's
// progression events, the trigger contacts of one named object and the hand-over, each with its game
// time. A level's own run derives from it and notes its moments in `observe`, called after every tick.
//
//   class ThrowInRun : public LevelRun {
//       ThrowInRun() : LevelRun({.level = 2, .sceneName = "ThrowIn", .contactsOf = "ballref"}) {}
//       void observe() override { if (!releaseAt && ...) releaseAt = engine().time(); }
//   };
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

namespace md::test {

/// Something that happened, at a game time.
struct LevelMoment {
    std::string what;
    double at = 0.0;
};

struct LevelRunOptions {
    int level = 0;
    std::string sceneName;                                 ///< progressions of this name are recorded
    std::vector<std::pair<std::string, std::string>> sets; ///< stored before the start
    std::vector<ScriptStep> plan;
    std::string contactsOf;                                ///< whose trigger contacts are recorded ("" for none)
};

class LevelRun {
public:
    explicit LevelRun(const LevelRunOptions& o) : session(sessionOptions(o), gameScenes()) {
        for (const ScriptStep& step : o.plan) session.script().add(step);
        session.start();
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            result = won;
            resultAt = engine().time();
            scaleAtResult = engine().timeScale();
            if (previousResult) previousResult(won);
        };
        auto previousEvent = session.analytics().onEvent;
        session.analytics().onEvent = [this, previousEvent, name = o.sceneName](Progression status, const std::string& n) {
            if (n == name) progressions.push_back({progressionStatusName(status), engine().time()});
            if (previousEvent) previousEvent(status, n);
        };
        if (!o.contactsOf.empty()) {
            e.find(o.contactsOf)->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
                contacts.push_back({c.tag, engine().time()});
            };
        }
    }
    virtual ~LevelRun() = default;
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    /// One tick, then `observe`.
    void tick() {
        session.tick();
        observe();
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    /// Runs until the result is handed over (or `limitSeconds` of real time).
    void runToResult(double limitSeconds = 30.0) {
        while (!result && session.realTime() < limitSeconds) tick();
    }
    /// The first recorded contact with one of `tags`.
    std::optional<LevelMoment> firstContact(const std::vector<std::string>& tags) const {
        for (const LevelMoment& c : contacts)
            for (const std::string& t : tags)
                if (c.what == t) return c;
        return std::nullopt;
    }

    Session session;
    std::vector<LevelMoment> contacts;
    std::vector<LevelMoment> progressions;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;

protected:
    /// Called after every tick (a level's run notes its own moments here).
    virtual void observe() {}

private:
    static SessionOptions sessionOptions(const LevelRunOptions& o) {
        SessionOptions s;
        s.level = o.level;
        s.quietLog = true;
        s.sets = o.sets;
        return s;
    }
};

} // namespace md::test
