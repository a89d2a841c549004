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
/// The aiming grid: all of the pitch the aiming view shows, x −34..46, from just inside the line the
/// thrower stands behind (z 15.3) to z −70. An end nearer than the inner handle (z 9.8) bends the path
/// out and back, as the fixed handles make it; the drawn path shows it before the throw.
inline constexpr float kGridNearZ = 15.3f;
inline constexpr float kGridFarZ = -70.0f;
inline constexpr Vec3 kGridCentre{6.0f, kRestY, (kGridNearZ + kGridFarZ) * 0.5f};
inline constexpr Vec2 kGridSize{80.0f, kGridNearZ - kGridFarZ};
} // namespace throwin

/// Lays out the throw-in level and its ThrowController (named "ThrowController"). While a press held
/// during aiming is off the grid, the landing mark pulses: the throw goes there. Besides the
/// controller's wired objects the scene holds plan targets on the grid for scripted input:
/// "aimPastReceiver" (open grass beyond the receiver, nearer him), "aimOpponent" (at the opponent's feet) and
/// "aimWideOfOpponent" (open grass wide of the opponent, nearer him).
void buildThrowIn(Engine& engine);

/// Drags on the grid to open grass beyond the receiver and lets go: he is nearer and wins the race.
std::vector<ScriptStep> throwInWinPlan();
/// Losing plans: straight at the opponent (he touches it in flight), and open grass wide of him (he wins the race).
std::vector<std::vector<ScriptStep>> throwInLosePlans();

} // namespace md
