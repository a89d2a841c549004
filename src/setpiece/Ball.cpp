/*
 * Turns trigger contacts into the ball's reaction and its report to the level. The latch in `once`
 * lets one catch, wall hit or throw-in contact through and closes the other live() branches after
 * it. A catch runs on through a chain: catchBall pulls the ball back, ballstop swaps in a copy,
 * spn drops it and Thr sends it off.
 */
#include "setpiece/Ball.h"

#include "passing/ThrowController.h"
#include "platform/path/Path.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "setpiece/FreekickController.h"
#include "setpiece/GameController.h"
#include "setpiece/wallController.h"

namespace md {

void Ball::onTriggerEnter(const TriggerContact& contact) {
    const std::string& tag = contact.tag;
    if (tag == "hnd" && live()) {
        catchBall(kHandCatchSeconds);
    } else if (tag == "foot" && live()) {
        catchBall(kFootCatchSeconds);
    } else if (tag == "wall" && live()) {
        once = true;
        engine().feel(Felt::Save);
        wallc->win = true;
        // The follower must let go first, or it would go on placing the ball on its path against
        // the pushes below.
        pathFollower->follow = false;
        // A kinematic body does not respond to forces, so this comes before addForce.
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->addForce(transform().forward() * kWallPushBack);
        rb->addForce(transform().up() * kWallPushUp);
    } else if (tag == "Friend" && live()) {
        once = true;
        if (thrw) thrw->Touchh(true);
    } else if (tag == "Enemy" && live()) {
        once = true;
        if (thrw) thrw->Touchh(false);
    } else if (tag == "Block" && live()) {
        pathFollower->follow = false;
        // Without a latch a second contact can start blockk again; the controller's own `ended`
        // flag makes the later one return at once.
        startRoutine(frc->blockk(false));
    } else if (tag == "Net" && live()) {
        startRoutine(frc->blockk(true));
    } else if (tag == "Out" && live()) {
        startRoutine(frc->blockk(false));
    } else if (tag == "Pass" && !fakeball && goo) {
        // Disarmed until ST sets it again, so overlapping "Pass" triggers cannot stack pushes.
        goo = false;
        rb->addForce(Vec3{0.0f, 0.0f, kPassPushZ * forcee});
        startRoutine(ST());
    }
}

void Ball::catchBall(Seconds pullSeconds) {
    once = true;
    engine().feel(Felt::Save);
    rb->isKinematic = true;
    rb->useGravity = false;
    engine()
        .tweens()
        .moveZ(gameObject(), transform().position().z + kCatchPullZ, pullSeconds)
        .setEase(Ease::Linear)
        .setOnComplete([this] { ballstop(); });
    log().info("krutardııııın");
    // The report waits 0.1 s, well inside the shortest pull-back of 0.4 s, after which ballstop
    // destroys this object.
    startRoutine(Catchh(false));
}

Routine Ball::Catchh(bool foot) {
    co_await wait(kCatchReportSeconds);
    gc->otherball(foot);
}

void Ball::remap(const CopyMap& copies) {
    // The ball's own parts follow it onto a copy; references elsewhere stay.
    rb = copies.component(rb);
    pathFollower = copies.component(pathFollower);
}

void Ball::ballstop() {
    GameObject& self = gameObject();
    GameObject& copy = engine().instantiate(self, transform().position(), transform().rotation());
    Ball& twin = *copy.get<Ball>();
    // Set before the drop starts, so triggers the copy falls through are ignored.
    twin.fakeball = true;
    twin.spn();
    engine().destroy(self);
}

void Ball::spn() {
    const Vec3 at = transform().position();
    // Only x comes from `ballpos`; z continues from the pull-back, so a ball caught at z 15 is
    // pulled to 14 and lands at 13.5.
    const Vec3 drop{ballpos->position().x, kDropY, at.z + kDropPullZ};
    engine().tweens().move(gameObject(), drop, kDropSeconds).setEase(Ease::OutBounce);
    startRoutine(Thr());
}

Routine Ball::Thr() {
    co_await wait(kFlyOffDelaySeconds);
    // Read after the wait, when the 1 s drop is over, so the flight starts from the landing spot.
    const Vec3 at = transform().position();
    engine().tweens().moveZ(gameObject(), at.z + kFlyOffZ, kFlyOffSeconds);
    engine().tweens().moveY(gameObject(), at.y + kFlyOffLiftY, kFlyOffSeconds);
}

Routine Ball::ST() {
    co_await wait(kPassCoolSeconds);
    goo = true;
}

void Ball::eq() { transform().setPosition(Vec3{0.0f}); }

} // namespace md
