#pragma once
// Records what a level scene reports through a session, for level run harnesses: its progression events,
// the result it hands over (with the time scale at that moment) and the load of the scene after it. Times
// are game time since the level's progression start. Hooks are chained, so the session's own writers and
// other recorders keep working.
//
//   LevelRecorder rec(session, "CrowdWave");
//   session.start();           // or before: the start event sets the clock's zero
//   ... tick ...
//   EXPECT_NEAR(rec.resultAt, 6.0, 1.5 / 60.0);
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"
#include "platform/scene/Engine.h"
#include "platform/services/Analytics.h"
#include "scenes/FreeKickRun.h"

namespace md::test {

class LevelRecorder {
public:
    LevelRecorder(Session& session, std::string sceneName) : session(session), name(std::move(sceneName)) {
        Engine& e = session.engine();
        auto previousResult = e.onResult;
        e.onResult = [this, previousResult](bool won) {
            result = won;
            resultAt = now();
            scaleAtResult = this->session.engine().timeScale();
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
                    startAt = this->session.engine().time();
                }
                progressions.push_back({progressionStatusName(status), now()});
            }
            if (previousEvent) previousEvent(status, level);
        };
    }
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    /// Game time since the level's first progression start.
    double now() const { return session.engine().time() - startAt; }
    /// True once another scene has replaced the level (its objects are gone).
    bool left() const { return nextScene.has_value(); }

    std::vector<Stamp> progressions;
    std::optional<bool> result;
    double resultAt = 0.0;
    float scaleAtResult = 0.0f;
    std::optional<int> nextScene;
    double nextSceneAt = 0.0;
    /// Called when the next scene has loaded, before anything else hears of it.
    std::function<void()> onLeave;

private:
    Session& session;
    std::string name;
    bool started = false;
    double startAt = 0.0;
};

} // namespace md::test
