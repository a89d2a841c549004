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
class Rigidbody;
class VirtualCamera;
class nakedController;

/// Frames the catch: when the steward's "Catch" goes up, `view` takes over from the chase view, side-on
/// to the two men. From then on it keeps both in the picture: it looks at the middle of the steward's and
/// the invader's bodies (the falling figure's once he has turned into it) and stands back far enough for
/// all of both to fit across the screen, easing after them as the steward carries him off.
class CatchView : public Cloneable<CatchView, Behaviour> {
public:
    Animator* steward = nullptr;
    GameObject* stewardObject = nullptr;
    const nakedController* level = nullptr;
    Animator* invader = nullptr; ///< the running man, until the level removes him
    Animator* fallen = nullptr;  ///< the figure of the ragdoll piece that takes his place
    VirtualCamera* view = nullptr;
    /// The side the view looks from (from the men, level) and its height above the middle of them.
    Vec3 side{-0.983f, 0.0f, -0.183f};
    float height = 1.0f;
    float nearest = 7.0f;     ///< never closer than this
    float margin = 0.6f;      ///< room round the bodies at the screen's edges, metres
    float followRate = 5.0f;  ///< how quickly the view eases after the men, per second
    static constexpr int kPriority = 200;

    void update() override;

private:
    bool placed = false;
    Vec3 focus{0.0f};
    float distance = 0.0f;
};

/// The invader turns into the ragdoll piece's falling figure: in the tick the level shows the piece, the
/// figure takes over the running man's pose and falls from it, instead of popping up in a pose of its own.
class FallFromTheRun : public Cloneable<FallFromTheRun, Behaviour> {
public:
    const nakedController* level = nullptr;
    Animator* runner = nullptr;
    Animator* fallen = nullptr;

    /// Looks once a tick, after the routines (the level shows the piece from one of them).
    void start() override;

private:
    void look();
    bool taken = false;
};

/// The escape zone and its flag have nothing more to say once the invader is caught and can no longer
/// get away (the level removes him): they fade out over `fadeSeconds` and go.
class EscapeZoneFade : public Cloneable<EscapeZoneFade, Behaviour> {
public:
    const nakedController* level = nullptr;
    std::vector<GameObject*> parts;
    Seconds fadeSeconds = 0.3f;

    void update() override;

private:
    struct Tint {
        Color* color;
        float alpha;
    };
    std::vector<Tint> tints;
    double fadingSince = -1.0;
};

/// Flies the chase view behind the steward: it looks up the pitch over the middle of the two men and
/// stands back as far as their distance apart needs, so both stay in the picture; while the goal at the
/// start of the run is beside it, it keeps clear of the goal's near post and side net.
class ChaseFraming : public Cloneable<ChaseFraming, Behaviour> {
public:
    GameObject* steward = nullptr;
    GameObject* invader = nullptr;
    const nakedController* level = nullptr;
    VirtualCamera* view = nullptr;
    Vec3 offset{0.0f, 4.0f, 5.6f}; ///< from the steward's feet at the nearest
    float lookAhead = 6.0f;        ///< the point looked at, up the pitch from the steward
    float margin = 0.9f;           ///< room beside the two men, metres
    float nearPostX = 0.0f;        ///< the goal's post nearer the runners
    float goalLineZ = 0.0f;
    float clearance = 3.0f;        ///< the view's least distance across from that post while beside the goal
    float followRate = 4.0f;
    static constexpr float kFarthest = 3.0f; ///< times `offset`

    void update() override;

private:
    bool placed = false;
    float x = 0.0f;
    float scale = 1.0f;
};

/// After the catch the steward carries the invader off, as the level's story goes: once the level has
/// hung the fallen figure on him, he steps up to it, lifts it onto his right shoulder and turns back for
/// the hoarding he came from, walking off with it ("Walk" and "Carry" on his animation controller). `gc`
/// moves with him as it does on every step of the chase.
class CarryOff : public Cloneable<CarryOff, Behaviour> {
public:
    GameObject* steward = nullptr;
    Animator* stewardAnim = nullptr;
    GameObject* piece = nullptr;   ///< the ragdoll piece
    Animator* fallen = nullptr;    ///< its figure
    Rigidbody* body = nullptr;     ///< the piece's body, held still while he carries it
    GameObject* gc = nullptr;
    static constexpr float kWalkSpeed = 1.4f;
    static constexpr float kCarrySpeed = 1.2f;
    static constexpr float kReachBack = 0.55f;  ///< he stops this far short of the fallen man's hips
    static constexpr Seconds kLiftSeconds = 0.6f;
    static constexpr Seconds kTurnSeconds = 0.8f;
    /// Where the fallen man's hips rest, from the steward's feet in his own frame (right shoulder).
    static constexpr Vec3 kShoulder{-0.28f, 1.5f, 0.0f};

    void update() override;
    bool carrying() const { return phase == Phase::Walk; }

private:
    enum class Phase { Waiting, Approach, Lift, Walk };
    void moveSteward(Vec3 delta);
    Phase phase = Phase::Waiting;
    double phaseStart = 0.0;
    Vec3 pieceAt{0.0f};
    Quat pieceTurn{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 standAt{0.0f};
    Vec3 liftFrom{0.0f}, liftTo{0.0f};
    Quat liftTurnFrom{1.0f, 0.0f, 0.0f, 0.0f};
    float yawFrom = 0.0f;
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
