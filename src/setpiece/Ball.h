#pragma once
// The ball of the set-piece and throw-in levels. It reads no input: the tag of every trigger it enters
// says what happened to the shot, and it tells its level's controller or moves itself.
//
//   "hnd" / "foot"   a glove or boot caught it: the ball is latched, pulled back, replaced by a copy
//                    that drops at `ballpos`'s x and later flies off; the goalkeeper level hears of it
//   "wall"           latched; the wall level wins, the ball stops following its path and falls back
//   "Friend"/"Enemy" latched; the throw-in level hears who got the ball
//   "Block"/"Net"/"Out"  the free-kick end routine starts (run by this ball); no latch
//   "Pass"           a push back along −z, at most once per 0.5 s, latched or not
//
// A copy made after a catch has `fakeball` set and ignores every tag.
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class FreekickController;
class GameController;
class PathFollower;
class Rigidbody;
class ThrowController;
class Transform;
class wallController;

class Ball : public Cloneable<Ball, Behaviour> {
public:
    // ---- Wired by the scene ----
    wallController* wallc = nullptr;      ///< the defensive-wall level ("wall")
    ThrowController* thrw = nullptr;      ///< the throw-in level ("Friend", "Enemy")
    FreekickController* frc = nullptr;    ///< the free-kick level ("Block", "Net", "Out")
    Rigidbody* rb = nullptr;              ///< the ball's own rigid body
    Transform* poss = nullptr;            ///< wired, not used
    GameController* gc = nullptr;         ///< the goalkeeper level, told of a catch
    Transform* ballpos = nullptr;         ///< its x is the drop point's x after a catch (the keeper level rewrites it)
    PathFollower* pathFollower = nullptr; ///< the follower that flies this ball (free kick, wall)
    bool fakeball = false;                ///< true on a copy: every contact is ignored
    float forcee = 1.0f;                  ///< factor of the "Pass" push

    // ---- World values of the set-piece layouts ----
    static constexpr float kDropY = 6.48f;             ///< ball centre resting on the turf
    static constexpr Seconds kHandCatchSeconds = 0.6f; ///< pull-back after a glove catch
    static constexpr Seconds kFootCatchSeconds = 0.4f; ///< pull-back after a boot catch
    static constexpr float kCatchPullZ = -1.0f;
    static constexpr float kDropPullZ = -0.5f;
    static constexpr Seconds kDropSeconds = 1.0f;
    static constexpr Seconds kCatchReportSeconds = 0.1f;
    static constexpr Seconds kFlyOffDelaySeconds = 3.7f;
    static constexpr Seconds kFlyOffSeconds = 4.0f;
    static constexpr float kFlyOffZ = -50.0f;
    static constexpr float kFlyOffLiftY = 5.0f;
    static constexpr float kWallPushBack = -25.0f;      ///< × the ball's forward
    static constexpr float kWallPushUp = 35.0f;         ///< × the ball's up
    static constexpr float kPassPushZ = -175.0f;        ///< × `forcee`, world z
    static constexpr Seconds kPassCoolSeconds = 0.5f;

    /// Sorts a contact by the other collider's tag (see the table above).
    void onTriggerEnter(const TriggerContact& contact) override;
    /// A copy flies with its own rigid body and path follower.
    void remap(const CopyMap& copies) override;

    /// On a copy: drops it to (`ballpos`.x, 6.48, z − 0.5) with a bounce, then starts `Thr`.
    void spn();
    /// Replaces this ball by a copy that drops (the end of the catch pull-back).
    void ballstop();
    /// Tells the goalkeeper level of the catch 0.1 s later (always with false).
    Routine Catchh(bool foot);
    /// Re-arms the "Pass" push 0.5 s later.
    Routine ST();
    /// 3.7 s later sends the copy off: 50 back along z and 5 up over 4 s.
    Routine Thr();
    /// Puts the ball at the world origin (kept for the scenes; nothing calls it).
    void eq();

    /// True once a glove, boot, wall, team-mate or opponent has taken the ball (tools, tests).
    bool latched() const { return once; }
    /// True while the "Pass" push is ready (tools, tests).
    bool pushReady() const { return goo; }

private:
    void catchBall(Seconds pullSeconds);
    bool live() const { return !once && !fakeball; }

    bool once = false;
    bool goo = true;
};

} // namespace md
