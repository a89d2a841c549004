#pragma once
// The injury-treatment level (build index 6): a player of the player's side lies hurt in the centre
// circle with the physio and the referee beside him. The close-up looks at the wound on his left shin:
// hold on it to spray foam, then drag to the right to wrap the bandage. The referee's patience is the
// treatment clock: when it runs out before the bandage is on, the level is lost.
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"

namespace md {

class Engine;

namespace injurytreatment {
/// The hurt player's spot on the grass, in the centre circle, and his turn: feet toward −x, his left leg
/// toward the camera (−z).
inline constexpr Vec3 kInjuredSpot{kFieldCentre.x, kGrassTopY, kFieldCentre.z + 6.0f};
inline constexpr float kInjuredYawDegrees = -90.0f;
/// The wound area's box in the shin's frame: along the shin, up, deep.
inline constexpr Vec3 kWoundBox{0.26f, 0.13f, 0.06f};
/// Length of the bandage along the shin.
inline constexpr float kBandageLength = 0.24f;
/// Diameter of the foam puff template (copies are 1 to 2 times it).
inline constexpr float kPuffDiameter = 0.035f;
/// The treatment clock: play restarts after this long, treated or not.
inline constexpr Seconds kTreatmentSeconds = 20.0f;
} // namespace injurytreatment

/// Lays out the injury-treatment level and its tendingController (named "tendingController"). Besides the
/// controller's wired objects, the scene holds the wound area ("woundArea", tagged "Area"), the treatment
/// clock ("treatmentClock" with its bar "clockBar"), and plan targets on the front of the wound: the
/// spray sweeps "sprayFrom[i]" -> "sprayTo[i]" and the bandage drag "wrapFrom" -> "wrapTo" (left to right).
void buildInjuryTreatment(Engine& engine);

/// Sprays two sweeps over the wound, then drags to the right along the shin (wins).
std::vector<ScriptStep> injuryWinPlan();
/// Sprays but never bandages; sprays, then drags to the left. Both run out the treatment clock.
std::vector<std::vector<ScriptStep>> injuryLosePlans();

} // namespace md
