#include "setpiece/GameController.h"

#include "career/LevelContract.h"
#include "career/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"
#include "platform/services/Log.h"
#include "setpiece/Ball.h"

namespace md {

namespace {
constexpr Seconds kDiveAfterSeconds = 2.0f;
constexpr Seconds kShotAfterSeconds = 0.1f;
constexpr Seconds kShotSeconds = 0.9f;
constexpr Seconds kWindowAfterSeconds = 0.4f;
constexpr Seconds kWindowSeconds = 0.05f; // 5 s of real time at 0.01
constexpr Seconds kClosingViewAfterSeconds = 0.2f;
constexpr Seconds kEndingAfterSeconds = 2.0f;
constexpr Seconds kThrowAfterSeconds = 2.0f;
constexpr Seconds kThrowBallSeconds = 1.5f;
constexpr Seconds kThrowCameraSeconds = 1.0f;
constexpr Seconds kReleaseSeconds = 1.0f;
constexpr Vec3 kReleaseShift{-0.5f, 0.0f, 2.0f};
constexpr int kLowPriority = 10;
constexpr int kHighPriority = 100;
} // namespace

GameController::Shot GameController::shotFor(bool right, int kind, bool tutorial) const {
    if (right) return kind == 1 ? Shot{rightPos, handSpriter} : Shot{rightpos2, footSpriter};
    // A first play on the left is always a glove save.
    if (kind == 1 || tutorial) return Shot{leftPos, handSpritel};
    return Shot{leftpos2, footSpritel};
}

void GameController::awake() { engine().analytics().initialize(); }

void GameController::start() {
    istuto = startLevel(engine(), levelrows::GameController).istuto;
    rnd = random().below(2);
    randompos();
}

void GameController::randompos() {
    // The side alternates from one start to the next; a first play is always shot to the left.
    bool right = false;
    if (prefs().getInt(keys::Ver) != 0) {
        prefs().setInt(keys::Ver, 0);
    } else {
        prefs().setInt(keys::Ver, 1);
        right = !istuto;
    }
    if (right) {
        enmyAnm->setBool("right", true);
        enemyRef->transform.setPosition(enemyleft->position());
        Isright = true;
        goalkepper->transform.setPosition(playerposRight->position());
    } else {
        Isright = false;
        enmyAnm->setBool("right", false);
        goalkepper->transform.setPosition(playerposLeft->position());
        enemyRef->transform.setPosition(enemyright->position());
    }
    startRoutine(SHOOT());
}

Routine GameController::SHOOT() {
    // 1-2. The keeper dives to the shot's side (his own left for a shot to the right).
    co_await wait(kDiveAfterSeconds);
    goalkepperanim->setBool(Isright ? "SaveLeft" : "SaveRight", true);
    co_await wait(kShotAfterSeconds);

    // 3. The shot, and the flight view of its side.
    ballrb->isKinematic = true;
    engine().tweens().move(*ball, shot().target->position(), kShotSeconds);
    myCam->priority = kLowPriority;
    (Isright ? myCam20 : myCam2)->priority = kHighPriority;
    co_await wait(kWindowAfterSeconds);

    // 4. The edit window: slow motion while the limbs are dragged.
    engine().destroy(*enemyRef);
    StartEdit();
    stopTime();
    co_await wait(kWindowSeconds);

    // 5. Normal speed again.
    engine().setTimeScale(1.0f);
    StopEdit();
    co_await wait(kClosingViewAfterSeconds);

    // 6. The closing view of the shot's side.
    myCam->priority = kLowPriority;
    myCam2->priority = kLowPriority;
    myCam20->priority = kLowPriority;
    (Isright ? myCam4 : myCam3)->priority = kHighPriority;
    co_await wait(kEndingAfterSeconds);

    // 7. Goal: the keeper kneels where he landed.
    if (!win) {
        goalkepperanim->setBool("Fail", true);
        const Vec3 at = goalkepper->transform.position();
        goalkepper->transform.setPosition(Vec3{Isright ? kFailSpotRightX : kFailSpotLeftX, at.y, kFailSpotZ});
        startRoutine(FinishLevel());
        co_return;
    }

    // 7-8. Save: the keeper gets up and throws the second ball out; the camera follows it.
    goalkepperanim->setBool("Throw", true);
    co_await wait(kThrowAfterSeconds);
    ballreff->transform.setParent(nullptr, true);
    kale->enabled = true;
    engine().tweens().moveZ(*ballreff, kThrowBallZ, kThrowBallSeconds);
    engine().tweens().moveZ(Isright ? myCam4->gameObject() : *mancamm, kThrowCameraZ, kThrowCameraSeconds);
    log().info("thorw");
    startRoutine(FinishLevel());
}

void GameController::stopTime() {
    engine().setTimeScale(kSlowTimeScale);
    shot().marker->setActive(true);
}

void GameController::StartEdit() {
    // The IK objects start where the limbs are in the dive.
    const Animator& keeper = *goalkepperanim;
    LhndRef->transform.setPosition(keeper.boneWorldPosition(Bone::HandL));
    LarmRef->transform.setPosition(keeper.boneWorldPosition(Bone::ForearmL));
    LfootRef->transform.setPosition(keeper.boneWorldPosition(Bone::FootL));
    LlegRef->transform.setPosition(keeper.boneWorldPosition(Bone::ShinL));
    RhndRef->transform.setPosition(keeper.boneWorldPosition(Bone::HandR));
    RarmRef->transform.setPosition(keeper.boneWorldPosition(Bone::ForearmR));
    RfootRef->transform.setPosition(keeper.boneWorldPosition(Bone::FootR));
    RlegRef->transform.setPosition(keeper.boneWorldPosition(Bone::ShinR));
    lh->weight = 1.0f;
    rh->weight = 1.0f;
    lf->weight = 1.0f;
    rf->weight = 1.0f;
    for (GameObject* g : sps) g->setActive(true);
    invokeRepeating("eqpos", 0.0f, kEqposInterval, [this] { eqpos(); });
    if (istuto) tutoOB->setActive(true);
}

void GameController::eqpos() {
    const Animator& keeper = *goalkepperanim;
    sphndr->transform.setPosition(keeper.boneWorldPosition(Bone::HandR));
    sphndl->transform.setPosition(keeper.boneWorldPosition(Bone::HandL));
    spfootr->transform.setPosition(keeper.boneWorldPosition(Bone::FootR));
    spfootl->transform.setPosition(keeper.boneWorldPosition(Bone::FootL));
}

void GameController::update() {
    // The limb handles answer in every phase; the grid only takes rays while a handle is held.
    Input& in = input();
    auto cast = [this, &in] { return engine().physics().raycast(engine().screenRay(in.position()), Layers::Pick); };
    if (in.pressed()) {
        const auto hit = cast();
        if (hit && hit->tag == "Edit") {
            slcobj = hit->object;
            slcobj->get<Collider>()->enabled = false;
            gridd->get<Collider>()->enabled = true;
        }
    }
    if (in.held() && slcobj) {
        const auto hit = cast();
        if (hit && hit->tag == "Gridd") slcobj->transform.setPosition(hit->point);
    }
    if (in.released() && slcobj) {
        slcobj->get<Collider>()->enabled = true;
        slcobj = nullptr;
        gridd->get<Collider>()->enabled = false;
    }
}

void GameController::otherball(bool /*foot*/) { win = true; }

void GameController::StopEdit() {
    prefs().setInt(keys::TutoBlock, 1);
    shot().marker->setActive(false);
    if (!win) {
        // Nothing caught it yet: the ball goes on past its target.
        ballrb->isKinematic = false;
        const Vec3 target = shot().target->position();
        const Vec3 past = transform().rotation() * (target + kReleaseShift);
        engine().tweens().move(*ball, past, kReleaseSeconds).setOnComplete([this] { ballgo(); });
        ball->get<Ball>()->ballpos = Isright ? rightPos : leftPos;
    }
    for (GameObject* g : sps) g->setActive(false);
    invokeRepeating("sss", 0.0f, kFadeInterval, [this] { sss(); });
}

void GameController::setFadeWeights(float weight) {
    rh->weight = weight;
    lh->weight = weight;
    lf->weight = weight;
    rf->weight = weight;
}

void GameController::sss() {
    if (s > 0.0f) {
        setFadeWeights(s);
        s -= kFadeStep;
    } else {
        setFadeWeights(0.0f);
        cancelInvoke("sss");
    }
}

void GameController::ballgo() { log().info("balllgooooooo"); }

Routine GameController::FinishLevel() {
    co_await wait(1.0f);
    const bool won = win;
    endLevel(engine(), won);
    co_await wait(won ? 1.0f : 0.5f);
    handOver(*loadVal, won);
}

} // namespace md
