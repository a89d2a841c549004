#pragma once
// Colliders and rigid bodies as components. A collider without a rigid body on its object is static
// (moving its object teleports it); with one it is dynamic or kinematic as the body says.
#include <optional>

#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

namespace md {

/// Layer bits for colliders; rays pick on a mask of them.
namespace Layers {
inline constexpr std::uint32_t Default = 1u << 0;
/// Pick handles: hit by screen rays, ignored by the ball.
inline constexpr std::uint32_t Pick = 1u << 1;
} // namespace Layers

class Collider : public Cloneable<Collider> {
    friend class PhysicsSystem;
    friend class Rigidbody;

public:
    ShapeDef shape;
    bool isTrigger = false;
    std::uint32_t layer = Layers::Default;
    float friction = 0.5f;
    float restitution = 0.0f;

    static ShapeDef box(Vec3 size, Vec3 center = Vec3{0.0f}) { return {ShapeKind::Box, size * 0.5f, 0.5f, 2.0f, center}; }
    static ShapeDef sphere(float radius, Vec3 center = Vec3{0.0f}) {
        return {ShapeKind::Sphere, Vec3{radius}, radius, 2.0f * radius, center};
    }
    static ShapeDef capsule(float radius, float height, Vec3 center = Vec3{0.0f}) {
        return {ShapeKind::Capsule, Vec3{radius}, radius, height, center};
    }

    Collider() = default;
    explicit Collider(ShapeDef shape, bool trigger = false) : shape(shape), isTrigger(trigger) {}
    /// A copy has the same shape and flags but a body of its own (made at the next physics sync).
    Collider(const Collider& other)
        : Cloneable<Collider>(other), shape(other.shape), isTrigger(other.isTrigger), layer(other.layer),
          friction(other.friction), restitution(other.restitution) {}

    void onAttach() override;
    void onDetach() override;

private:
    friend class PhysicsSystem;
    BodyId body = kNoBody;
    std::uint64_t userId = 0;
    struct Synced {
        bool active = false, trigger = false, kinematic = false, gravity = false, dynamic = false, reports = false;
        Vec3 position{0.0f}, scale{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::uint64_t placement = 0; ///< the transform's placement version the pose above was taken at
    } synced;
};

class Rigidbody : public Cloneable<Rigidbody> {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other)
        : Cloneable<Rigidbody>(other), mass(other.mass), isKinematic(other.isKinematic), useGravity(other.useGravity) {}

    Vec3 velocity() const;
    /// Given right after `isKinematic = false` (same tick), it is the velocity the body starts with; a body
    /// switched to dynamic without one starts at rest.
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 v);
    /// Ordinary force: acts for one physics step, Δv = force × 0.02 / mass.
    void addForce(Vec3 force);

private:
    friend class PhysicsSystem;
    Collider* collider() const;
    bool dynamicInWorld(const Collider* c) const;
    std::optional<Vec3> pendingVelocity;
    std::optional<Vec3> pendingAngular;
    Vec3 pendingForce{0.0f};
};

} // namespace md
