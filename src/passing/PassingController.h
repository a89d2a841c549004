#pragma once
// The passing level. The passer runs forward with the ball while a defender runs in from the side; both
// arrive after 4 s, the defender slides in and the game drops to 1/25 speed (`stopp`). A swipe on the
// aiming grid "Gridd" — any direction, any length — released in time makes the passer pass
// (`SHOOT`): the ball goes to the receiver, the view switches, the receiver turns and scores past the
// diving goalkeeper and celebrates. The deadline routine `checkwin` loses the level when no pass has
// been made 0.4 s of game time after the stop.
//
// Game time from the stop: a release up to 0.26 s (6.5 s of real time) wins; the pass is made 0.14 s
// after the release and the won result handed over 3.7 s after that; the deadline at 0.4 s (10 s real)
// hands over the lost result 3 s later. Normal speed returns 0.1 s after the pass, or at the deadline.
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class LoadVal;
class Rigidbody;
class TrailRenderer;
class Transform;
class VirtualCamera;

class PassingController : public Cloneable<PassingController, Behaviour> {
public:
    // ---- Wired by the scene ----
    Transform* pos1 = nullptr;              ///< where the passer stops
    Transform* pos2 = nullptr;              ///< where the defender stops
    /// The passer's body (the scene object is named "friend"; the underscore only dodges the keyword).
    GameObject* friend_ = nullptr;
    GameObject* enemy = nullptr;            ///< the defender's body
    Rigidbody* ball = nullptr;              ///< kinematic from the stop, moved by tweens, dynamic once in the net
    Animator* friendanim = nullptr;         ///< the passer: "Breath", "Pass", "Hit"
    Animator* enemyanim = nullptr;          ///< the defender: "Slide"
    Animator* friendanim2 = nullptr;        ///< the receiver: "Shoot", "Fail", "Win", "Blend"
    GameObject* mouseStartOB = nullptr;     ///< swipe start marker: at the passer at the stop, then at the press
    GameObject* mouseEndOB = nullptr;       ///< swipe end marker: follows the pointer's grid hit while held
    Animator* goalkeeper = nullptr;         ///< "SaveLeft", "Fail2"
    TrailRenderer* trr = nullptr;           ///< swipe trail, on at the first held grid hit
    TrailRenderer* balltr = nullptr;        ///< ball trail, on at the release
    GameObject* friend2 = nullptr;          ///< the receiver's body, turned toward the shot target
    Transform* ballposs = nullptr;          ///< the pass target, at the receiver
    Transform* ballposs2 = nullptr;         ///< the shot target, in the goal
    VirtualCamera* vcam1 = nullptr;         ///< the view until the pass
    VirtualCamera* vcam2 = nullptr;         ///< the view from the pass on
    GameObject* winn = nullptr;             ///< wired, not used
    GameObject* faill = nullptr;            ///< wired, not used
    Animator* kale = nullptr;               ///< the goal's animation, switched on once the shot is in
    GameObject* tutoOB = nullptr;           ///< tutorial hint
    LoadVal* loadVal = nullptr;             ///< the level's result controller

    /// The pass has been made: the level is won (set by `SHOOT`).
    bool win = false;

    // ---- Times (game seconds) and world values ----
    static constexpr Seconds kApproachSeconds = 4.0f;
    static constexpr float kSlowTimeScale = 0.04f;
    static constexpr Seconds kDeadlineSeconds = 0.4f;  ///< from the stop
    static constexpr Seconds kPassAfterSeconds = 0.14f; ///< from the release; the Pass clip's contact
    static constexpr Seconds kPassSeconds = 0.5f;
    static constexpr Seconds kShotSeconds = 0.5f;
    static constexpr Seconds kTurnSeconds = 0.2f;
    static constexpr int kLowPriority = 10;
    static constexpr int kHighPriority = 100;

    /// Level contract start ("SelectedAnim", progression start, tutorial key "Passing", "again"), then
    /// the two approach runs.
    void start() override;
    /// The swipe: a press on the grid opens it, a held grid hit completes it, the release passes.
    void update() override;

    /// The stop (end of the passer's run): slow motion, the swipe opens, the deadline starts.
    void stopp();
    /// The deadline: lost when no pass has been made 0.4 s after the stop.
    Routine checkwin();
    /// The pass, the shot and the won ending.
    Routine SHOOT();

    // ---- State, for tools and tests ----
    bool swipeOpen() const { return edit; }
    bool passStarted() const { return !once; }
    bool lost() const { return losee; }
    bool tutorial() const { return istuto; }

private:
    bool tap = false;
    bool edit = false;
    bool once = true;
    bool done = false;
    bool losee = false;
    bool istuto = false;
    int SelectedAnim = 0;
};

} // namespace md
