#pragma once
// The tutorial hint every level shows on a first play: a dark rounded panel with a few words in white,
// on a canvas of the level's own (below the shell's result screens). It starts hidden; the level
// contract (or the level's controller) shows it.
//
//   c.tutoOB = &spawnHintPanel(engine, "throwCanvas", "Drag to aim\nLet go to throw");
//   GameObject& spraytuto = addHintPanel(engine, canvas, "spraytuto", "Hold on the wound", {.fontSize = 58.0f});
//
// A hint says nothing more once a result screen is up or once the player has done what it asks, so
// every level hands its hints to the shell's HintGuard (LevelShell::guard), which takes them down then:
//
//   shell.guard(tutoOB);                                          // under a result screen
//   shell.guard(tutoOB, [&c] { return !c.tapWindowOpen(); });    // and once the tap is taken
//   shell.guard(tutoOB, slowMotionOver(engine));                  // and once the slow motion is over
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Engine;
class GameObject;

struct HintPlacement {
    Vec2 anchor{0.5f, 1.0f};     ///< canvas anchor (0..1, y up)
    Vec2 position{0.0f, -250.0f};///< from the anchor, canvas units
    Vec2 size{940.0f, 230.0f};
    float fontSize = 56.0f;
};

/// A canvas named `canvasName` holding the hint "tutoOB" (text child "tutoText"), hidden. Returns the hint.
GameObject& spawnHintPanel(Engine& engine, const std::string& canvasName, const std::string& text,
                           const HintPlacement& placement = {});
/// The same hint named `name` as the next child of a canvas the level already has, hidden. Returns it.
GameObject& addHintPanel(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text,
                         const HintPlacement& placement = {});

/// Takes hints (and other level UI that belongs to the play) off the screen when they have nothing more
/// to say: every tick, a watched object is hidden while any of `screens` is up, and while its `done`
/// test holds. It only ever hides: showing a hint stays the controller's business. It looks late in the
/// tick, after every update and routine, so a hint a routine shows when it is already done (or under a
/// result screen) never reaches a drawn frame.
class HintGuard : public Cloneable<HintGuard, Behaviour> {
public:
    struct Watch {
        GameObject* hint = nullptr;
        /// Empty: only the screens take it down. Asked every tick, the hint up or not, so a test may
        /// keep what it has seen (see `slowMotionOver`).
        std::function<bool()> done;
    };
    std::vector<GameObject*> screens; ///< the result and round-up screens
    std::vector<Watch> watches;

    /// Looks once a tick from here on, after the tick's updates and routines.
    void start() override;
    /// Hides what should not be on screen now.
    void apply();
};

/// A `done` test for a hint that belongs to a slow-motion stop: true once the time scale, having run
/// below 1, is back at 1; false again while a next stop runs slow.
std::function<bool()> slowMotionOver(const Engine& engine);

} // namespace md
