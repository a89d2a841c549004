#include "passing/SwitchController.h"

#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr char kLeftTag[] = "a";
constexpr char kRightTag[] = "b";
constexpr int kBackPriority = 10;
constexpr int kLivePriority = 100;
} // namespace

void SwitchController::start() {
    istuto = startLevel(engine(), levelrows::SwitchController, tutoobject).istuto;
}

void SwitchController::update() {
    Input& in = input();
    const Ray ray = cameraa->screenRay(in.position(), engine().screenSize());
    // Only the first press that meets a player chooses; one on the pitch or on anything else is ignored.
    if (!in.pressed() || choose) return;
    const auto hit = engine().physics().raycast(ray);
    if (!hit) return;
    if (hit->tag == kLeftTag) {
        left = true;
        right = false;
        seleceterleft->setActive(true);
    } else if (hit->tag == kRightTag) {
        left = false;
        right = true;
        seleceterright->setActive(true);
    } else {
        return;
    }
    choose = true;
    startRoutine(slc());
}

Routine SwitchController::slc() {
    // 1. (0 s) A first play has seen the tutorial, whatever comes of the choice.
    if (istuto) {
        prefs().setInt(keys::TutoSwitch, 1);
        tutoobject->setActive(false);
    }
    co_await wait(kMarkerSeconds);

    // 2. (1 s) The run view; the markers and the standing figures go, the defender runs in.
    vcam1->priority = kBackPriority;
    vcam2->priority = kLivePriority;
    seleceterleft->setActive(false);
    seleceterright->setActive(false);
    fakeleft->setActive(false);
    fakeright->setActive(false);
    TweenSystem& tweens = engine().tweens();
    tweens.move(*enemyy, enemypos->position(), kDefenderRunSeconds);

    // 3. The chosen runner sets off, `emp` with him.
    GameObject& runner = left ? *leftplayer : *rightplayer;
    runner.setActive(true);
    tweens.move(runner, friendwin->position(), kRunnerRunSeconds);
    tweens.move(*emp, friendwin->position(), kRunnerRunSeconds);
    co_await wait(kSlideSeconds);

    // 4. (3 s) The slide.
    enemyy->get<Animator>()->setBool("Slide", true);
    co_await wait(kTackleSeconds);

    // 5. (4 s) The left runner is hit; the right one jumps the tackle.
    Animator& runnerAnimator = *runner.get<Animator>();
    runnerAnimator.setBool(left ? "Hit" : "Jump", true);
    if (left) engine().feel(Felt::Tackle);
    co_await wait(kResultSeconds);

    // 6. (5 s) The result.
    if (right) runnerAnimator.setBool("Jump", false);
    winlose(right);
}

void SwitchController::winlose(bool win) {
    endLevel(engine(), win);
    startRoutine(LevelChange(win));
}

Routine SwitchController::LevelChange(bool win) {
    co_await wait(kHandOverSeconds);
    handOver(*loadVal, win);
}

} // namespace md
