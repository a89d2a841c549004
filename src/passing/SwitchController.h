#pragma once
// The choose-the-player level: two team-mates stand ahead of the ball, one on the left and one on the
// right, and the player taps the one who should make the run. The tap picks whichever collider the ray
// through `cameraa` meets first: tagged "a" is the left player, "b" the right one; anything else is
// ignored. A marker shows the choice; 1 s later the view switches, the chosen player runs for
// `friendwin` and the defender runs in and slides. The left player is hit and the level is lost; the
// right one jumps the tackle and the level is won.
//
// Game time from the tap: run 1 s, slide 3 s, hit or jump 4 s, result event 5 s, hand-over 6 s.
#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

class GameObject;
class LoadVal;
class Transform;
class VirtualCamera;
struct Camera;

class SwitchController : public Cloneable<SwitchController, Behaviour> {
public:
    // ---- Wired by the scene ----
    GameObject* seleceterleft = nullptr;  ///< marker of the left choice; shown by it, hidden when the run starts
    GameObject* seleceterright = nullptr; ///< marker of the right choice; shown by it, hidden when the run starts
    Camera* cameraa = nullptr;            ///< the camera the tap's ray is cast through
    GameObject* leftplayer = nullptr;     ///< the left runner, hidden until chosen; "Hit"
    GameObject* rightplayer = nullptr;    ///< the right runner, hidden until chosen; "Jump"
    VirtualCamera* vcam1 = nullptr;       ///< the view of the choice
    VirtualCamera* vcam2 = nullptr;       ///< the view of the run
    GameObject* fakeleft = nullptr;       ///< the left player as seen during the choice; hidden when the run starts
    GameObject* fakeright = nullptr;      ///< the right player as seen during the choice; hidden when the run starts
    Transform* friendwin = nullptr;       ///< where the chosen runner and `emp` run to
    Transform* friendfail = nullptr;      ///< wired, not used
    Transform* enemypos = nullptr;        ///< where the defender runs to
    GameObject* enemyy = nullptr;         ///< the defender; "Slide"
    GameObject* emp = nullptr;            ///< moves with the chosen runner
    GameObject* winn = nullptr;           ///< wired, not used
    GameObject* losee = nullptr;          ///< wired, not used
    GameObject* tutoobject = nullptr;     ///< tutorial hint
    LoadVal* loadVal = nullptr;           ///< the level's result controller

    // ---- Times (game seconds) ----
    static constexpr Seconds kMarkerSeconds = 1.0f;      ///< from the tap to the run
    static constexpr Seconds kDefenderRunSeconds = 4.0f; ///< the defender's run to `enemypos`
    static constexpr Seconds kRunnerRunSeconds = 7.0f;   ///< the chosen runner's run to `friendwin`
    static constexpr Seconds kSlideSeconds = 2.0f;       ///< from the run to the slide
    static constexpr Seconds kTackleSeconds = 1.0f;      ///< from the slide to the hit or the jump
    static constexpr Seconds kResultSeconds = 1.0f;      ///< from the hit or the jump to the result event
    static constexpr Seconds kHandOverSeconds = 1.0f;    ///< from the result event to the hand-over

    /// Level contract start: progression start, tutorial key "switch" (the hint shows on a first play).
    void start() override;
    /// The choice: the first press whose ray meets a player ("a" or "b") chooses him.
    void update() override;

    /// The choice routine: marker, 1 s, then the run and the tackle; ends with `winlose`.
    Routine slc();
    /// Sends the result event and starts the end routine.
    void winlose(bool win);
    /// The end routine: 1 s, then the result to LoadVal.
    Routine LevelChange(bool win);

private:
    bool left = false;
    bool right = false;
    bool choose = false;
    bool istuto = false;
};

} // namespace md
