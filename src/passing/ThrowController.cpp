#include "passing/ThrowController.h"

#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr char kGridTag[] = "Gridd";
constexpr char kGoo[] = "goo";
constexpr int kBackPriority = 10;
constexpr int kFrontPriority = 100;
constexpr float kThrowSpeed = 1.5f; ///< the thrower's "Speed" at the release (0 while he holds the ball)
} // namespace

void ThrowController::start() {
    istuto = startLevel(engine(), levelrows::ThrowController, tutoOB).istuto;
    playerAnim->setBool("ThrowHand", true);
    startRoutine(waiter());
}

Routine ThrowController::waiter() {
    // 1. The thrower lifts the ball.
    co_await wait(kAimOpensSeconds);
    // 2. He holds it.
    playerAnim->setFloat("Speed", 0.0f);
    // 3. The path from the ball to the default landing point; only the two inner handles shape it.
    pathSpline->setPosition(0, ball->position());
    pathSpline->setPosition(1, refpoint->position());
    pathSpline->setHandles(0, kStartHandleIn, kStartHandleOut);
    pathSpline->setHandles(1, kEndHandleIn, kEndHandleOut);
    drawPath();
    // 4. Aiming opens.
    edit = true;
    fakeball->setActive(false);
}

void ThrowController::update() {
    Input& in = input();
    // 1. While held, the path's end follows the pointer over the aiming grid.
    if (in.held() && edit) {
        if (auto hit = engine().physics().raycast(engine().screenRay(in.position())); hit && hit->tag == kGridTag) {
            tap = true;
            pathSpline->setPosition(1, hit->point);
            lastz = hit->point.z;
            lastx = hit->point.x;
            drawPath();
        }
    }
    // 2. The first release after a grid hit throws.
    if (in.released() && tap && edit) throwBall();
}

void ThrowController::throwBall() {
    // 1. Aiming closes for good.
    edit = false;
    // 2. The ball leaves its holder.
    ballref->transform.setParent(nullptr, true);
    // 3. The aim goes.
    linemeshren->enabled = false;
    ballposref->setActive(false);
    // 4. The thrower throws; the receiver stops where he is.
    playerAnim->setFloat("Speed", kThrowSpeed);
    friend_->setBool("Stop", true);
    // 5-6. Both runners turn towards the landing mark; each turn starts the run when it is done.
    TweenSystem& tweens = engine().tweens();
    const Vec3 mark = ballposref->transform.position();
    const Vec3 enemyAt = enemyref->transform.position();
    tweens.lookAt(*enemyref, {mark.x, enemyAt.y, mark.z}, kTurnSeconds).setOnComplete([this] { playersgo(); });
    const Vec3 friendAt = friendref->transform.position();
    tweens.lookAt(*friendref, {mark.x, friendAt.y, mark.z}, kTurnSeconds).setOnComplete([this] { playersgo(); });
    // 7. The view cuts to the second camera ...
    vcam1->priority = kBackPriority;
    vcam2->priority = kFrontPriority;
    // 8. ... which moves behind the landing point; on arrival the speeds are set.
    const Vec3 cam = vcam2ref->transform.position();
    tweens.move(*vcam2ref, {lastx, cam.y + kCameraRise, lastz + kCameraBack}, kCameraMoveSeconds)
        .setEase(Ease::Linear)
        .setOnComplete([this] { distanceCheck(); });
    // 9. The ball flies.
    pathFollower->speedPerSecond = kFlightSpeedPerSecond;
}

void ThrowController::playersgo() {
    friend_->setBool("Run", true);
    enemy->setBool("Run", true);
    invokeRepeating(kGoo, kRunFirstDelaySeconds, kRunEverySeconds, [this] { goo(); });
}

void ThrowController::goo() {
    const Vec3 target = ballref->transform.position();
    Transform& receiver = friendref->transform;
    receiver.setPosition(glm::mix(receiver.position(), target, fdspeed * kReceiverStep));
    Transform& opponent = enemyref->transform;
    opponent.setPosition(glm::mix(opponent.position(), target, edpseed * kOpponentStep));
}

void ThrowController::distanceCheck() {
    const Vec3 at = ballref->transform.position();
    const float receiverGap = glm::distance(friend_->transform().position(), at);
    const float opponentGap = glm::distance(enemy->transform().position(), at);
    if (receiverGap > opponentGap) {
        edpseed = kFastFactor;
        fdspeed = kSlowFactor;
    } else {
        edpseed = kSlowFactor;
        fdspeed = kFastFactor;
    }
}

void ThrowController::Touchh(bool friendd) {
    if (!tch) {
        // 1. The first contact: the ball stops following the path; the tutorial is done either way.
        tch = true;
        pathFollower->follow = false;
        tutoOB->setActive(false);
        prefs().setInt(keys::TutoThrow, 1);
        if (friendd) {
            // 2. The receiver has it: the ball is pushed on and the run goes on.
            win = true;
            ballref->get<Rigidbody>()->addForce(ballref->transform.forward() * kWinPush);
        } else {
            // 3. The opponent has it: both runners stop, the receiver looks back towards his goal.
            win = false;
            friend_->setBool("Fail", true);
            enemy->setBool("Run", false);
            enemy->setBool("Stop", true);
            cancelInvoke(kGoo);
            engine().tweens().lookAt(*friendref, goalkpref->transform.position(), kFailTurnSeconds);
        }
    }
    startRoutine(fnt());
}

Routine ThrowController::fnt() {
    endLevel(engine(), win);
    co_await wait(kHandOverSeconds);
    handOver(*loadVal, win);
}

void ThrowController::drawPath() { linemeshren->points = pathSpline->sample(); }

} // namespace md
