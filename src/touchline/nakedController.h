#pragma once
// The pitch-invader level: an invader vaults onto the field and runs for an escape point with a steward
// after him. The player steers the steward sideways by holding the pointer left or right of where it went
// down; the invader shifts the other way at half the speed. The steward's trigger volume meeting the
// invader is a catch (won); the invader within 2 m of the escape point first is an escape (lost).
//
// Times from the scene start: jump to `pos1` 0.5 s (0.5 s tween), escape test every 0.5 s from then on,
// run and chase view 1.5 s, tutorial hint 2.5 s to 4.5 s. A catch: ragdoll +0.52 s, carried +1.04 s,
// complete +2.04 s, hand-over +3.04 s. An escape: fail at once, hand-over +1 s.
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class GameObject;
class LoadVal;
class Transform;
class VirtualCamera;

class nakedController : public Cloneable<nakedController, Behaviour> {
public:
    // ---- Wired by the scene ----
    /// The invader: "Jump", "Run", "Breath"; a collider tagged "Naked"; his first child is the ragdoll
    /// piece (with `ragdolll`), inactive until the catch.
    GameObject* naked = nullptr;
    /// The steward: "Catch", "Breath"; his forward aims the knock-down push. (`friend` is a C++ keyword,
    /// hence the underscore; the scene object is named "friend".)
    GameObject* friend_ = nullptr;
    Transform* pos1 = nullptr;          ///< where the invader lands
    Transform* pos2 = nullptr;          ///< the escape point he runs for
    VirtualCamera* vcam1 = nullptr;     ///< the opening view
    VirtualCamera* vcam2 = nullptr;     ///< the chase view, live from the run on
    GameObject* gc = nullptr;           ///< moves with the steward on every chase and sideways step
    GameObject* winn = nullptr;         ///< wired, not used
    GameObject* losee = nullptr;        ///< wired, not used
    GameObject* tutoOB = nullptr;       ///< tutorial hint, shown 1 s into the run on a first play
    LoadVal* loadVal = nullptr;         ///< the level's result controller

    static constexpr Seconds kJumpAfterStartSeconds = 0.5f;
    static constexpr Seconds kJumpSeconds = 0.5f;
    static constexpr Seconds kRunAfterJumpSeconds = 1.0f;
    static constexpr Seconds kTurnSeconds = 0.1f;
    static constexpr Seconds kHintAfterRunSeconds = 1.0f;
    static constexpr Seconds kHintSeconds = 2.0f;
    static constexpr Seconds kCheckEverySeconds = 0.5f;
    /// Shorter than a tick: the chase step runs once per tick.
    static constexpr Seconds kGoEverySeconds = 0.002f;
    static constexpr Seconds kRagdollAfterCatchSeconds = 0.52f;
    static constexpr Seconds kCarryAfterRagdollSeconds = 0.52f;
    static constexpr Seconds kWinAfterCarrySeconds = 1.0f;
    static constexpr Seconds kHandOverSeconds = 1.0f;
    /// Chase step along −z, per call, times the time scale.
    static constexpr float kNakedStepZ = 0.017f;
    static constexpr float kFriendStepZ = 0.02f;
    /// Sideways step per held frame: the steward (and `gc`) one way, the invader half of it the other.
    static constexpr float kFriendSideStep = 0.02f;
    static constexpr float kNakedSideStep = 0.01f;
    /// The steward steps toward −x only while right of this, toward +x only while left of the other.
    static constexpr float kFriendMinX = -1.3f;
    static constexpr float kFriendMaxX = 3.3f;
    static constexpr float kEscapeDistance = 2.0f;
    /// The knock-down push along the steward's forward (one physics step of ordinary force).
    static constexpr float kPushForce = 20000.0f;
    static constexpr int kBackPriority = 10;
    static constexpr int kLivePriority = 100;

    /// Level contract start (progression start, tutorial key "naked"), then the entry routine.
    void start() override;
    /// The steering: the press point, then a sideways step every frame the pointer is held off it.
    void update() override;

    /// The entry: after 0.5 s the invader jumps to `pos1`; the run and the escape test start.
    Routine waitfirst();
    /// After 1 s: the run toward `pos2`, the chase view and the chase steps; 1 s later the tutorial hint.
    Routine run();
    /// 2 s after the hint: the tutorial key "naked" is set and the hint hidden.
    Routine stoptuto();
    /// One chase step (repeating call "go"): both men and `gc` along −z.
    void go();
    /// The escape test (repeating call "check"): the invader within 2 m of `pos2` ends the runs, lost.
    void check();
    /// The catch report from the steward's trigger volume: the runs stop and the catch routine starts.
    void touchnaked();
    /// The catch: the invader turns into the ragdoll piece, pushed forward, then carried by the steward.
    Routine catc();
    /// The decision: progression complete or fail, then the hand-over.
    void winfail(bool win);
    /// 1 s after the decision: the result goes to LoadVal.
    Routine LevelChange(bool win);

    /// True in tutorial mode (the key "naked" was 0 at the start) (tools, tests).
    bool tutorial() const { return istuto; }
    /// True once the invader object has been removed at the catch (tools, tests).
    bool invaderRemoved() const { return nakedRemoved; }

private:
    /// The invader is still in the scene (he is removed 0.52 s after a catch).
    bool nakedExists() const { return naked && !nakedRemoved; }
    /// Moves an object by `delta` in world space.
    static void shift(GameObject& object, Vec3 delta);

    Vec3 mouseStartpos{0.0f};
    Vec3 mouseEndpos{0.0f};
    bool istuto = false;
    bool nakedRemoved = false;
};

} // namespace md
