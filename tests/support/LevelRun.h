#pragma once
// One headless run of a level through the real session: the built scenes, the store preset by --set
// style pairs, and an input plan played as real pointer input through the camera. Records what the level
// reports (LevelRecorder: its progression events, the hand-over and the load of the scene after it) and
// the trigger contacts of one named object, each on the run's clock. A level's own run derives from it,
// finds its objects and notes its own moments in `observe`, called after every tick.
//
//   class ThrowInRun : public LevelRun {
//       ThrowInRun() : LevelRun(options()) { controller = engine().find("ThrowController")->get<...>(); }
//       void observe() override { if (!releaseAt && ...) releaseAt = now(); }
//   };
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run/Session.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

namespace md::test {

/// Something that happened, at a time of the run's clock.
struct Stamp {
    std::string what;
    double at = 0.0;
};

/// Where a recorder's clock reads zero.
enum class LevelClock {
    LevelStart, ///< the level's first progression start: times on the level's own timeline
    Session,    ///< the session's start: game time, the clock a plan's steps are timed on at normal speed
};

/// Records what a level scene reports through a session: its progression events, the result it hands
/// over (with the time scale at that moment) and the load of the scene after it, in game time on its
/// clock. Hooks are chained, so the session's own writers and other recorders keep working.
///
///   LevelRecorder rec(session, "CrowdWave");
///   session.start();           // or before: the start event sets the clock's zero
///   ... tick ...
///   EXPECT_NEAR(rec.resultAt, 6.0, 1.5 / 60.0);
class LevelRecorder {
public:
    LevelRecorder(Session& session, std::string sceneName, LevelClock clock = LevelClock::LevelStart) {
        listen(session, std::move(sceneName), clock);
    }
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    /// Game time on the recorder's clock.
    double now() const { return watched->engine().time() - startAt; }
    /// True once another scene has replaced the level (its objects are gone).
    bool left() const { return nextScene.has_value(); }

    std::vector<Stamp> progressions; ///< "start", "complete", "fail" of the level's name
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;
    std::optional<int> nextScene;
    double nextSceneAt = 0.0;
    /// Called as the level hands its result over, once it is recorded.
    std::function<void()> onHandOver;
    /// Called for each of the level's progression events, once it is recorded.
    std::function<void(const Stamp&)> onProgression;
    /// Called when the next scene has loaded, before anything else hears of it.
    std::function<void()> onLeave;

protected:
    LevelRecorder() = default;
    /// Hooks into the session's hand-over, scene loads and progression events.
    void listen(Session& session, std::string sceneName, LevelClock levelClock) {
        watched = &session;
        name = std::move(sceneName);
        clock = levelClock;
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            result = won;
            resultAt = now();
            scaleAtResult = watched->engine().timeScale();
            if (onHandOver) onHandOver();
            if (previousResult) previousResult(won);
        };
        auto previousLoad = e.onSceneLoaded;
        e.onSceneLoaded = [this, previousLoad](int index, const std::string& loaded) {
            if (started && !nextScene) {
                nextScene = index;
                nextSceneAt = now();
                if (onLeave) onLeave();
            }
            if (previousLoad) previousLoad(index, loaded);
        };
        auto previousEvent = session.analytics().onEvent;
        session.analytics().onEvent = [this, previousEvent](Progression status, const std::string& level) {
            if (level == name) {
                if (status == Progression::Start && !started) {
                    started = true;
                    if (clock == LevelClock::LevelStart) startAt = watched->engine().time();
                }
                progressions.push_back({progressionStatusName(status), now()});
                if (onProgression) onProgression(progressions.back());
            }
            if (previousEvent) previousEvent(status, level);
        };
    }

private:
    Session* watched = nullptr;
    std::string name;
    LevelClock clock = LevelClock::LevelStart;
    bool started = false;
    double startAt = 0.0;
};

struct LevelRunOptions {
    int level = 0;                                         ///< build index
    std::string sceneName;                                 ///< the level's name in its progression events
    std::vector<std::pair<std::string, std::string>> sets; ///< stored before the start
    std::optional<std::uint32_t> seed;                     ///< the session's random seed
    std::vector<ScriptStep> plan;
    std::string contactsOf; ///< whose trigger contacts are recorded ("" for none)
    LevelClock clock = LevelClock::LevelStart;
};

class LevelRun : public LevelRecorder {
public:
    /// Real seconds a run-to waits at most.
    static constexpr double kLimitSeconds = 40.0;

    explicit LevelRun(const LevelRunOptions& o) : session(sessionOptions(o), gameScenes()) {
        listen(session, o.sceneName, o.clock);
        for (const ScriptStep& step : o.plan) session.script().add(step);
        session.start();
        if (!o.contactsOf.empty()) {
            engine().find(o.contactsOf)->add<Probe>().onTrigger = [this](Probe&, const TriggerContact& c) {
                contacts.push_back({c.tag, now()});
                if (onContact) onContact(contacts.back());
            };
        }
    }
    virtual ~LevelRun() = default;

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    GameObject& object(const std::string& name) { return *engine().find(name); }
    /// One tick, then `observe`.
    void tick() {
        session.tick();
        observe();
    }
    void runUntil(double realSeconds) {
        while (session.realTime() + 1e-9 < realSeconds) tick();
    }
    /// Runs until the run's clock (`now()`) reads `seconds`.
    void runUntilClock(double seconds) {
        while (now() + 1e-9 < seconds && session.realTime() < kLimitSeconds) tick();
    }
    /// Runs until `seconds` on the clock after `moment`, once the run has noted it.
    void runUntilAfter(const std::optional<double>& moment, double seconds) {
        while ((!moment || now() - *moment < seconds - 1e-9) && session.realTime() < kLimitSeconds) tick();
    }
    /// Runs until the result is handed over (or `limitSeconds` of real time).
    void runToResult(double limitSeconds = kLimitSeconds) {
        while (!result && session.realTime() < limitSeconds) tick();
    }
    /// Runs until another scene has replaced the level.
    void runToNextScene() {
        while (!left() && session.realTime() < kLimitSeconds) tick();
    }
    /// The first recorded contact with one of `tags`.
    std::optional<Stamp> firstContact(const std::vector<std::string>& tags) const {
        for (const Stamp& c : contacts)
            for (const std::string& t : tags)
                if (c.what == t) return c;
        return std::nullopt;
    }

    Session session;
    std::vector<Stamp> contacts; ///< of `contactsOf`, by the other collider's tag
    /// Called for each contact of `contactsOf`, once it is recorded.
    std::function<void(const Stamp&)> onContact;

protected:
    /// Called after every tick (a level's run notes its own moments here).
    virtual void observe() {}

private:
    static SessionOptions sessionOptions(const LevelRunOptions& o) {
        SessionOptions s;
        s.level = o.level;
        s.seed = o.seed;
        s.quietLog = true;
        s.sets = o.sets;
        return s;
    }
};

} // namespace md::test
