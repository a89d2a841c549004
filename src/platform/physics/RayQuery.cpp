/*
 * Answers a ray cast in three passes: gather the bodies whose bounds the ray enters, sort them by
 * entry fraction, then run Bullet's exact single-object test in that order. One callback carries
 * both the body filter and the closest hit so far. The candidate list is a member reused by each
 * cast, so one RayQuery must not run two casts at once.
 */
#include "platform/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace md::physics {

std::optional<PhysicsWorld::RayHit> RayQuery::cast(const BodyTable& table, Vec3 origin, Vec3 direction,
                                                   std::uint32_t layerMask, float length) {
    const float directionLength = glm::length(direction);
    // The negated comparison also rejects NaN, and a zero length would divide by zero below.
    if (!(directionLength > 0.0f) || !std::isfinite(directionLength)) return std::nullopt;
    const Vec3 unit = direction / directionLength;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const BodyTable* table = nullptr;
        std::uint32_t layerMask = ~0u;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Bullet's ray test would stop at triggers too.
            if (!object->hasContactResponse()) return false;
            return (table->bodyOf(object).def.layer & layerMask) != 0;
        }
    };
    const btVector3 from = toBt(origin), to = toBt(origin + unit * length);
    Callback callback(from, to);
    callback.table = &table;
    callback.layerMask = layerMask;
    // Selects Bullet's GJK cast for convex shapes instead of its default sub-simplex one.
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;

    candidates.clear();
    for (std::uint32_t index = 0; index < table.bodies.size(); ++index) {
        const Body& body = table.bodies[index];
        // Bodies kept out of Bullet's world have no broad-phase proxy to read below.
        if (!body.live || !body.inWorld || body.outsideBullet) continue;
        btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle();
        // rayTestSingle does not apply this filter to the body itself, so it must run here.
        if (!callback.needsCollision(proxy)) continue;
        btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
        if (motionOf(body.def) != Motion::Static) body.currentBounds(lo, hi); // moved since its last refit
        // In: the far limit of the ray. Out: the entry fraction, 0 when the ray starts inside the
        // bounds.
        btScalar entry = 1.0f;
        btVector3 normal;
        if (btRayAabb(from, to, lo, hi, entry, normal)) candidates.push_back({entry, index});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.entry != b.entry ? a.entry < b.entry : a.index < b.index;
    });
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    for (const Candidate& c : candidates) {
        // With a hit at 0.003, a candidate entered at 0.004 ends the loop, since later ones enter
        // no sooner.
        if (callback.hasHit() && c.entry >= callback.m_closestHitFraction) break;
        btRigidBody* rigid = table.bodies[c.index].rigid.get();
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, rigid, rigid->getCollisionShape(), rigid->getWorldTransform(), callback);
    }
    if (!callback.hasHit()) return std::nullopt;

    PhysicsWorld::RayHit hit;
    hit.body = table.idOf(callback.m_collisionObject);
    hit.userId = table.bodyOf(callback.m_collisionObject).def.userId;
    // Fractions are of the whole ray: 0.003 of 10000 m is 30 m.
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(toVec(callback.m_hitNormalWorld));
    return hit;
}

} // namespace md::physics
