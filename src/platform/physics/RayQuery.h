#pragma once
// Screen rays against the bodies (inside the physics folder only).
//
// Bullet's own ray test casts against every body whose bounds the ray crosses, in its broad phase's
// order, each cast a GJK search. Here the bounds are taken nearest first and the search ends at the
// first whose entry lies beyond the nearest hit so far: a shape lies within its bounds by the contact
// threshold (2 cm, far more than the cast's error), so nothing beyond can be nearer. Bounds entered at
// the same point are taken in slot order, so the answer never depends on the broad phase's order.
#include "platform/physics/PhysicsBody.h"

#include <optional>
#include <vector>

namespace md::physics {

class RayQuery {
public:
    /// Nearest enabled, non-trigger body on `layerMask` along `direction` (normalised here) up to `length`.
    std::optional<PhysicsWorld::RayHit> cast(const BodyTable& table, Vec3 origin, Vec3 direction, std::uint32_t layerMask,
                                             float length);

private:
    /// A body whose bounds the ray enters, and where (0..1 along the ray).
    struct Candidate {
        btScalar entry;
        std::uint32_t index;
    };
    std::vector<Candidate> candidates; ///< scratch, kept between casts
};

} // namespace md::physics
