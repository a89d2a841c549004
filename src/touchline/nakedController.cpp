#include "touchline/nakedController.h"

#include <sstream>
#include <string>

#include "career/LevelContract.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/tween/Tween.h"
#include "touchline/ragdolll.h"

namespace md {

namespace {
constexpr char kGo[] = "go";
constexpr char kCheck[] = "check";

/// A number as the debug log writes it: shortest default form ("270", "312.5").
std::string logNumber(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void nakedController::start() {
    istuto = startLevel(engine(), levelrows::nakedController).istuto;
    startRoutine(waitfirst());
}

void nakedController::shift(GameObject& object, Vec3 delta) {
    object.transform.setPosition(object.transform.position() + delta);
}

void nakedController::update() {
    Input& in = input();
    // 1. The press point.
    if (in.pressed()) mouseStartpos = Vec3{in.position(), 0.0f};
    // 2. Only while held.
    if (!in.held()) return;
    // 3. The present point.
    mouseEndpos = Vec3{in.position(), 0.0f};
    log().info("st: " + logNumber(mouseStartpos.x) + "end:" + logNumber(mouseEndpos.x));
    const float friendX = friend_->transform.position().x;
    // 4. Pointer right of the press point: the steward toward −x, the invader half as far toward +x.
    //    Once the invader has been removed (after a catch) only the steward and `gc` move.
    if (mouseStartpos.x < mouseEndpos.x && friendX > kFriendMinX) {
        shift(*gc, {-kFriendSideStep, 0.0f, 0.0f});
        if (nakedExists()) shift(*naked, {kNakedSideStep, 0.0f, 0.0f});
        shift(*friend_, {-kFriendSideStep, 0.0f, 0.0f});
        return;
    }
    // 5. Pointer left of it: the other way.
    if (mouseStartpos.x > mouseEndpos.x && friendX < kFriendMaxX) {
        shift(*gc, {kFriendSideStep, 0.0f, 0.0f});
        if (nakedExists()) shift(*naked, {-kNakedSideStep, 0.0f, 0.0f});
        shift(*friend_, {kFriendSideStep, 0.0f, 0.0f});
    }
}

Routine nakedController::waitfirst() {
    // 1. (0 s) The invader waits on the hoarding.
    co_await wait(kJumpAfterStartSeconds);
    // 2. (0.5 s) He jumps onto the field; the escape test runs from now on.
    naked->get<Animator>()->setBool("Jump", true);
    engine().tweens().move(*naked, pos1->position(), kJumpSeconds);
    startRoutine(run());
    invokeRepeating(kCheck, 0.0f, kCheckEverySeconds, [this] { check(); });
}

Routine nakedController::run() {
    // 1. (0.5 s)
    co_await wait(kRunAfterJumpSeconds);
    // 2. (1.5 s) The run toward the escape point, seen from the chase view. A catch during the jump may
    //    already have removed the invader: then only the view and the steward's run go on.
    if (nakedExists()) {
        Animator* invader = naked->get<Animator>();
        invader->setBool("Jump", false);
        invader->setBool("Run", true);
        engine().tweens().lookAt(*naked, pos2->position(), kTurnSeconds);
    }
    vcam1->priority = kBackPriority;
    vcam2->priority = kLivePriority;
    invokeRepeating(kGo, 0.0f, kGoEverySeconds, [this] { go(); });
    co_await wait(kHintAfterRunSeconds);
    // 3. (2.5 s) A first play shows how to steer.
    if (istuto) {
        tutoOB->setActive(true);
        startRoutine(stoptuto());
    }
}

Routine nakedController::stoptuto() {
    co_await wait(kHintSeconds);
    // (4.5 s) The tutorial counts as played, whatever has happened by now.
    if (istuto) {
        prefs().setInt(keys::TutoNaked, 1);
        tutoOB->setActive(false);
    }
}

void nakedController::go() {
    const float k = engine().timeScale();
    if (nakedExists()) shift(*naked, {0.0f, 0.0f, -kNakedStepZ * k});
    shift(*friend_, {0.0f, 0.0f, -kFriendStepZ * k});
    shift(*gc, {0.0f, 0.0f, -kFriendStepZ * k});
}

void nakedController::check() {
    if (!nakedExists()) return;
    if (glm::length(naked->transform.position() - pos2->position()) >= kEscapeDistance) return;
    // 1. The runs and the test end.
    cancelInvoke(kCheck);
    cancelInvoke(kGo);
    // 2. Both men get their breath back.
    friend_->get<Animator>()->setBool("Breath", true);
    naked->get<Animator>()->setBool("Breath", true);
    // 3. He got away.
    winfail(false);
}

void nakedController::touchnaked() {
    engine().feel(Felt::Tackle);
    friend_->get<Animator>()->setBool("Catch", true);
    // Both runs stop; the escape test goes on until the invader is removed.
    cancelInvoke(kGo);
    startRoutine(catc());
}

Routine nakedController::catc() {
    // 1. (contact) The steward lunges.
    co_await wait(kRagdollAfterCatchSeconds);
    // 2. (+0.52 s) The invader turns into the ragdoll piece, knocked along the steward's forward.
    GameObject& piece = naked->transform.child(0).gameObject();
    piece.setActive(true);
    piece.transform.setParent(nullptr, true);
    piece.get<ragdolll>()->rb->addForce(kPushForce * friend_->transform.forward());
    engine().destroy(*naked);
    nakedRemoved = true;
    co_await wait(kCarryAfterRagdollSeconds);
    // 3. (+1.04 s) The steward has him.
    piece.transform.setParent(&friend_->transform, true);
    co_await wait(kWinAfterCarrySeconds);
    // 4. (+2.04 s)
    winfail(true);
}

void nakedController::winfail(bool win) {
    endLevel(engine(), win);
    startRoutine(LevelChange(win));
}

Routine nakedController::LevelChange(bool win) {
    co_await wait(kHandOverSeconds);
    handOver(*loadVal, win);
}

} // namespace md
