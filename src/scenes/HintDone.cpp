/*
 * Two conditions fire on a change since the last tick, the covers for as long as they are up.
 */
#include "scenes/HintDone.h"

#include "platform/scene/Engine.h"

namespace md {

// An object shown at the start and hidden before the first update still counts as gone.
void HintDone::start() { wasUp = goneWith && goneWith->activeSelf(); }

void HintDone::update() {
    bool done = false;
    const bool slow = engine().timeScale() < 1.0f;
    if (afterSlowMotion && wasSlow && !slow) done = true;
    wasSlow = slow;
    if (goneWith) {
        const bool up = goneWith->activeSelf();
        if (wasUp && !up) done = true;
        wasUp = up;
    }
    for (GameObject* cover : covers)
        if (cover && cover->activeInHierarchy()) done = true;
    if (done && hint->activeSelf()) hint->setActive(false);
}

} // namespace md
