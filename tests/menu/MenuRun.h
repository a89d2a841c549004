#pragma once
// The menu scene run headless through a Session with an in-memory store: taps go through scripted input
// at the screen centre of named buttons, so every test presses what a player would press.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/run/Session.h"
#include "career/CountryLadder.h"
#include "menu/MenuController.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/MenuScene.h"
#include "scenes/Scenes.h"

namespace md::test {

/// The menu and eleven empty level scenes, so the play button always has somewhere to go.
inline SceneTable menuAndEmptyLevels() {
    SceneTable scenes;
    scenes.add(0, kSceneNames[0].name, buildMenuScene);
    for (int i = 1; i <= 11; ++i) scenes.add(i, kSceneNames[i].name, [](Engine&) {});
    return scenes;
}

class MenuRun {
public:
    /// `stored` fills the store before the menu starts; the menu's start has run when this returns.
    explicit MenuRun(const std::function<void(PrefStore&)>& stored = {}, std::uint32_t seed = 7)
        : session(options(seed), menuAndEmptyLevels()) {
        if (stored) stored(session.prefs());
        storedBefore = session.prefsJson();
        session.start();
        session.tick();
    }

    Engine& engine() { return session.engine(); }
    PrefStore& prefs() { return session.prefs(); }
    MenuController& menu() { return *object("MenuController").get<MenuController>(); }
    CountryLadder& ladder() { return *menu().ladder; }

    GameObject& object(const std::string& name) {
        GameObject* g = engine().find(name);
        if (!g) ADD_FAILURE() << "no object " << name;
        return *g;
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    std::string text(const std::string& name) { return object(name).get<Text>()->text; }

    /// Taps the centre of the named object on screen and runs until the finger is up again. Returns the
    /// game time at which its button clicked (-1 when it did not).
    double press(const std::string& name) {
        auto clickedAt = std::make_shared<double>(-1.0);
        if (Button* b = object(name).get<Button>()) {
            b->onClick = [clickedAt, original = b->onClick, &eng = engine()] {
                *clickedAt = eng.time();
                if (original) original();
            };
        }
        session.script().add(ScriptStep{session.realTime(), "press-button", {name}});
        advance(0.1);
        EXPECT_TRUE(session.script().problems().empty()) << session.script().problems().back();
        return *clickedAt;
    }
    void key(const std::string& name) {
        session.script().add(ScriptStep{session.realTime(), "key", {name}});
        advance(kTickSeconds * 2);
    }
    void advance(double seconds) { session.runUntil(session.realTime() + seconds); }
    /// Runs until `condition` holds or `limitSeconds` pass; true when it held.
    bool runUntil(const std::function<bool()>& condition, double limitSeconds) {
        const double end = session.realTime() + limitSeconds;
        while (!condition() && session.realTime() < end) session.tick();
        return condition();
    }
    /// Opens the shop with its button and waits for the panel to arrive.
    void openShop() {
        press("ShopBtn");
        advance(MenuController::kSlideSeconds + 0.1);
    }

    Session session;
    std::string storedBefore; ///< the store as it was before the menu started

private:
    static SessionOptions options(std::uint32_t seed) {
        SessionOptions o;
        o.seed = seed;
        o.quietLog = true;
        return o;
    }
};

/// A store of a player who confirmed a country earlier.
inline std::function<void(PrefStore&)> returning(const std::function<void(PrefStore&)>& more = {}) {
    return [more](PrefStore& s) {
        s.setInt("Cselect", 1);
        s.setInt("Country", 1);
        s.setString("Clothesmat", "0");
        s.setString("AnimAlls", "0");
        s.setInt("Level", 1);
        if (more) more(s);
    };
}

} // namespace md::test
