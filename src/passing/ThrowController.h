#pragma once
// The throw-in level: after a short intro the player holds a finger on the pitch and the end of the
// throw's curved path follows it, drawn as a line. Letting go throws: the ball flies along the path, the
// view cuts to a camera that moves towards the landing point, and the receiver and the opponent turn
// and run for the ball; whoever is nearer when the camera arrives runs faster. The ball reports its
// first contact ("Friend" or "Enemy") through `Touchh`, and the end routine hands the result to LoadVal.
//
//   0     "ThrowHand": the thrower lifts the ball          release + 0.7  turns done, run starts ("goo")
//   1.55  aiming opens, the path is drawn                  release + 0.9  first run steps
//   ...   release: throw, camera cut and move              release + 1.2  camera arrived, speeds set
//   contact: follower off, key "Throw" = 1                 contact + 1    hand-over
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class LineRenderer;
class LoadVal;
class Path;
class PathFollower;
class Transform;
class VirtualCamera;

class ThrowController : public Cloneable<ThrowController, Behaviour> {
public:
    // ---- Wired by the scene ----
    GameObject* goalkpref = nullptr;     ///< the receiver turns to face it once the opponent has the ball
    Animator* playerAnim = nullptr;      ///< the thrower: "ThrowHand", "Speed"
    Transform* ball = nullptr;           ///< the ball in the thrower's hands; the path's first point
    Transform* refpoint = nullptr;       ///< the default landing point (the path's end when aiming opens)
    GameObject* ballref = nullptr;       ///< the ball that flies (Ball, rigid body, moved by `pathFollower`)
    Path* pathSpline = nullptr;          ///< the throw path: two points, Bézier
    GameObject* enemyref = nullptr;      ///< the opponent's body
    GameObject* friendref = nullptr;     ///< the receiver's body
    GameObject* fakeball = nullptr;      ///< hidden when aiming opens
    GameObject* ballposref = nullptr;    ///< the runners turn towards it at the release; hidden then
    GameObject* vcam2ref = nullptr;      ///< the second camera's body, moved at the release
    VirtualCamera* vcam1 = nullptr;      ///< the view before the release
    VirtualCamera* vcam2 = nullptr;      ///< the view after the release
    PathFollower* pathFollower = nullptr;///< moves `ballref` along `pathSpline`
    Animator* friend_ = nullptr;         ///< the receiver: "Stop", "Run", "Fail" (`friend` is a C++ keyword)
    Animator* enemy = nullptr;           ///< the opponent: "Run", "Stop"
    LineRenderer* linemeshren = nullptr; ///< draws the path while aiming; switched off at the release
    GameObject* winn = nullptr;          ///< wired, not used
    GameObject* faill = nullptr;         ///< wired, not used
    GameObject* tutoOB = nullptr;        ///< tutorial hint
    LoadVal* loadVal = nullptr;          ///< the level's result controller

    // ---- World values of the throw-in layout ----
    static constexpr Vec3 kStartHandleIn{5.9f, 7.5f, 14.2f};  ///< stored; does not shape a two-point path
    static constexpr Vec3 kStartHandleOut{6.0f, 7.5f, 13.8f};
    static constexpr Vec3 kEndHandleIn{6.17f, 7.0f, 9.8f};
    static constexpr Vec3 kEndHandleOut{6.1f, 5.8f, 7.9f};    ///< stored; does not shape a two-point path
    static constexpr float kCameraRise = 2.0f;                ///< the second camera ends this much higher
    static constexpr float kCameraBack = 5.0f;                ///< and this far behind the landing point (+z)

    // ---- Times and speeds ----
    static constexpr Seconds kAimOpensSeconds = 1.55f;
    static constexpr Seconds kTurnSeconds = 0.7f;
    static constexpr Seconds kCameraMoveSeconds = 1.2f;
    static constexpr float kFlightSpeedPerSecond = 10.0f;
    static constexpr Seconds kRunFirstDelaySeconds = 0.2f;
    static constexpr Seconds kRunEverySeconds = 0.03f;
    static constexpr float kReceiverStep = 0.023f;  ///< share of the gap closed per run step, × `fdspeed`
    static constexpr float kOpponentStep = 0.02f;   ///< × `edpseed`
    static constexpr float kFastFactor = 1.5f;      ///< the runner nearer the ball at the speed check
    static constexpr float kSlowFactor = 0.8f;
    static constexpr float kWinPush = 250.0f;       ///< × the ball's forward, on a receiver contact
    static constexpr Seconds kFailTurnSeconds = 0.2f;
    static constexpr Seconds kHandOverSeconds = 1.0f;

    /// Level contract start (progression start, key "Throw", "again"), the thrower's lift, the intro.
    void start() override;
    /// Aiming: a held pointer over the grid moves the path's end; a release after a grid hit throws.
    void update() override;

    /// First contact of the ball: true for the receiver ("Friend"), false for the opponent ("Enemy").
    void Touchh(bool friendd);
    /// The intro: 1.55 s, then the path from the ball to the default landing point, aiming opens.
    Routine waiter();
    /// Starts the run ("goo" every 0.03 s after 0.2 s); each of the two turn tweens calls it.
    void playersgo();
    /// One run step: both runners close a share of their gap to the ball.
    void goo();
    /// Gives the runner nearer the ball the faster factor (ties go to the receiver).
    void distanceCheck();
    /// Progression complete or fail, then 1 s later the hand-over.
    Routine fnt();

    /// True while aiming is open (tools, tests).
    bool aimingOpen() const { return edit; }
    /// The last aiming hit (x, z) on the grid (tools, tests).
    Vec2 lastAim() const { return {lastx, lastz}; }
    /// The receiver's and the opponent's speed factors (tools, tests).
    float receiverSpeed() const { return fdspeed; }
    float opponentSpeed() const { return edpseed; }

private:
    void throwBall();
    void drawPath();

    bool win = false;
    bool tch = false;
    bool edit = false;
    float lastz = 0.0f;
    float lastx = 0.0f;
    bool tap = false;
    float edpseed = 1.0f;
    float fdspeed = 1.0f;
    bool istuto = false;
};

} // namespace md
