#pragma once
// The throw-in level (build index 2): the thrower stands just behind the end line with the ball over his
// head; a team-mate (the receiver, on the thrower's right) and a marker (the opponent, on his left) wait
// ten metres out. An aiming grid lies over the grass in front; the throw's path bends from the ball over
// the two fixed inner handles (y 7.5 and 7, about a metre over the grass, along x ≈ 6) down to wherever the finger meets the grid.
// Throws travel along −z, so the views look along −z (+x is on the screen's left); the flight camera
// ends 2 m higher and 5 m behind (+z) the landing point.
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/SetPieceParts.h"

namespace md {

class Engine;

namespace throwin {
/// The league's pitch is the ground (its end line at z = 15.5, in front of x = 5.7).
inline constexpr float kGroundY = kTurfY;
/// The ball's centre resting on the grass: the height of the aiming grid and of every landing point.
inline constexpr float kRestY = kBallRestY;
/// The thrower's feet, just behind the line.
inline constexpr Vec3 kThrowerSpot{5.95f, kGroundY, 15.6f};
inline constexpr Vec3 kReceiverSpot{3.2f, kGroundY, 6.0f};
inline constexpr Vec3 kOpponentSpot{7.8f, kGroundY, 5.4f};
/// Where the path ends when aiming opens, before the first touch of the grid.
inline constexpr Vec3 kDefaultLanding{6.1f, kRestY, 8.9f};
/// The aiming grid: x −2.5..14.5, z −1..10 (short of the inner handle at z 9.8, so a path never hooks back).
inline constexpr Vec3 kGridCentre{6.0f, kRestY, 4.5f};
inline constexpr Vec2 kGridSize{17.0f, 11.0f};
} // namespace throwin

/// Lays out the throw-in level and its ThrowController (named "ThrowController"). Besides the
/// controller's wired objects the scene holds plan targets on the grid for scripted input:
/// "aimPastReceiver" (open grass beyond the receiver, nearer him), "aimOpponent" (at the opponent's feet) and
/// "aimWideOfOpponent" (open grass wide of the opponent, nearer him).
void buildThrowIn(Engine& engine);

/// Drags on the grid to open grass beyond the receiver and lets go: he is nearer and wins the race.
std::vector<ScriptStep> throwInWinPlan();
/// Losing plans: straight at the opponent (he touches it in flight), and open grass wide of him (he wins the race).
std::vector<std::vector<ScriptStep>> throwInLosePlans();

} // namespace md
