#pragma once
// The pitch-invader level (build index 9) at the +z end of the pitch: a fan stands on the hoarding left
// of the goal, a steward in front of it. The fan jumps onto the field at `pos1` and runs up the pitch
// (−z) for the red escape zone round `pos2`; the steward runs after him 1.4 m to his right and a little
// faster. Steering follows the finger from where it went down: slid (and held) left of that point, the
// steward steps toward him every frame; a press held still steers nowhere. A steward in line catches him
// about 5 s into the run, well before he reaches the zone, and the catch view ("catchView") then shows
// the two men side-on, with the zone out of the picture.
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Behaviour.h"
#include "scenes/SetPieceParts.h"

namespace md {

class Animator;
class Engine;
class VirtualCamera;

/// Frames the catch: when the steward's "Catch" goes up, `view` is placed side-on to the two men, a
/// little ahead of them, and takes over from the chase view. Seen across the run the lunge is not hidden
/// behind the steward, the invader falls forward in plain view, and the escape zone, a few metres up the
/// pitch, is out of the picture instead of behind him.
class CatchView : public Cloneable<CatchView, Behaviour> {
public:
    Animator* steward = nullptr;
    GameObject* stewardObject = nullptr;
    VirtualCamera* view = nullptr;
    /// Where the view goes from the steward's feet, and the point it looks at.
    Vec3 offset{-7.0f, 1.7f, -1.3f};
    Vec3 lookAt{0.0f, 0.7f, -1.15f};
    static constexpr int kPriority = 200;

    void update() override;

private:
    bool placed = false;
};

namespace pitchinvader {
/// The hoarding the invader stands on: its line, height and extent along x.
inline constexpr float kBoardZ = 17.7f;
inline constexpr float kBoardHeight = 0.9f;
inline constexpr float kBoardLeftX = -5.6f;
inline constexpr float kBoardRightX = 1.9f;
/// The invader's start on top of the hoarding, and where he lands (`pos1`).
inline constexpr Vec3 kNakedStart{0.4f, kTurfY + kBoardHeight, kBoardZ};
inline constexpr Vec3 kLanding{0.4f, kTurfY, 15.15f};
/// The steward's start, clear of the hoarding: 1.85 m behind the landing spot and 1.4 m to −x.
inline constexpr Vec3 kFriendStart{-1.0f, kTurfY, 17.0f};
/// The escape point (`pos2`) up the pitch, on the middle of the invader's sideways reach, so that
/// wherever steering has put him he comes within the escape distance of it.
inline constexpr Vec3 kEscape{-0.6f, kTurfY, 5.85f};
/// The steward's trigger volume: a box reaching this far ahead of him, this wide and high.
inline constexpr float kReachAhead = 0.7f;
inline constexpr float kReachWidth = 0.7f;
inline constexpr float kReachHeight = 1.8f;
/// The invader's "Naked" collider: a capsule round the standing figure.
inline constexpr float kNakedRadius = 0.25f;
inline constexpr float kNakedHeight = 1.8f;
/// The ragdoll piece's mass: the catch's push sends it off at 20000 × 0.02 / mass m/s.
inline constexpr float kRagdollMass = 150.0f;
} // namespace pitchinvader

/// Lays out the pitch-invader level and its nakedController (named "nakedController").
void buildPitchInvader(Engine& engine);

/// Steers the steward into the invader's line (held left of the press long enough): a catch.
std::vector<ScriptStep> invaderWinPlan();
/// The losing ones: no steering, steering away (right), and steering past him to his other side.
std::vector<std::vector<ScriptStep>> invaderLosePlans();

} // namespace md
