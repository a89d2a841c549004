#pragma once
// The goalkeeper-block level. The shooter stands on one of two spots and shoots at a glove or a boot
// target; just after the shot the game slows to 1/100 and for five real seconds the player drags the
// keeper's hands and feet (handles tagged "Edit") over the grid "Gridd" while IK pulls the limbs after
// them. A catch reported by the ball wins; anything else lets the ball in and loses.
//
// Game time from the scene start: dive 2.0 s, shot 2.1 s, edit window 2.5-2.55 s (5 s real), closing
// view 2.75 s, ending 4.75 s; hand-over 8.75 s after a save, 6.25 s after a goal.
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;
class LineRenderer;
class LoadVal;
class Rigidbody;
class Transform;
class VirtualCamera;
struct IKConstraint;

class GameController : public Cloneable<GameController, Behaviour> {
public:
    // ---- Wired by the scene ----
    GameObject* tutoOB = nullptr;           ///< tutorial hint, shown when the window opens on a first play
    Animator* kale = nullptr;               ///< the goal's animation, switched on in the save ending
    Transform* enemyleft = nullptr;         ///< shooter's spot for a right-side shot
    Transform* enemyright = nullptr;        ///< shooter's spot for a left-side shot
    GameObject* enemyRef = nullptr;         ///< the shooter; destroyed when the window opens
    Animator* enmyAnm = nullptr;            ///< the shooter's: "right"
    LineRenderer* ln = nullptr;             ///< wired, not used
    GameObject* handSpritel = nullptr;      ///< limb markers: left hand, right hand, left foot, right foot
    GameObject* handSpriter = nullptr;
    GameObject* footSpritel = nullptr;
    GameObject* footSpriter = nullptr;
    VirtualCamera* myCam = nullptr;         ///< opening view
    VirtualCamera* myCam2 = nullptr;        ///< flight view, left-side shot
    VirtualCamera* myCam20 = nullptr;       ///< flight view, right-side shot
    VirtualCamera* myCam3 = nullptr;        ///< closing view, left-side shot
    VirtualCamera* myCam4 = nullptr;        ///< closing view, right-side shot
    GameObject* ball = nullptr;             ///< the shot ball (carries Ball)
    Rigidbody* ballrb = nullptr;            ///< its rigid body
    Transform* leftPos = nullptr;           ///< shot targets: left hand, left foot, right hand, right foot
    Transform* leftpos2 = nullptr;
    Transform* rightPos = nullptr;
    Transform* rightpos2 = nullptr;
    int power = 0;                          ///< wired, not used
    GameObject* mancamm = nullptr;          ///< moved in the save ending of a left-side shot
    Animator* goalkepperanim = nullptr;     ///< "SaveLeft", "SaveRight", "Throw", "Fail"; its bones are read
    GameObject* sphndr = nullptr;           ///< markers kept on the right hand, left hand, right foot, left foot
    GameObject* sphndl = nullptr;
    GameObject* spfootr = nullptr;
    GameObject* spfootl = nullptr;
    IKConstraint* lh = nullptr;             ///< left arm, right arm, left leg, right leg (in goalkepperanim->ik)
    IKConstraint* rh = nullptr;
    IKConstraint* lf = nullptr;
    IKConstraint* rf = nullptr;
    GameObject* LhndRef = nullptr;          ///< IK targets and hints, placed on the bones when the window opens
    GameObject* RhndRef = nullptr;
    GameObject* LarmRef = nullptr;
    GameObject* RarmRef = nullptr;
    GameObject* LfootRef = nullptr;
    GameObject* RfootRef = nullptr;
    GameObject* LlegRef = nullptr;
    GameObject* RlegRef = nullptr;
    std::vector<GameObject*> sps;           ///< shown while the window is open
    GameObject* gridd = nullptr;            ///< drag plane; its box collider is on only during a drag
    GameObject* ballreff = nullptr;         ///< second ball, thrown out in the save ending
    GameObject* goalkepper = nullptr;       ///< the goalkeeper
    Transform* playerposRight = nullptr;    ///< keeper's spot for a right-side shot
    Transform* playerposLeft = nullptr;     ///< keeper's spot for a left-side shot
    GameObject* winn = nullptr;             ///< wired, not used
    GameObject* fail = nullptr;             ///< wired, not used
    LoadVal* loadVal = nullptr;             ///< the level's result controller

    // ---- Tuning and world values ----
    static constexpr float kSlowTimeScale = 0.01f;
    static constexpr float kFailSpotRightX = 7.0f;  ///< keeper's spot after a goal, right-side shot
    static constexpr float kFailSpotLeftX = 4.39f;  ///< ... left-side shot
    static constexpr float kFailSpotZ = 15.22f;
    static constexpr float kThrowCameraZ = 1.128f;  ///< closing camera's z in the save ending
    static constexpr float kThrowBallZ = 0.0f;      ///< where the second ball is thrown to
    static constexpr float kFadeStep = 0.05f;       ///< IK weight lost per "sss" call
    static constexpr Seconds kFadeInterval = 0.03f;
    static constexpr Seconds kEqposInterval = 0.0001f;

    /// Which target and marker a shot side and kind take (a tutorial foot shot on the left is a hand shot).
    struct Shot {
        Transform* target = nullptr;
        GameObject* marker = nullptr;
    };
    Shot shotFor(bool right, int kind, bool tutorial) const;

    /// Creation: initialises the analytics client.
    void awake() override;
    /// Level contract start, the shot kind, then the side and the shot routine.
    void start() override;
    /// Limb handles: press on an "Edit" handle, drag it over the grid, release.
    void update() override;

    /// A catch (from the ball, 0.1 s after it); `foot` has no effect.
    void otherball(bool foot);
    /// Closes the edit window: tutorial key, marker, release of an uncaught ball, IK fade.
    void StopEdit();

    /// The shot routine: dive, shot, edit window, closing view, ending.
    Routine SHOOT();
    /// The end routine: progression event, then the result to LoadVal.
    Routine FinishLevel();

    // ---- State, for tools and tests ----
    bool isRight() const { return Isright; }
    int shotKind() const { return rnd; }
    bool tutorial() const { return istuto; }
    bool caught() const { return win; }
    GameObject* dragged() const { return slcobj; }

private:
    void randompos();
    void StartEdit();
    void stopTime();
    void eqpos();
    void sss();
    void ballgo();
    Shot shot() const { return shotFor(Isright, rnd, istuto); }
    void setFadeWeights(float weight);

    bool istuto = false;
    bool win = false;
    float s = 1.0f;
    GameObject* slcobj = nullptr;
    bool Isright = true;
    int rnd = 0;
};

} // namespace md
