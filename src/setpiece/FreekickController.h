#pragma once
// The free-kick level: the player drags on the grid to aim, the release kicks, the ball curls along a
// two-point Bézier path to the aim point and the goalkeeper dives to the aim's side. The ball's contacts
// ("Net", "Block", "Out") start the end routine `blockk`, which hands the result to LoadVal.
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class LoadVal;
class MeshRenderer;
class Path;
class PathFollower;
class TrailRenderer;
class Transform;

class FreekickController : public Cloneable<FreekickController, Behaviour> {
public:
    // ---- Wired by the scene ----
    Animator* kale = nullptr;            ///< the goal's animation, switched on when a goal is scored
    TrailRenderer* trr = nullptr;        ///< aim trail, on while the aim is dragged over the grid
    TrailRenderer* balltr = nullptr;     ///< ball trail, on when the ball starts to fly
    GameObject* fakeball = nullptr;      ///< the resting ball shown before the kick, hidden at the kick
    Transform* ball = nullptr;           ///< its position becomes the path's first point at the kick
    Transform* refpoint = nullptr;       ///< its z is the aim point's z
    GameObject* ballref = nullptr;       ///< the flying ball; its arrival at the path's end stops the follower
    Path* pathSpline = nullptr;          ///< the shot path (two points, Bézier)
    PathFollower* pathFollower = nullptr;///< moves the ball along `pathSpline`
    MeshRenderer* linemeshren = nullptr; ///< wired, not used
    GameObject* mouseStartOB = nullptr;  ///< marker where the drag began
    GameObject* mouseEndOB = nullptr;    ///< marker that follows the drag; the aim point
    Animator* shooter = nullptr;         ///< the kicker: "Kick", "Win", "Fail", "Blend"
    Animator* goalkeeper = nullptr;      ///< "SaveLeft", "SaveRight", "Fail"
    GameObject* goalkeeperOB = nullptr;  ///< the goalkeeper; its x decides the dive side
    GameObject* winn = nullptr;          ///< wired, not used
    GameObject* faill = nullptr;         ///< wired, not used
    GameObject* tutoOB = nullptr;        ///< tutorial hint
    LoadVal* loadVal = nullptr;          ///< the level's result controller

    /// Handle heights and depths of the shot path (world values of the free-kick layout).
    static constexpr Vec3 kStartHandleIn{0.0f, 5.1f, 7.671919f};  ///< x from `tan1x`
    static constexpr Vec3 kStartHandleOut{0.0f, 7.8f, 11.0f};     ///< x from `tan2x`
    static constexpr Vec3 kEndHandleIn{0.0f, 7.5f, 13.0f};        ///< x from the aim point
    static constexpr Vec3 kEndHandleOut{0.0f, 7.9f, 20.3f};       ///< x from the aim point
    static constexpr float kFlightSpeedPerSecond = 12.0f;
    static constexpr Seconds kRunUpSeconds = 2.1f;

    /// Level contract start: "SelectedAnim", progression start, tutorial key "Freekickk", "again".
    void start() override;
    /// Aiming: press on the grid, drag over it, release to kick.
    void update() override;

    /// The end routine, started by the ball: true for a goal ("Net"), false for a blocked or out shot.
    /// Hands over won 3 s, lost 2 s after it starts. Only the first contact's routine plays.
    Routine blockk(bool savee);
    /// The kick: sets the path from the ball to the aim point, kicks, and after the run-up flies the ball.
    Routine waiter();
    /// Stops the ball's follower once the ball sits at the path's end.
    void checkballpos();

    /// True once a release has started the kick (later releases are ignored).
    bool kickTaken() const { return kicked; }

private:
    bool edit = true;
    float tan1x = 0.0f;
    float tan2x = 0.0f;
    float lastz = 0.0f;
    float lastx = 0.0f;
    bool tap = false;
    bool istuto = false;
    int SelectedAnim = 0;
    bool kicked = false;
    bool ended = false;
};

} // namespace md
