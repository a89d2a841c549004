#include "passing/PassingController.h"

#include "career/LevelContract.h"
#include "career/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr char kGridTag[] = "Gridd";
// The pass routine's waits after the pass: normal speed and the second view, the shot, the goal, the
// celebration, the hand-over (3.7 s from the pass in all).
constexpr Seconds kNormalSpeedAfterSeconds = 0.1f;
constexpr Seconds kShotAfterSeconds = 0.6f;
constexpr Seconds kGoalAfterSeconds = 0.5f;
constexpr Seconds kCelebrateAfterSeconds = 1.5f;
constexpr Seconds kWonHandOverSeconds = 1.0f;
// The deadline routine's waits after the tackle lands: 1 s, then 2 s, then the hand-over.
constexpr Seconds kLostFirstSeconds = 1.0f;
constexpr Seconds kLostSecondSeconds = 2.0f;
} // namespace

void PassingController::start() {
    const LevelStart s = startLevel(engine(), levelrows::PassingController, tutoOB);
    SelectedAnim = s.SelectedAnim;
    istuto = s.istuto;

    // 1-2. Passer and defender run in; they arrive together.
    TweenSystem& tweens = engine().tweens();
    tweens.move(*friend_, pos1->position(), kApproachSeconds).setEase(Ease::Linear).setOnComplete([this] { stopp(); });
    tweens.move(*enemy, pos2->position(), kApproachSeconds).setEase(Ease::Linear).setOnComplete([this] {
        enemyanim->setBool("Slide", true);
    });
}

void PassingController::stopp() {
    mouseStartOB->transform.setPosition(friend_->transform.position());
    ball->isKinematic = true;
    edit = true;
    engine().setTimeScale(kSlowTimeScale);
    friendanim->setBool("Breath", true);
    startRoutine(checkwin());
}

void PassingController::update() {
    Input& in = input();
    PhysicsSystem& physics = engine().physics();
    const Ray ray = engine().screenRay(in.position());
    // 1. A press on the grid while the swipe is open starts it at the press point.
    if (in.pressed() && edit) {
        if (auto hit = physics.raycast(ray); hit && hit->tag == kGridTag) {
            tap = true;
            mouseStartOB->transform.setPosition(hit->point);
        }
    }
    // 2. Held over the grid: the swipe is complete; the end marker and its trail follow the pointer.
    if (in.held() && tap) {
        if (auto hit = physics.raycast(ray); hit && hit->tag == kGridTag) {
            edit = false;
            mouseEndOB->transform.setPosition(hit->point);
            trr->emitting = true;
            done = true;
        }
    }
    // 3. The first release after a complete swipe passes.
    if (in.released() && !edit && once && done) {
        once = false;
        tap = false;
        friendanim->setBool("Pass", true);
        balltr->emitting = true;
        startRoutine(SHOOT());
    }
}

Routine PassingController::SHOOT() {
    // 1. The tutorial is done once a pass is played; the foot meets the ball 0.14 s later.
    if (losee) co_return;
    prefs().setInt(keys::TutoPassing, 1);
    tutoOB->setActive(false);
    co_await wait(kPassAfterSeconds);

    // 2. The pass, unless the tackle came first.
    if (losee) co_return;
    engine().tweens().move(ball->gameObject(), ballposs->position(), kPassSeconds);
    win = true;
    co_await wait(kNormalSpeedAfterSeconds);

    // 3. Normal speed, the receiver's view; he turns to the goal and shoots.
    engine().setTimeScale(1.0f);
    vcam1->priority = kLowPriority;
    vcam2->priority = kHighPriority;
    const Vec3 target = ballposs2->position();
    const Vec3 facing{target.x, friend2->transform.position().y, target.z};
    engine().tweens().lookAt(*friend2, facing, kTurnSeconds).setOnComplete([this] { friendanim2->setBool("Shoot", true); });
    co_await wait(kShotAfterSeconds);

    // 4. The keeper dives the wrong way; the ball flies in and drops into the net.
    goalkeeper->setBool("SaveLeft", true);
    engine().tweens().move(ball->gameObject(), target, kShotSeconds).setOnComplete([this] { ball->isKinematic = false; });
    co_await wait(kGoalAfterSeconds);

    // 5. The net shakes.
    kale->enabled = true;
    engine().feel(Felt::Goal);
    co_await wait(kCelebrateAfterSeconds);

    // 6. The receiver celebrates, the keeper is beaten.
    celebrate(*friendanim2, SelectedAnim);
    goalkeeper->setBool("Fail2", true);
    endLevel(engine(), true);
    co_await wait(kWonHandOverSeconds);

    // 7. The result.
    handOver(*loadVal, true);
}

Routine PassingController::checkwin() {
    // 1. The tackle lands 0.4 s after the stop.
    co_await wait(kDeadlineSeconds);

    // 2. Too late: the passer is hit, normal speed again.
    if (win) co_return;
    endLevel(engine(), false);
    losee = true;
    engine().feel(Felt::Tackle);
    friendanim->setBool("Hit", true);
    friendanim2->setBool("Fail", true);
    engine().setTimeScale(1.0f);
    co_await wait(kLostFirstSeconds);

    // 3-4. The result.
    co_await wait(kLostSecondSeconds);
    handOver(*loadVal, false);
}

} // namespace md
