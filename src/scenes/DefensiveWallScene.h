#pragma once
// The defensive-wall level (build index 7): the opponents' free kick 8.5 m out, a three-man wall 5 m
// from the ball and the shot path drawn from the ball to one of the goal's corners. The player holds and
// drags the wall sideways into the path and taps SHOOT; a ball that meets the wall within 1.3 s of
// flight wins. The wall starts between the two possible paths, so a kick with the wall left alone goes
// past it.
//
// Distances follow the level's clock: the ball flies at 8 m/s from 2.2 s after the kick and is stopped
// at 3.5 s, so the whole path is under 10.4 m and a shot past the wall is in the net by then; the wall
// players leap as the ball comes at them (see WallLeap in the .cpp).
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/SetPieceParts.h"

namespace md {

class Engine;

namespace defensivewall {
/// Centre of the goal line on the turf.
inline constexpr Vec3 kGoalLine{5.7f, kTurfY, 15.5f};
/// The ball's spot.
inline constexpr Vec3 kBallSpot{5.43f, kBallRestY, 7.0f};
/// The wall's start: 5 m from the ball, its origin at the middle of the players' height.
inline constexpr Vec3 kWallStart{5.6f, kTurfY + 1.0f, kBallSpot.z + 5.0f};
/// The wall's trigger box (width, height, depth) around its origin.
inline constexpr Vec3 kWallBox{1.65f, 2.1f, 0.5f};
/// The path's two ends: the corner for a kick from the right spot (`poss1`) and from the left (`poss2`).
inline constexpr Vec3 kEndRight{kGoalLine.x + 3.3f, kTurfY + 1.2f, 15.9f};
inline constexpr Vec3 kEndLeft{kGoalLine.x - 3.3f, kTurfY + 1.2f, 15.9f};
/// The path's shared handles, point 0's second and point 1's first: close to the ball, so the two paths part
/// early and cross the wall's line more than a wall's half-width and a ball either side of its start.
inline constexpr Vec3 kStartHandleOut{kBallSpot.x, kTurfY + 1.57f, kBallSpot.z + 1.5f};
inline constexpr Vec3 kEndHandleIn{5.55f, kTurfY + 1.47f, kBallSpot.z + 3.0f};
} // namespace defensivewall

/// Lays out the defensive-wall level and its wallController (named "wallController"). Besides the
/// controller's wired objects, the scene holds plan targets on the drag plane where each path crosses
/// the wall's line: "wallAimRight" (kick from the right spot) and "wallAimLeft"; and an autoplay plan that
/// moves the wall onto the path the start chose.
void buildDefensiveWall(Engine& engine);

/// Moves the wall onto the path of a kick from the left or the right spot, then shoots (wins).
std::vector<ScriptStep> wallWinPlan(bool kickFromLeft = false);
/// The winning plan of a first play (the kick always comes from the right spot), and the losing ones:
/// shoot with the wall left where it is, and move the wall onto the other side's path.
std::vector<ScriptStep> wallFirstPlayWinPlan();
std::vector<std::vector<ScriptStep>> wallLosePlans();

} // namespace md
