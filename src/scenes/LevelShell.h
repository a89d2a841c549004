#pragma once
// The level shell: what every level scene is built on. It lays out the five pitch templates, the player's
// side characters, the result screen and the round-up screen, and the LoadVal that runs them. A level
// builder calls it first, then adds its own world and its mini-game controller, and hands the controller
// `shell.loadVal`:
//
//   void buildFreeKick(Engine& engine) {
//       LevelShellOptions o;
//       o.side.push_back({.name = "shooter", .position = {0, 0, -1}});
//       LevelShell shell = buildLevelShell(engine, o);
//       ... // goal, ball, wall, camera, controller
//       controller.loadVal = shell.loadVal;
//       shell.dress(myOwnKeeper); // a character of the player's side the level spawned itself
//   }
//
// The pitch copy appears when the scene starts: grass top at y = kGrassTopY (6.33), a 68 x 105 field
// centred on kFieldCentre with the goal end at z = 15.5 (career/Pitches.h), stands beyond. Levels add
// their own goals.
#include <functional>
#include <vector>

#include "platform/anim/Character.h"
#include "platform/core/Types.h"

namespace md {

class Engine;
class GameObject;
class HintGuard;
class LoadVal;
class PauseMenu;
class Text;

inline constexpr float kGrassY = 0.0f;
inline constexpr float kFieldHalfWidth = 34.0f;
inline constexpr float kFieldHalfLength = 52.5f;

struct LevelShellOptions {
    /// Characters of the player's side the shell spawns (dressed with the worn outfit at the start).
    std::vector<CharacterDef> side;
    /// A static ground box under the grass (tag "Ground", default layer) on every pitch.
    bool groundCollider = true;
};

struct LevelShell {
    LoadVal* loadVal = nullptr;
    std::vector<GameObject*> pitchTemplates; ///< Sahalar, inactive; LoadVal copies one at the start
    std::vector<Character> side;             ///< the spawned side, in the order of `options.side`
    GameObject* canvas = nullptr;            ///< the shell's canvas (canvasLayer::kShell, above level UIs)
    GameObject* resultScreen = nullptr;      ///< Normalcnv
    GameObject* roundUpScreen = nullptr;     ///< rountuppcnv
    /// Every screen the shell lays over play when a level ends (the result and round-up screens); each
    /// takes the level's hints down while it is up.
    std::vector<GameObject*> endScreens;
    /// The line under "LEVEL FAILED"; a level whose loss has a reason of its own says it here.
    Text* failHint = nullptr;
    /// Empty objects for the controllers' `winn`, `losee` and `faill` fields, which every level wires and
    /// none uses; named after the fields, as every wired object is.
    GameObject* winn = nullptr;
    GameObject* losee = nullptr;
    GameObject* faill = nullptr;
    PauseMenu* pause = nullptr;              ///< the pause button and panel (pauseMenu)

    /// Adds a character the level spawned itself to the player's side (it wears the outfit).
    void dress(const Character& character) const;
    /// Hands a hint (or any play-time UI) to the level's HintGuard: it goes while any of `endScreens` is
    /// up, and while `done` holds. The guard ("hintGuard") is spawned by the first call and looks late in
    /// every tick, after the controllers' updates and routines.
    HintGuard& guard(GameObject& hint, std::function<bool()> done = {});

    Engine* engine = nullptr;
    HintGuard* hints = nullptr;
};

/// Builds the shell into the scene being loaded.
LevelShell buildLevelShell(Engine& engine, const LevelShellOptions& options = {});

} // namespace md
