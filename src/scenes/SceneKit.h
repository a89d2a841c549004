#pragma once
// The pieces scene builders are made of, so a level's file reads as its level: canvases in named layers,
// UI parts (scenes/UiParts.h), virtual cameras, the set pieces' goalkeeper, and the one call that wires
// the fields every level controller shares to the level shell.
//
//   GameObject& canvas = uiCanvas(engine, "fkCanvas", canvasLayer::kLevel);
//   virtualCamera(engine, "aimCam", {.at = {0, 2, -6}, .lookAt = Vec3{0, 1, 10}, .priority = 20});
//   const Character keeper = spawnCharacter(engine, goalkeeperDef("goalkeeperOB", kKeeperSpot));
//   wireLevel(controller, shell, &tutoOB); // loadVal, and winn / losee / faill / tutoOB where it has them
#include <optional>
#include <string>

#include "platform/anim/Character.h"
#include "platform/core/Types.h"
#include "scenes/LevelShell.h"
#include "scenes/UiParts.h"

namespace md {

class Engine;
class GameObject;
class MeshRenderer;
class VirtualCamera;
enum class Primitive;

/// How a scene's canvases are layered, bottom to top (Canvas::sortOrder). Canvases of one layer draw, and
/// are hit backwards, in the order they were made.
namespace canvasLayer {
inline constexpr int kLevel = 0;    ///< a level's own UI: its controls, cues and the menu's screens
inline constexpr int kHints = 0;    ///< tutorial hints: with the level's UI, in the order made
inline constexpr int kPanel = 5;    ///< a panel over a scene's own UI (the menu's settings)
inline constexpr int kShell = 10;   ///< the level shell: result and round-up screens, then the pause menu
} // namespace canvasLayer

/// A root canvas named `name` in `layer`.
GameObject& uiCanvas(Engine& engine, const std::string& name, int layer);

/// Where a virtual camera stands and what it keeps in view.
struct CameraShot {
    Vec3 at{0.0f};               ///< world position (local to `parent` when `atIsLocal`)
    std::optional<Vec3> lookAt{}; ///< a point kept in view; without, the object's own rotation
    int priority = 10;           ///< the highest live one drives the view; of equal ones, the last made
    float fov = 50.0f;           ///< vertical field of view, degrees
    GameObject* parent = nullptr;
    bool atIsLocal = false;      ///< `at` is from the parent (a camera carried by a moving object)
};
/// A virtual camera on an object named `name`.
VirtualCamera& virtualCamera(Engine& engine, const std::string& name, const CameraShot& shot);

/// An empty object at `at` (local to `parent` when there is one): a spot, a plan target, a rig's root.
GameObject& spawnPoint(Engine& engine, const std::string& name, Vec3 at, GameObject* parent = nullptr);
/// A mesh of `g`'s, placed and sized in its frame by `offset`; `unlit` for marks that keep their colour.
MeshRenderer& addMeshShape(GameObject& g, Primitive primitive, Color color, const Mat4& offset, bool unlit = false);

/// The set pieces' goalkeeper: green kit, facing the kicker, the goalkeeper's clips.
CharacterDef goalkeeperDef(const std::string& name, Vec3 position);

/// Wires the fields every level controller shares: `loadVal`, and `winn`, `losee`, `faill` and `tutoOB`
/// for a controller that has them (the first three are the shell's empty objects, wired and unused).
template <typename Controller>
void wireLevel(Controller& c, const LevelShell& shell, GameObject* tutoOB = nullptr) {
    c.loadVal = shell.loadVal;
    if constexpr (requires { c.winn; }) c.winn = shell.winn;
    if constexpr (requires { c.losee; }) c.losee = shell.losee;
    if constexpr (requires { c.faill; }) c.faill = shell.faill;
    if constexpr (requires { c.tutoOB; }) {
        if (tutoOB) c.tutoOB = tutoOB;
    }
}

} // namespace md
