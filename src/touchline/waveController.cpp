#include "touchline/waveController.h"

#include "career/LevelContract.h"
#include "career/LevelSequence.h"
#include "career/LoadVal.h"
#include "career/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
constexpr char kBardown[] = "bardown";
constexpr Seconds kCompleteAfterSeconds = 1.0f;
constexpr Seconds kHandOverAfterSeconds = 1.0f;
constexpr Seconds kLostPauseSeconds = 0.5f;
constexpr Seconds kLostHandOverSeconds = 1.0f;

void setUp(const std::vector<Animator*>& group, bool up) {
    for (Animator* fan : group) fan->setBool("Up", up);
}
} // namespace

void waveController::start() {
    istuto = startLevel(engine(), levelrows::waveController).istuto;
    startRoutine(shake());
}

std::vector<Animator*>& waveController::group(int n) {
    switch (n) {
    case 1: return group1;
    case 2: return group2;
    case 3: return group3;
    case 4: return group4;
    default: return group5;
    }
}

bool waveController::answered(int n) const {
    switch (n) {
    case 1: return t1;
    case 2: return t2;
    case 3: return t3;
    case 4: return t4;
    default: return false;
    }
}

Routine waveController::shake() {
    // 1. The bar shows and starts filling; group 1 rises.
    scbar->setActive(true);
    invokeRepeating(kBardown, 0.0f, kBarStepSeconds, [this] { bardown(); });
    setUp(group1, true);
    co_await wait(halfBeat());
    for (int n = 1; n <= kWindows; ++n) {
        // 2, 4, 6, 8. Window n opens while group n stands.
        openWindow(n);
        co_await wait(halfBeat());
        // 3, 5, 7, 9. Window n closes: group n sits, and the wave goes on only if the window was answered.
        if (!closeWindow(n)) {
            startRoutine(win(false));
            co_return;
        }
        // The next group rises for half a beat; the finish stands a whole one.
        co_await wait(n < kWindows ? halfBeat() : w);
    }
    // 10. The finish sits down: won.
    setUp(group5, false);
    startRoutine(win(true));
}

void waveController::openWindow(int n) {
    engine().setTimeScale(kSlowTimeScale);
    isTouch = true;
    if (n > 1) log().info("bas");
    if (istuto) tutoOB->setActive(true);
}

bool waveController::closeWindow(int n) {
    engine().setTimeScale(1.0f);
    if (istuto) tutoOB->setActive(false);
    // The tutorial counts as played once the last window closes, answered or not.
    if (n == kWindows && istuto) prefs().setInt(keys::TutoWave, 1);
    setUp(group(n), false);
    // isTouch stays as it is: after a miss a tap is still taken, but the result stays lost.
    if (!answered(n)) return false;
    setUp(group(n + 1), true);
    return true;
}

void waveController::update() {
    if (!input().pressed() || !isTouch) return;
    // 1. One tap per window.
    isTouch = false;
    // 2-3. The answered flags are a prefix, so the first open one is this window's.
    GameObject* marker = nullptr;
    if (t3 && !t4) {
        t4 = true;
        marker = gr4;
    } else if (t2 && !t3) {
        t3 = true;
        marker = gr3;
    } else if (t1 && !t2) {
        t2 = true;
        marker = gr2;
    } else if (!t1) {
        t1 = true;
        marker = gr1;
    }
    if (!marker) return;
    engine().setTimeScale(1.0f);
    // 4-5. The tap marker and the window's marker pulse.
    pulse(*hndl, kTapPulse);
    pulse(*marker, kWindowPulse);
}

void waveController::pulse(GameObject& marker, float factor) {
    GameObject* m = &marker;
    engine().tweens().scale(marker, marker.transform.localScale * factor, kPulseUpSeconds).setOnComplete([this, m, factor] {
        engine().tweens().scale(*m, m->transform.localScale / factor, kPulseBackSeconds);
    });
}

void waveController::bardown() {
    // Never cancelled: once the bar is full the calls change nothing.
    if (barsize < 1.0f) {
        barsize += kBarStep;
        scrollbar->value = barsize;
    }
}

Routine waveController::win(bool iswin) {
    // 1. Normal speed; the bar goes.
    engine().setTimeScale(1.0f);
    scbar->setActive(false);
    if (!iswin) {
        // 3. Lost: no fail event; the result screen takes over.
        co_await wait(kLostPauseSeconds);
        co_await wait(kLostHandOverSeconds);
        handOver(*loadVal, false);
        co_return;
    }
    // 2. Won.
    co_await wait(kCompleteAfterSeconds);
    endLevel(engine(), true);
    co_await wait(kHandOverAfterSeconds);
    handOver(*loadVal, true);
    // This level moves on by itself and cuts its result screen short, but only once the screen has stored
    // the reward (its next control appears then): leaving at once would lose the 250 and, on a round-up,
    // the ladder's climb.
    co_await waitUntil([this] { return loadVal->nextGO && loadVal->nextGO->activeSelf(); });
    const int next = nextBuiltLevel(engine().scenes(), engine().sceneIndex());
    engine().loadScene(next < 0 ? kMenuIndex : next);
}

} // namespace md
