#pragma once
// The free-kick level (build index 4): a short free kick six metres out, the goalkeeper on his line and
// an aiming grid in front of the goal. The player drags on the grid and lets go; the kicker strikes
// 2.1 s later and the ball curls to the aim. The net wins; the keeper ("Block") or the zones round the
// goal ("Out") lose. Net and out zones sit side by side at the aim depth with just under a ball's width
// between them, so every aim that the grid allows ends the level, and nearly always in one zone only.
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/SetPieceParts.h"

namespace md {

class Engine;

namespace freekick {
/// Centre of the goal line on the turf.
inline constexpr Vec3 kGoalLine{5.7f, kTurfY, 15.5f};
/// The ball's spot: the path handles' heights and depths mirror about it (5.1 / 7.8 at z 7.67 / 11).
inline constexpr Vec3 kBallSpot{5.7f, kBallRestY, 9.34f};
/// The aim depth (the path's end): inside the net trigger, 0.5 m behind the line.
inline constexpr float kAimZ = 16.0f;
/// The aiming grid: a vertical plane just in front of the posts, 13 m wide, from ball height to 4 m up.
inline constexpr Vec3 kGridCentre{5.7f, kBallRestY + 2.0f, 15.3f};
inline constexpr Vec2 kGridSize{13.0f, 4.0f};
/// Where the keeper stands (facing the kicker).
inline constexpr Vec3 kKeeperSpot{5.7f, kTurfY, 15.0f};
} // namespace freekick

/// Lays out the free-kick level and its FreekickController (named "FreekickController"). Besides the
/// controller's wired objects, the scene holds plan targets on the grid for scripted input:
/// "aimTopLeft", "aimTopRight" (goals), "aimKeeper" (at the keeper's dive), "aimWide", "aimHigh" (out).
void buildFreeKick(Engine& engine);

/// Drags over the grid to the top right corner and lets go: the ball goes in over the diving keeper.
std::vector<ScriptStep> freeKickWinPlan();
/// Losing plans: low at the keeper (blocked), wide of the post and over the bar (both out).
std::vector<std::vector<ScriptStep>> freeKickLosePlans();

} // namespace md
