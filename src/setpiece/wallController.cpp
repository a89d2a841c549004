#include "setpiece/wallController.h"

#include <string>

#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "setpiece/Ball.h"

namespace md {

namespace {
constexpr char kGridTag[] = "Gridd";
constexpr char kContt[] = "contt";
constexpr Seconds kWalkEverySeconds = 0.1f;
constexpr int kPlacementPriority = 100;
constexpr int kBackPriority = 10;
// The shot routine's pauses, game time from the kick.
constexpr Seconds kJumpAtSeconds = 1.4f;
constexpr Seconds kFlyAfterJumpSeconds = 0.8f;
constexpr Seconds kViewBackAfterFlySeconds = 0.1f;
constexpr Seconds kDiveAfterViewSeconds = 0.6f;
constexpr Seconds kStopAfterDiveSeconds = 0.6f;
constexpr Seconds kDropSeconds = 1.0f;
constexpr float kDropPullZ = 0.5f;
// Won: 1 s celebration, 0.5 s complete, 1 s hand-over. Lost: 2 s beaten, 0.5 s fail, 1 s hand-over.
constexpr Seconds kWonCelebrateSeconds = 1.0f;
constexpr Seconds kWonCompleteSeconds = 0.5f;
constexpr Seconds kWonHandOverSeconds = 1.0f;
constexpr Seconds kLostBeatenSeconds = 2.0f;
constexpr Seconds kLostFailSeconds = 0.5f;
constexpr Seconds kLostHandOverSeconds = 1.0f;
} // namespace

void wallController::start() {
    const LevelStart s = startLevel(engine(), levelrows::wallController, tutoOB);
    SelectedAnim = s.SelectedAnim;
    istuto = s.istuto;
    // A first play always sees the kick from the right spot.
    const int side = random().below(2);
    enemyleft = side == 0 && prefs().getInt(keys::TutoWall) != 0;
    randomm();
}

void wallController::randomm() {
    spc->setPosition(0, ball->position());
    spc->setHandles(0, kStartHandleIn, spc->points[0].handleOut);
    spc->setPosition(1, enemyleft ? poss2->position() : poss1->position());
    // The drawn path is rebuilt from the path whenever it changes.
    pathMesh->points = spc->sample();
}

void wallController::update() {
    Input& in = input();
    PhysicsSystem& physics = engine().physics();
    // 1. A press on the grid starts the walk.
    if (in.pressed() && edit) {
        if (auto hit = physics.raycast(engine().screenRay(in.position())); hit && hit->tag == kGridTag)
            invokeRepeating(kContt, 0.0f, kWalkEverySeconds, [this] { contt(); });
    }
    // 2. While held, the wall slides toward the pointer's grid point when it is within reach.
    if (in.held() && edit) {
        if (auto hit = physics.raycast(engine().screenRay(in.position())); hit && hit->tag == kGridTag) {
            const Vec3 h = hit->point;
            Transform& w = wallref->transform;
            const float step = kStepPerDistance * glm::length(w.position() - h);
            if (glm::length(w.position() - h) < kReach && w.position().x < h.x) {
                left = false;
                right = true;
                w.setPosition(w.position() + Vec3{step, 0.0f, 0.0f});
            }
            if (glm::length(w.position() - h) < kReach && w.position().x > h.x) {
                left = true;
                right = false;
                w.setPosition(w.position() - Vec3{step, 0.0f, 0.0f});
            }
            log().info(std::to_string(glm::length(w.position() - h)));
        }
    }
    // 3. Letting go ends the walk.
    if (in.released() && edit) stopwalk();
}

void wallController::contt() {
    for (Animator* player : wallplayers) {
        if (right) {
            player->setBool("Right", true);
            player->setBool("Left", false);
        }
        if (left) {
            player->setBool("Left", true);
            player->setBool("Right", false);
        }
    }
}

void wallController::stopwalk() {
    cancelInvoke(kContt);
    for (Animator* player : wallplayers) {
        player->setBool("Left", false);
        player->setBool("Right", false);
    }
}

void wallController::shoot() {
    btnn->setActive(false);
    prefs().setInt(keys::TutoWall, 1);
    tutoOB->setActive(false);
    edit = false;
    wallref->get<Collider>()->enabled = true;
    vcam1->priority = kBackPriority;
    vcam2->priority = kPlacementPriority;
    shooter->setActive(true);
    shooter->transform.setPosition((enemyleft ? leftpos : rightpos)->position());
    enmyAnm->setBool("right", !enemyleft);
    startRoutine(ShootStart());
}

Routine wallController::ShootStart() {
    // 1. (0 s) The drawn path goes; the wall waits for the run-up.
    pathMesh->enabled = false;
    co_await wait(kJumpAtSeconds);
    // 2. (1.4 s) The wall jumps.
    for (Animator* player : wallplayers) player->setBool("Jump", true);
    co_await wait(kFlyAfterJumpSeconds);
    // 3. (2.2 s) The ball flies.
    pathFollower->speedPerSecond = kFlightSpeedPerSecond;
    co_await wait(kViewBackAfterFlySeconds);
    // 4. (2.3 s) Back to the placement view.
    vcam1->priority = kPlacementPriority;
    vcam2->priority = kBackPriority;
    co_await wait(kDiveAfterViewSeconds);
    // 5. (2.9 s) The keeper dives to the kick's side.
    goalkeeper->setBool(enemyleft ? "SaveRight" : "SaveLeft", true);
    co_await wait(kStopAfterDiveSeconds);

    // 6. (3.5 s) The ball is stopped where it is and dropped; the wall contact so far decides.
    ballreff->get<PathFollower>()->follow = false;
    Rigidbody* body = ballreff->get<Rigidbody>();
    body->useGravity = false;
    body->isKinematic = true;
    kale->enabled = true;
    const Vec3 at = ballreff->transform.position();
    engine().tweens().move(*ballreff, Vec3{at.x, Ball::kDropY, at.z + kDropPullZ}, kDropSeconds).setEase(Ease::OutBounce);
    if (win) {
        co_await wait(kWonCelebrateSeconds);
        // 7. (4.5 s) The wall celebrates.
        for (Animator* player : wallplayers) celebrate(*player, SelectedAnim);
        co_await wait(kWonCompleteSeconds);
        // 8. (5.0 s)
        endLevel(engine(), true);
        co_await wait(kWonHandOverSeconds);
        // 9. (6.0 s)
        handOver(*loadVal, true);
    } else {
        co_await wait(kLostBeatenSeconds);
        // 10. (5.5 s) Keeper and wall are beaten.
        goalkeeper->setBool("Fail2", true);
        for (Animator* player : wallplayers) player->setBool("Fail", true);
        co_await wait(kLostFailSeconds);
        // 11. (6.0 s)
        endLevel(engine(), false);
        co_await wait(kLostHandOverSeconds);
        // 12. (7.0 s)
        handOver(*loadVal, false);
    }
}

} // namespace md
