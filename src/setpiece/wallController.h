#pragma once
// The defensive-wall level: the shot path is drawn from the ball to one of two ends, the player drags the
// wall sideways into it, and the shoot button fires the kick. The ball sets `win` when it meets the wall;
// the shot routine reads it 3.5 s after the kick and hands the result to LoadVal.
#include <vector>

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

class wallController : public Cloneable<wallController, Behaviour> {
public:
    // ---- Wired by the scene ----
    GameObject* btnn = nullptr;            ///< the shoot button, hidden by `shoot`
    Animator* kale = nullptr;              ///< the goal's animation, switched on when the ball is stopped
    Animator* goalkeeper = nullptr;        ///< "SaveLeft", "SaveRight", "Fail2"
    GameObject* shooter = nullptr;         ///< the kicker, shown and placed by `shoot`
    GameObject* gridd = nullptr;           ///< wired, not used
    GameObject* wallref = nullptr;         ///< the wall; the drag moves it along x, `shoot` arms its box collider
    std::vector<Animator*> wallplayers;    ///< "Left", "Right", "Jump", "Win", "Fail", "Blend"
    VirtualCamera* vcam1 = nullptr;        ///< the placement view
    VirtualCamera* vcam2 = nullptr;        ///< the kicker's view during the run-up
    Transform* ball = nullptr;             ///< its position becomes the path's first point at the start
    Transform* poss1 = nullptr;            ///< path end for a kick from the right spot
    Transform* poss2 = nullptr;            ///< path end for a kick from the left spot
    Path* spc = nullptr;                   ///< the shot path
    LineRenderer* ln = nullptr;            ///< wired, not used
    LineRenderer* pathMesh = nullptr;      ///< the drawn shot path, hidden when the shot routine starts
    PathFollower* pathFollower = nullptr;  ///< moves the ball along `spc`
    Animator* enmyAnm = nullptr;           ///< the kicker's: "right"
    Transform* leftpos = nullptr;          ///< the kicker's left spot
    Transform* rightpos = nullptr;         ///< the kicker's right spot
    GameObject* ballreff = nullptr;        ///< the ball that flies (path follower and rigid body)
    GameObject* winn = nullptr;            ///< wired, not used
    GameObject* faill = nullptr;           ///< wired, not used
    GameObject* tutoOB = nullptr;          ///< tutorial hint
    LoadVal* loadVal = nullptr;            ///< the level's result controller

    /// Set to true by the ball when it meets the wall; read once, 3.5 s after the kick.
    bool win = false;

    /// First handle of the path's start point (a world value of the wall layout).
    static constexpr Vec3 kStartHandleIn{5.43f, 4.24f, 2.64f};
    /// The wall follows the pointer only within this distance of it, by this share of the distance per frame.
    static constexpr float kReach = 2.5f;
    static constexpr float kStepPerDistance = 0.008f;
    static constexpr float kFlightSpeedPerSecond = 8.0f;

    /// Level contract start, the kick side, then the shot path.
    void start() override;
    /// The wall drag: press on the grid starts the walk, held drags slide the wall, release stops it.
    void update() override;

    /// The shoot button's handler: the kick.
    void shoot();
    /// Sets up the shot path from the ball to the end of the chosen side, and redraws it.
    void randomm();
    /// Walk animation of the last move's direction (repeating call "contt" during a drag).
    void contt();
    /// Ends the walk.
    void stopwalk();
    /// The shot routine: jump, flight, stop at 3.5 s, then the won or lost ending.
    Routine ShootStart();

    /// True when the kick comes from the left spot (tools, tests).
    bool kickFromLeft() const { return enemyleft; }

private:
    bool iswalking = false;
    bool left = false;
    bool right = false;
    bool edit = true;
    bool enemyleft = false;
    bool istuto = false;
    int SelectedAnim = 0;
};

} // namespace md
