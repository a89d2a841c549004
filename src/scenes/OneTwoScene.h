#pragma once
// The one-two level (build index 8): two attackers run at the far goal (−z) in two lanes, the first with
// the ball, and two defenders run at them, each in the lane of the man who will have the ball when he
// gets there. `emp` rides with the attackers and carries the camera, the ball, the two pass targets and
// the controller's sensor, which meets three "Stopp" volumes across the run (see passing2Controller.h).
//
// All players and volumes move by the same step per run call, so where each stop opens on the run, and
// how far each defender is from his man then, follow from the layout alone, whenever the player taps.
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/LevelShell.h"

namespace md {

class Engine;

namespace onetwo {
/// Centre of the goal line at the −z end of the league's pitch.
inline constexpr Vec3 kGoalLine{kFieldCentre.x, kGrassTopY, kFieldCentre.z - kFieldHalfLength};
/// `emp` at the start, between the two lanes.
inline constexpr Vec3 kRunStart{kGoalLine.x, kGrassTopY, kGoalLine.z + 24.6f};
/// The first attacker runs this far to the +x side of `emp`, the second as far to the −x side.
inline constexpr float kLaneOffset = 1.3f;
/// How far the run has gone (along −z) when each stop opens.
inline constexpr float kStopDistance[3] = {1.5f, 3.4f, 6.4f};
/// A defender's root is this far ahead of his man's when the stop opens: the slide then lands on his
/// feet as the tap window closes.
inline constexpr float kTackleGap = 2.0f;
} // namespace onetwo

/// Lays out the one-two level on the level shell, with its passing2Controller (named "passing2Controller").
void buildOneTwo(Engine& engine);

/// Taps in the middle of each of the three stops: pass, return pass, shot.
std::vector<ScriptStep> oneTwoWinPlan();
/// Losing plans: no tap at all (hit at the first stop); a tap at the first stop only (hit at the second);
/// taps that each come before their stop opens (ignored, hit at the first stop).
std::vector<std::vector<ScriptStep>> oneTwoLosePlans();

} // namespace md
