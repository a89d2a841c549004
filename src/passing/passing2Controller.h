#pragma once
// The one-two level. Two attackers run up the pitch side by side (toward −z), the first with the ball,
// while two defenders run at them (toward +z). The controller's own object rides along with the run and
// meets three trigger volumes tagged "Stopp":
//   1. the first defender slides in, slow motion (0.2): a tap within 0.5 s of game time (2.5 s real) makes
//      the first attacker pass across and jump the tackle, else he is hit and the level is lost;
//   2. the same with the second defender and the return pass; the run then goes on at twice the speed;
//   3. the run ends, both attackers get their breath back in slow motion, and a tap (no deadline) shoots:
//      the keeper dives, both attackers celebrate, the level is won.
// The result goes to LoadVal 2 s after the end routine starts; the time scale is back at 1 before that.
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class LoadVal;
class Rigidbody;
class Transform;

class passing2Controller : public Cloneable<passing2Controller, Behaviour> {
public:
    // ---- Wired by the scene (the players' animation controllers sit on their objects) ----
    GameObject* friend1 = nullptr;   ///< first attacker: "Pass", "Jump", "Hit", "Breath", "Win", "Blend"
    GameObject* friend2 = nullptr;   ///< second attacker: "Pass2", "Jump", "Hit", "Breath", "Win", "Blend"
    GameObject* enemy1 = nullptr;    ///< first defender: "Slide"
    GameObject* enemy2 = nullptr;    ///< second defender: "Slide"
    Transform* frballpos = nullptr;  ///< target of the return pass, at the first attacker
    Transform* fr2ballpos = nullptr; ///< target of the first pass, at the second attacker
    Transform* ballposlast = nullptr;///< target of the shot, in the goal
    GameObject* ball = nullptr;      ///< the ball; carries a rigid body
    GameObject* emp = nullptr;       ///< moves with the attackers
    Animator* goalkeeper = nullptr;  ///< "SaveRight"
    GameObject* winn = nullptr;      ///< wired, not used
    GameObject* losee = nullptr;     ///< wired, not used
    GameObject* tutoOB = nullptr;    ///< tutorial hint, shown at the first two stops on a first play
    LoadVal* loadVal = nullptr;      ///< the level's result controller

    // ---- Tuning ----
    static constexpr float kSlowTimeScale = 0.2f;
    static constexpr float kStepPerCall = 0.01f;     ///< world units per run step at time scale 1, speed 1
    static constexpr Seconds kMoveEverySeconds = 0.01f;
    static constexpr Seconds kTapWindowSeconds = 0.5f; ///< game time: 2.5 s real in slow motion
    static constexpr Seconds kShotSeconds = 1.0f;
    static constexpr Seconds kPassSeconds = 0.2f;

    /// Level contract start ("SelectedAnim", progression start, tutorial key "pass2"), then the run.
    void start() override;
    /// The tap: a press anywhere while a stop accepts one starts the pass routine.
    void update() override;
    /// A "Stopp" volume opens the next stop (ignored while a stop is in progress).
    void onTriggerEnter(const TriggerContact& contact) override;

    /// One run step: attackers and `emp` along −z, defenders along +z, by time scale × 0.01 × speed.
    void move();
    /// First stop: the first defender slides; no tap in the window and the first attacker is hit.
    Routine Waiter();
    /// Second stop: the second defender slides; no tap in the window and the second attacker is hit.
    Routine Waiter2();
    /// Third stop: the run ends; slow motion until the tap.
    Routine Waiter3();
    /// The pass routine: first pass, return pass or shot, by the state of the play.
    Routine SHOOT();
    /// The end routine: progression event 1 s after it starts, the result to LoadVal 1 s later.
    Routine win(bool wi);

    // ---- State, for tools and tests ----
    bool tutorial() const { return istuto; }
    bool acceptsTap() const { return cantap; }
    float runSpeed() const { return speed; }

private:
    /// A stop of the run (1 or 2) with its sliding defender and the attacker it hits when nobody taps.
    Routine tackleStop(GameObject& defender, GameObject& hit, GameObject& spared);
    /// The shot from the third stop: the keeper dives, the ball goes in, both attackers celebrate.
    Routine shot();
    /// The first or the return pass: `passer` plays `passBool`, the ball goes to `target`, he jumps.
    Routine passAndJump(GameObject& passer, const char* passBool, Transform& target, bool returnPass);
    Rigidbody& ballBody() const;

    bool istap = false;
    bool cantap = false;
    bool first = true;
    bool last = false;
    bool once = false;
    bool firsttrigger = true;
    bool lasttrigger = false;
    float speed = 1.0f;
    bool istuto = false;
    int SelectedAnim = 0;
};

} // namespace md
