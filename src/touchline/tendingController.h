#pragma once
// The injury-treatment level: after the opening view hands over to the close-up, the player holds on the
// wound and the spray lays foam puffs where it points, one at most every 0.05 s. The 19th puff ends the
// spraying; a second later the puffs are gone, the wound shows its treated look and the bandage appears.
// Holding right of where the press began wraps the bandage by 2 per frame (blend shape 0 of `skmsh`);
// the first held frame that finds it past 99 wins, and the result goes to LoadVal 1 s later.
#include <vector>

#include "platform/core/Types.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"

namespace md {

struct Camera;
class GameObject;
class LineRenderer;
class LoadVal;
class SkinnedMesh;
class VirtualCamera;

class tendingController : public Cloneable<tendingController, Behaviour> {
public:
    // ---- Wired by the scene ----
    GameObject* spray = nullptr;        ///< the spray can: shown on a press over the wound, follows the pointer
    VirtualCamera* vcam1 = nullptr;     ///< the opening view
    VirtualCamera* vcam2 = nullptr;     ///< the close-up of the wound, live from 0.5 s
    Camera* cameraa = nullptr;          ///< screen rays are cast through it
    GameObject* sphr = nullptr;         ///< foam puff template (inactive); each spray step shows a copy
    GameObject* spline = nullptr;       ///< wired, not used
    LineRenderer* spr = nullptr;        ///< wired, not used
    GameObject* scratch1 = nullptr;     ///< the wound before treatment, hidden when bandaging starts
    GameObject* scratch2 = nullptr;     ///< the treated wound, shown when bandaging starts
    GameObject* winn = nullptr;         ///< wired, not used
    GameObject* losee = nullptr;        ///< wired, not used
    GameObject* spraytuto = nullptr;    ///< tutorial hint for spraying
    GameObject* bandagetuto = nullptr;  ///< tutorial hint for bandaging
    SkinnedMesh* skmsh = nullptr;       ///< blend shape 0 shows how far the bandage is wrapped (0..100)
    GameObject* bndgg = nullptr;        ///< the bandage, shown when bandaging starts
    LoadVal* loadVal = nullptr;         ///< the level's result controller

    /// Tag of the wound area's collider.
    static constexpr char kAreaTag[] = "Area";
    static constexpr int kPuffCount = 19;
    /// The spray hint goes with this puff.
    static constexpr int kSprayHintPuffs = 5;
    /// Bandage progress per qualifying frame, the progress that wins, and the one that hides the hint.
    static constexpr float kWrapPerFrame = 2.0f;
    static constexpr float kWrapDone = 99.0f;
    static constexpr float kWrapHintGone = 50.0f;
    static constexpr Seconds kCloseUpAtSeconds = 0.5f;
    static constexpr Seconds kSprayAfterCloseUpSeconds = 0.5f;
    static constexpr Seconds kPuffEverySeconds = 0.05f;
    static constexpr Seconds kBandageAfterSpraySeconds = 1.0f;
    static constexpr Seconds kHandOverSeconds = 1.0f;

    /// Level contract start (progression start, tutorial key "tending"), then the opening routine.
    void start() override;
    /// Pointer handling: spraying over the wound, then bandaging by holding right of the press point.
    void update() override;

    /// Decides the level: stores "tending" = 1, hides the bandage hint, sends complete or fail and hands
    /// the result over 1 s later. Only the first call decides; it also ends all pointer handling.
    void winlose(bool win);

    /// Opening routine: the close-up at 0.5 s, spraying allowed from 1 s.
    Routine Changecam();
    /// One spray step: a puff at `pos`; the 19th ends the spraying and brings the bandage a second later.
    Routine Sp(Vec3 pos);
    /// End routine: hands the result to LoadVal after 1 s.
    Routine LevelChange(bool win);

    /// True once the level is decided (tools, the treatment clock, tests).
    bool decided() const { return ended; }

private:
    bool issray = false;
    int count = 0;
    bool sprayfinish = false;
    float to = 0.0f;
    Vec3 mousestart{0.0f};
    Vec3 mouseend{0.0f};
    bool canbandage = false;
    std::vector<GameObject*> balls;
    bool finish = false;
    bool istuto = false;
    bool ended = false;
};

} // namespace md
