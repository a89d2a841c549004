#include "scenes/LooseBall.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/path/Path.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace md {

void LooseBall::update() {
    if (loose) {
        if (maxSpeed > 0.0f) {
            const Vec3 v = rb->velocity();
            if (glm::length(v) > maxSpeed) rb->setVelocity(glm::normalize(v) * maxSpeed);
        }
        return;
    }
    const Vec3 at = transform().position();
    if (follower->follow) {
        const Seconds dt = engine().deltaTime();
        // Measured while it travels; waiting at the path's end it keeps the speed it arrived with.
        if (measured && dt > 0.0f && follower->speedPerSecond > 0.0f && !follower->reachedEnd())
            velocity = (at - last) / dt;
        last = at;
        measured = true;
        if (facing) transform().setRotation(facing->rotation());
        return;
    }
    // A follower switched off before the ball ever flew keeps it where the level put it.
    if (follower->speedPerSecond <= 0.0f) return;
    loose = true;
    rb->isKinematic = false;
    rb->useGravity = true;
    Vec3 release = follower->reachedEnd() ? velocity * keepAtEnd
                                          : velocity * keepWhenStopped + Vec3{0.0f, liftWhenStopped, 0.0f};
    if (follower->reachedEnd() && dropAtEnd > 0.0f) release.y = std::min(release.y, 0.0f) - dropAtEnd;
    // Given as a force for one physics step: the next step first makes the body dynamic (at rest), then
    // applies it, whether or not a step comes before the next tick.
    rb->addForce(release * (rb->mass / PhysicsWorld::kStepSeconds));
}

} // namespace md
