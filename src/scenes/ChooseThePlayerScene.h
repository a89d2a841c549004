#pragma once
// The choose-the-player level (build index 10): our midfielder on the ball 35 m out, two team-mates
// ahead of him, one each side ("fakeleft", collider tagged "a"; "fakeright", tagged "b"), and a
// defender lurking on the left. The player taps the one who should make the run into the box. The
// chosen runner sets off for the edge of the box ("friendwin") while the defender comes across from the
// left and slides through both runners' lanes: the left runner is caught, the right one hurdles it.
// All of it on the league's pitch, attacking its +z goal.
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"

namespace md {

class Engine;

namespace choosetheplayer {
/// Centre of the goal line we attack.
inline constexpr Vec3 kGoalLine{kFieldCentre.x, kGrassTopY, kFieldCentre.z + 52.5f};
/// Our midfielder on the ball, facing the goal.
inline constexpr Vec3 kPasserSpot{kGoalLine.x, kGrassTopY, kGoalLine.z - 34.5f};
/// The two candidates (and where their runners set off).
inline constexpr Vec3 kLeftSpot{kGoalLine.x - 1.8f, kGrassTopY, kGoalLine.z - 28.5f};
inline constexpr Vec3 kRightSpot{kGoalLine.x + 1.8f, kGrassTopY, kGoalLine.z - 28.5f};
/// Where the chosen runner heads: the edge of the penalty box.
inline constexpr Vec3 kFriendWin{kGoalLine.x, kGrassTopY, kGoalLine.z - 16.5f};
/// The defender's start, on the left, and the end of his run across both lanes. His 4 s run ends
/// 2 s after the slide starts, so the slide carries him the last quarter of the way, through the lanes
/// where both runners are when the tackle lands (3 s into their 7 s run, 8 m on, 0.6 m either side
/// of the middle).
inline constexpr Vec3 kDefenderStart{kGoalLine.x - 7.03f, kGrassTopY, kGoalLine.z - 17.98f};
inline constexpr Vec3 kEnemyPos{kGoalLine.x - 0.84f, kGrassTopY, kGoalLine.z - 19.94f};
} // namespace choosetheplayer

/// Lays out the level on the level shell and its SwitchController (named "SwitchController").
void buildChooseThePlayer(Engine& engine);

/// Taps the right player: he jumps the tackle (won).
std::vector<ScriptStep> chooseThePlayerWinPlan();
/// Losing plans: tap the left player; tap the empty pitch, then the left player.
std::vector<std::vector<ScriptStep>> chooseThePlayerLosePlans();

} // namespace md
