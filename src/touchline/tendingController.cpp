#include "touchline/tendingController.h"

#include "career/LevelContract.h"
#include "career/LoadVal.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {
constexpr int kBackPriority = 10;
constexpr int kCloseUpPriority = 100;
constexpr std::size_t kWrapShape = 0;
} // namespace

void tendingController::start() {
    istuto = startLevel(engine(), levelrows::tendingController).istuto;
    startRoutine(Changecam());
}

Routine tendingController::Changecam() {
    // 1. The opening view for half a second.
    co_await wait(kCloseUpAtSeconds);
    // 2. The close-up takes over.
    vcam1->priority = kBackPriority;
    vcam2->priority = kCloseUpPriority;
    co_await wait(kSprayAfterCloseUpSeconds);
    // 3. Spraying may begin.
    issray = true;
    if (istuto) spraytuto->setActive(true);
}

void tendingController::update() {
    Input& in = input();
    if (!in.pressed() && !in.held() && !in.released()) return;

    // 1. The ray through the pointer, for the press and the spraying.
    const Vec2 at = in.position();
    const auto hit = engine().physics().raycast(cameraa->screenRay(at, engine().screenSize()));
    const bool onArea = hit && hit->tag == kAreaTag;

    // 2. A press sets the reference point; over the wound it brings the spray out.
    if (in.pressed()) {
        mousestart = Vec3{at, 0.0f};
        if (onArea && !sprayfinish) spray->setActive(true);
    }

    // 3. While held.
    if (in.held() && !finish) {
        // a. Bandaging: right of where this press began, the bandage wraps a step further.
        if (sprayfinish && canbandage) {
            mouseend = Vec3{at, 0.0f};
            if (at.x > mousestart.x) {
                if (to > kWrapDone) {
                    finish = true;
                    winlose(true);
                }
                to += kWrapPerFrame;
                skmsh->setBlendShapeWeight(kWrapShape, to);
                if (to > kWrapHintGone) bandagetuto->setActive(false);
            }
        }
        // b. Spraying: the spray follows the pointer over the wound and lays a puff when it may.
        if (onArea) {
            Transform& s = spray->transform;
            s.setPosition(Vec3{hit->point.x, hit->point.y, s.position().z});
            if (issray && !sprayfinish) startRoutine(Sp(hit->point));
        }
    }

    // 4. Letting go puts the spray away.
    if (in.released()) spray->setActive(false);
}

Routine tendingController::Sp(Vec3 pos) {
    // 1. A puff of random size at the spray's point; no other step until this one has waited.
    ++count;
    const float s = sphr->transform.localScale.x;
    const float r = random().range(s, 2.0f * s);
    issray = false;
    GameObject& puff = engine().instantiate(*sphr, pos, Quat{1.0f, 0.0f, 0.0f, 0.0f});
    puff.setActive(true);
    balls.push_back(&puff);
    puff.transform.localScale = Vec3{r};
    co_await wait(kPuffEverySeconds);

    // 2. The spray hint has done its job after a few puffs.
    if (count >= kSprayHintPuffs) spraytuto->setActive(false);

    // 3. Enough foam: the spraying is over. Otherwise the next step may start.
    if (count < kPuffCount) {
        issray = true;
        co_return;
    }
    sprayfinish = true;
    spray->setActive(false);
    co_await wait(kBandageAfterSpraySeconds);

    // 4. Bandaging: the foam goes, the wound shows its treated look, the bandage comes out.
    canbandage = true;
    bndgg->setActive(true);
    scratch1->setActive(false);
    scratch2->setActive(true);
    for (GameObject* ball : balls) engine().destroy(*ball);
    balls.clear();
    if (istuto) bandagetuto->setActive(true);
}

void tendingController::winlose(bool win) {
    // A second decision (the treatment clock running out on a won level, say) changes nothing.
    if (ended) return;
    ended = true;
    finish = true;
    prefs().setInt(keys::TutoTending, 1);
    bandagetuto->setActive(false);
    endLevel(engine(), win);
    startRoutine(LevelChange(win));
}

Routine tendingController::LevelChange(bool win) {
    co_await wait(kHandOverSeconds);
    handOver(*loadVal, win);
}

} // namespace md
