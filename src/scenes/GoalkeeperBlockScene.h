#pragma once
// The goalkeeper-block level (build index 1): the player's keeper in front of a goal, the shooter at the
// ball, four shot targets with their glove and boot markers on the keeper's plane, the drag grid "gridd",
// limb handles tagged "Edit" (LhndRef, RhndRef, LfootRef, RfootRef), the opening, flight and closing
// cameras, the tutorial hint, all wired to one GameController (named "GameController").
//
// Input plans (times in real seconds from the scene's load; the edit window runs from 2.5 s to 7.5 s, and
// the ball crosses the keeper's plane late in it, at about 7 s):
//   win   drag each limb handle onto the marker of the shots it can reach, by 4.6 s: whatever the shot,
//         the limb it calls for lies in the ball's path when the ball arrives
//   lose  leave the keeper alone; or drag only once the window has closed
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"

namespace md {

class Engine;

/// World layout of the level (the shot targets and marker spots follow from these).
namespace goalkeeperblock {
inline constexpr float kGoalX = 5.695f;           ///< goal centre, halfway between the two fail spots
inline constexpr float kGoalLineZ = 15.5f;
inline constexpr float kKeeperZ = 15.22f;         ///< the keeper's plane (also the fail spot's z)
inline constexpr float kKeeperRightX = 5.45f;     ///< keeper's spot for a right-side shot (lands at x 7)
inline constexpr float kKeeperLeftX = 5.94f;      ///< keeper's spot for a left-side shot (lands at x 4.39)
inline constexpr Vec3 kBallSpot{5.695f, 6.48f, 9.1f};
inline constexpr float kTargetZ = 16.3f;          ///< depth of the points the shots are aimed through, in the net
inline constexpr float kGridZ = 15.2f;            ///< front face of the drag grid
inline constexpr float kNetDepth = 4.0f;          ///< deep net: an uncaught ball ends in it, short of the back
} // namespace goalkeeperblock

/// Lays out the level on the level shell.
void buildGoalkeeperBlock(Engine& engine);

/// Drags every limb onto the marker of the shots it can reach, during the edit window: wins any shot.
std::vector<ScriptStep> goalkeeperWinPlan();
/// Losing plans: no input at all; the right drags, but only after the window has closed.
std::vector<std::vector<ScriptStep>> goalkeeperLosePlans();

} // namespace md
