/*
 * Compares each update's position with the one stored before it, so `animator` must be set before
 * the first update.
 */
#include "scenes/RunWhileMoving.h"

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Transform.h"

namespace md {

void RunWhileMoving::start() { last = transform().position(); }

void RunWhileMoving::update() {
    const Vec3 now = transform().position();
    animator->setBool("Run", glm::distance(now, last) > kStandingStep);
    last = now;
}

} // namespace md
