#include "passing/passing2Controller.h"

#include "career/LevelContract.h"
#include "career/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr char kMove[] = "move";
constexpr char kStopTag[] = "Stopp";
constexpr Seconds kKickSeconds = 0.1f;      // the passer's swing before the ball leaves his foot
constexpr Seconds kReleaseSeconds = 0.05f;  // slow motion lasts this far into the pass
constexpr Seconds kJumpSeconds = 0.8f;
constexpr Seconds kEndEventSeconds = 1.0f;
constexpr Seconds kHandOverSeconds = 1.0f;

Animator& animatorOf(GameObject* player) { return *player->get<Animator>(); }
} // namespace

void passing2Controller::start() {
    const LevelStart s = startLevel(engine(), levelrows::passing2Controller);
    SelectedAnim = s.SelectedAnim;
    istuto = s.istuto; // the hint waits for the first stop
    invokeRepeating(kMove, 0.0f, kMoveEverySeconds, [this] { move(); });
}

void passing2Controller::move() {
    const float d = engine().timeScale() * kStepPerCall * speed;
    const Vec3 towardGoal{0.0f, 0.0f, -d};
    for (GameObject* g : {emp, friend1, friend2}) g->transform.setPosition(g->transform.position() + towardGoal);
    for (GameObject* g : {enemy1, enemy2}) g->transform.setPosition(g->transform.position() - towardGoal);
}

void passing2Controller::onTriggerEnter(const TriggerContact& contact) {
    if (contact.tag != kStopTag || once) return;
    once = true;
    if (firsttrigger) {
        startRoutine(Waiter());
        firsttrigger = false;
    } else if (lasttrigger) {
        startRoutine(Waiter3());
    } else {
        startRoutine(Waiter2());
        lasttrigger = true;
    }
}

void passing2Controller::update() {
    // A press anywhere counts; one per stop.
    if (input().pressed() && cantap) {
        istap = true;
        cantap = false;
        startRoutine(SHOOT());
    }
}

Rigidbody& passing2Controller::ballBody() const { return *ball->get<Rigidbody>(); }

Routine passing2Controller::Waiter() { return tackleStop(*enemy1, *friend1, *friend2); }

Routine passing2Controller::Waiter2() { return tackleStop(*enemy2, *friend2, *friend1); }

Routine passing2Controller::tackleStop(GameObject& defender, GameObject& hit, GameObject& spared) {
    // 1. The defender slides in and time slows: the tap window opens.
    animatorOf(&defender).setBool("Slide", true);
    engine().setTimeScale(kSlowTimeScale);
    if (istuto) tutoOB->setActive(true);
    istap = false;
    cantap = true;
    co_await wait(kTapWindowSeconds);

    // 2. No tap: the tackle lands on the man on the ball and the run is over.
    if (istap) co_return;
    engine().feel(Felt::Tackle);
    animatorOf(&hit).setBool("Hit", true);
    animatorOf(&spared).setBool("Breath", true);
    ballBody().isKinematic = true;
    cancelInvoke(kMove);
    engine().setTimeScale(1.0f);
    startRoutine(win(false));
}

Routine passing2Controller::Waiter3() {
    // 1. On a following frame:
    co_await wait(0.0f);
    // 2. the run ends and the attackers wait in slow motion for the shot, without a deadline.
    cancelInvoke(kMove);
    animatorOf(friend1).setBool("Breath", true);
    animatorOf(friend2).setBool("Breath", true);
    ballBody().isKinematic = true;
    engine().setTimeScale(kSlowTimeScale);
    cantap = true;
}

Routine passing2Controller::SHOOT() {
    // The state of the play at the tap picks the sequence.
    if (last) return shot();
    if (first) return passAndJump(*friend1, "Pass", *fr2ballpos, false);
    return passAndJump(*friend2, "Pass2", *frballpos, true);
}

Routine passing2Controller::shot() {
    // 1. The swing.
    tutoOB->setActive(false);
    Animator& shooter = animatorOf(friend1);
    shooter.setBool("Pass", true);
    co_await wait(kKickSeconds);

    // 2. Normal speed; the ball flies into the goal past the diving keeper, then drops into the net.
    engine().setTimeScale(1.0f);
    engine().tweens().move(*ball, ballposlast->position(), kShotSeconds).setOnComplete([this] {
        ballBody().isKinematic = false;
    });
    goalkeeper->setBool("SaveRight", true);
    co_await wait(kShotSeconds);

    // 3. Both attackers celebrate; the level is won.
    engine().feel(Felt::Goal);
    celebrate(shooter, SelectedAnim);
    celebrate(animatorOf(friend2), SelectedAnim);
    startRoutine(win(true));
    first = false;
}

Routine passing2Controller::passAndJump(GameObject& passer, const char* passBool, Transform& target, bool returnPass) {
    // 1. The swing, still in slow motion.
    tutoOB->setActive(false);
    Animator& anim = animatorOf(&passer);
    anim.setBool(passBool, true);
    co_await wait(kKickSeconds);

    // 2. The ball goes across to the team-mate.
    engine().tweens().move(*ball, target.position(), kPassSeconds);
    co_await wait(kReleaseSeconds);

    // 3. Normal speed: the passer jumps the tackle.
    engine().setTimeScale(1.0f);
    anim.setBool(passBool, false);
    anim.setBool("Jump", true);
    co_await wait(kJumpSeconds);

    // 4. Back to the run; the next stop may open. After the return pass the shot is next, at double speed.
    anim.setBool("Jump", false);
    if (returnPass) {
        last = true;
        speed *= 2.0f;
    }
    once = false;
    first = false;
}

Routine passing2Controller::win(bool wi) {
    if (wi && istuto) {
        tutoOB->setActive(false);
        prefs().setInt(keys::TutoPass2, 1);
    }
    co_await wait(kEndEventSeconds);
    endLevel(engine(), wi);
    co_await wait(kHandOverSeconds);
    handOver(*loadVal, wi);
}

} // namespace md
