#include "setpiece/FreekickController.h"

#include <glm/gtx/norm.hpp>

#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/path/Path.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr char kGridTag[] = "Gridd";
constexpr char kCheckBallPos[] = "checkballpos";
constexpr Seconds kCheckFirstSeconds = 0.5f;
constexpr Seconds kCheckEverySeconds = 0.1f;
constexpr float kSameSpotSquared = 1e-10f;
// Goal: net 1 s, complete, 0.7 s, celebration, 0.3 s, keeper beaten, 1 s, hand-over (3 s after the contact).
constexpr Seconds kGoalNetSeconds = 1.0f;
constexpr Seconds kGoalCelebrateSeconds = 0.7f;
constexpr Seconds kGoalKeeperSeconds = 0.3f;
constexpr Seconds kGoalHandOverSeconds = 1.0f;
// Blocked or out: 1 s, fail, 1 s, hand-over (2 s after the contact).
constexpr Seconds kMissFailSeconds = 1.0f;
constexpr Seconds kMissHandOverSeconds = 1.0f;
} // namespace

void FreekickController::start() {
    const LevelStart s = startLevel(engine(), levelrows::FreekickController, tutoOB);
    SelectedAnim = s.SelectedAnim;
    istuto = s.istuto;
}

void FreekickController::update() {
    Input& in = input();
    PhysicsSystem& physics = engine().physics();
    // 1. A press on the grid begins the drag.
    if (in.pressed() && edit) {
        if (auto hit = physics.raycast(engine().screenRay(in.position())); hit && hit->tag == kGridTag) {
            tap = true;
            mouseStartOB->transform.setPosition(hit->point);
        }
    }
    // 2. While held, the aim follows the pointer over the grid; the first grid point closes aiming.
    if (in.held() && tap) {
        if (auto hit = physics.raycast(engine().screenRay(in.position())); hit && hit->tag == kGridTag) {
            edit = false;
            mouseEndOB->transform.setPosition(hit->point);
            trr->emitting = true;
        }
    }
    // 3. The release kicks. Only the first one: once the ball is on its way, later releases (a tap on
    // the result screen, say) leave the shot alone.
    if (in.released() && !edit && !kicked) {
        tap = false;
        kicked = true;
        startRoutine(waiter());
        prefs().setInt(keys::TutoFreekickk, 1);
        tutoOB->setActive(false);
    }
}

Routine FreekickController::waiter() {
    // 1. Go on in the next frame.
    co_await wait(0.0f);

    // 2. The aim point sits at the reference depth; the path runs from the ball to it.
    Vec3 aim = mouseEndOB->transform.position();
    aim.z = refpoint->position().z;
    mouseEndOB->transform.setPosition(aim);
    pathSpline->setPosition(0, ball->position());
    pathSpline->setPosition(1, aim);
    fakeball->setActive(false);

    // 3. Handles: the curl's first control sits halfway across, at fixed heights and depths.
    const Vec3 p0 = pathSpline->points[0].position;
    const Vec3 p1 = pathSpline->points[1].position;
    const float d = p0.x - p1.x;
    tan1x = p0.x + 0.5f * d;
    tan2x = p0.x - 0.5f * d;
    pathSpline->setHandles(0, Vec3{tan1x, kStartHandleIn.y, kStartHandleIn.z},
                           Vec3{tan2x, kStartHandleOut.y, kStartHandleOut.z});
    pathSpline->setHandles(1, Vec3{p1.x, kEndHandleIn.y, kEndHandleIn.z}, Vec3{p1.x, kEndHandleOut.y, kEndHandleOut.z});

    // 4. The kicker runs up; the arrival test starts.
    shooter->setBool("Kick", true);
    invokeRepeating(kCheckBallPos, kCheckFirstSeconds, kCheckEverySeconds, [this] { checkballpos(); });
    co_await wait(kRunUpSeconds);

    // 5. Contact: the ball flies and the keeper dives toward the aim; his body blocks from now on.
    pathFollower->speedPerSecond = kFlightSpeedPerSecond;
    for (GameObject* bone : goalkeeper->bones)
        if (Collider* body = bone ? bone->get<Collider>() : nullptr) body->enabled = true;
    balltr->emitting = true;
    if (aim.x > goalkeeperOB->transform.position().x)
        goalkeeper->setBool("SaveLeft", true);
    else
        goalkeeper->setBool("SaveRight", true);
}

void FreekickController::checkballpos() {
    const Vec3 end = pathSpline->points[1].position;
    if (glm::length2(ballref->transform.position() - end) < kSameSpotSquared) {
        cancelInvoke(kCheckBallPos);
        pathFollower->follow = false;
    }
}

Routine FreekickController::blockk(bool savee) {
    // The first contact decides: a ball that grazes the post touches "Net" and "Out" in one step.
    if (ended) co_return;
    ended = true;
    if (savee) {
        kale->enabled = true;
        engine().feel(Felt::Goal);
        co_await wait(kGoalNetSeconds);
        endLevel(engine(), true);
        co_await wait(kGoalCelebrateSeconds);
        celebrate(*shooter, SelectedAnim);
        co_await wait(kGoalKeeperSeconds);
        goalkeeper->setBool("Fail", true);
        co_await wait(kGoalHandOverSeconds);
        handOver(*loadVal, true);
    } else {
        co_await wait(kMissFailSeconds);
        endLevel(engine(), false);
        shooter->setBool("Fail", true);
        co_await wait(kMissHandOverSeconds);
        handOver(*loadVal, false);
    }
}

} // namespace md
