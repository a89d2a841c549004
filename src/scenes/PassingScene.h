#pragma once
// The passing level (build index 5): an attack on the +z goal. The passer ("friend") runs up the left
// of the box with the ball at his feet while a defender ("enemy") runs in from the far side; both arrive
// after 4 s, the defender slides in and the game drops to slow motion. A swipe on the pitch (the aiming
// grid "Gridd", a flat pick plane just above the turf) passes to the receiver ("friend2") on the right,
// who turns and shoots across the goalkeeper into the far corner; no swipe in time and the tackle lands.
//
// Input plans (times in real seconds from the scene's load; the stop comes at 4 s and a release up to
// 10.5 s wins, the tackle lands at 14 s):
//   win   swipe from the passer to the receiver at 5 s
//   lose  no swipe; a swipe during the run-up, before the stop; a swipe released at 11.5 s
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/SetPieceParts.h"

namespace md {

class Engine;

namespace passing {
/// Centre of the goal line on the turf.
inline constexpr Vec3 kGoalLine{5.7f, kTurfY, 15.5f};
/// The passer's run, 9 m straight up the pitch (`pos1` is its end), stopping 3 m short of the box.
inline constexpr Vec3 kPasserStart{2.0f, kTurfY, -13.0f};
inline constexpr Vec3 kPasserStop{2.0f, kTurfY, -4.0f};
/// The defender's run from the far side; he stops 1.5 m short of the passer (`pos2`) and slides the rest.
inline constexpr Vec3 kDefenderStart{-2.5f, kTurfY, 3.5f};
inline constexpr float kDefenderShortOfPasser = 1.5f;
/// The receiver, on the right of the box.
inline constexpr Vec3 kReceiverSpot{9.8f, kTurfY, 3.5f};
/// The shot target (`ballposs2`): low in the far corner, behind the line, on the keeper's right.
inline constexpr Vec3 kShotTarget{kGoalLine.x - 2.5f, kTurfY + 0.7f, 16.4f};
/// The goalkeeper on his line.
inline constexpr Vec3 kKeeperSpot{kGoalLine.x + 0.3f, kTurfY, 14.9f};
/// The aiming grid: a flat pick box whose top lies just above the ball, so a press on the ball lands on it.
inline constexpr float kGridTopY = kTurfY + 2.0f * kBallRadius + 0.02f;
inline constexpr Vec3 kGridMin{-16.0f, kGridTopY - 0.1f, -26.0f};
inline constexpr Vec3 kGridMax{24.0f, kGridTopY, 10.0f};
} // namespace passing

/// Lays out the passing level on the level shell, with its PassingController (named "PassingController").
void buildPassing(Engine& engine);

/// A swipe from the passer to the receiver in the slow motion, a second after the stop: wins.
std::vector<ScriptStep> passingWinPlan();
/// Losing plans: no swipe; a swipe during the run-up (ignored); a swipe released too late.
std::vector<std::vector<ScriptStep>> passingLosePlans();

} // namespace md
