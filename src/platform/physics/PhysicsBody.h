#pragma once
// Inside the physics folder only (it includes Bullet): one body as PhysicsWorld keeps it beside Bullet's
// rigid body, and the table of bodies that turns handles into bodies. PhysicsWorld.cpp makes and changes
// bodies; TriggerContacts.cpp and RayQuery.cpp read them.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace md::physics {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(glm::normalize(rotation)), toBt(position)); }

enum class Motion { Static, Dynamic, Kinematic };

inline Motion motionOf(const BodyDef& def) {
    if (def.kinematic) return Motion::Kinematic;
    return def.mass > 0.0f ? Motion::Dynamic : Motion::Static;
}

/// Key of an unordered pair of bodies: the lower id in the high half.
inline std::uint64_t pairKey(BodyId x, BodyId y) {
    const BodyId low = std::min(x, y), high = std::max(x, y);
    return (std::uint64_t(low) << 32) | high;
}

struct Body {
    std::uint32_t generation = 1;
    bool live = false;
    BodyDef def;
    // Declared before `rigid` so the body dies first.
    std::unique_ptr<btConvexShape> convex;   ///< the collider itself
    std::unique_ptr<btCompoundShape> offset; ///< wraps `convex` when a dynamic body's shape has a centre offset
    btTransform convexInBody = btTransform::getIdentity();
    /// Where Bullet's body sits relative to the object: the shape's centre offset for bodies that never
    /// turn by physics (static, kinematic), so their shape stays convex and cheap to test; identity
    /// otherwise (a dynamic body turns about its object's origin, so it keeps a compound).
    btTransform bodyInObject = btTransform::getIdentity();
    float minHalfSize = 0.5f;
    std::uint32_t shapeVersion = 0; ///< counts the shapes built for this slot; a new shape, a new number
    std::unique_ptr<btRigidBody> rigid;
    bool inWorld = false; ///< enabled and taking part (in Bullet's world unless `outsideBullet`)
    /// A static or kinematic trigger: it moves nothing and nothing moves it, so it is kept out of Bullet's
    /// world (no bounds refit, no pairs, no velocity at every step) and only tested for touching at the end
    /// of each step (TriggerContacts), against the bodies someone listens to.
    bool outsideBullet = false;
    int group = 0, mask = 0; ///< broad-phase filter, as Bullet would have it
    /// A body outside Bullet's world: its bounds as Bullet would have them (the shape's box plus the
    /// contact threshold), made again when it moves.
    btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    bool boundsStale = true;
    /// A kinematic body outside Bullet's world: how many more steps take its move since the step before
    /// as its velocity (what Bullet's step does for every kinematic body: twice after a move it reads the
    /// same pose twice, and from then on nothing changes). The velocity itself is worked out when asked for.
    int velocitySteps = 0;
    bool velocityStale = false;
    btTransform velocityFrom = btTransform::getIdentity(), velocityTo = btTransform::getIdentity();
    btScalar velocityStep = 0;
    btTransform before = btTransform::getIdentity(); ///< pose at the start of the current step

    btCollisionShape* rootShape() const { return offset ? static_cast<btCollisionShape*>(offset.get()) : convex.get(); }
    /// The collider's own pose in the world (the body's pose with the shape's offset).
    btTransform convexPose() const { return rigid->getWorldTransform() * convexInBody; }

    /// The body's bounds at its pose now, as Bullet refits them for a static or kinematic body.
    void currentBounds(btVector3& lo, btVector3& hi) const {
        rigid->getCollisionShape()->getAabb(rigid->getWorldTransform(), lo, hi);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        lo -= threshold;
        hi += threshold;
    }

    /// Bounds for pair tests: Bullet's own for a body in its world (for a dynamic body they cover its last
    /// move), and made the same way for one outside it.
    void bounds(btVector3& lo, btVector3& hi) {
        if (!outsideBullet) {
            const btBroadphaseProxy* proxy = rigid->getBroadphaseHandle();
            lo = proxy->m_aabbMin;
            hi = proxy->m_aabbMax;
            return;
        }
        if (boundsStale) {
            currentBounds(boundsMin, boundsMax);
            boundsStale = false;
        }
        lo = boundsMin;
        hi = boundsMax;
    }
};

/// The broad phase's filter: a static body never meets a static one.
inline bool mayMeet(const Body& a, const Body& b) { return (a.group & b.mask) != 0 && (b.group & a.mask) != 0; }

/// Bodies by slot; a handle names a slot and the generation that lives in it.
struct BodyTable {
    static constexpr std::uint32_t kIndexBits = 20;
    static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;
    static constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1u;

    std::vector<Body> bodies;

    static BodyId idOf(std::uint32_t index, const Body& body) { return (body.generation << kIndexBits) | index; }

    Body* find(BodyId id) {
        const std::uint32_t index = id & kIndexMask;
        if (index >= bodies.size()) return nullptr;
        Body& body = bodies[index];
        if (!body.live || body.generation != (id >> kIndexBits)) return nullptr;
        return &body;
    }
    const Body* find(BodyId id) const { return const_cast<BodyTable*>(this)->find(id); }

    BodyId idOf(const btCollisionObject* object) const {
        const auto index = static_cast<std::uint32_t>(object->getUserIndex());
        return idOf(index, bodies[index]);
    }
    const Body& bodyOf(const btCollisionObject* object) const {
        return bodies[static_cast<std::uint32_t>(object->getUserIndex())];
    }
};

} // namespace md::physics
