#pragma once
// Rigid bodies, triggers and ray casts over Bullet, addressed by plain handles.
// Knows nothing of scene objects: the scene bridge keeps one body per collider and maps `userId` back
// to its object. Bullet stays inside this folder's .cpp files and PhysicsBody.h; this header is plain C++
// and glm.
//
// Kinds of body:
//   static     mass 0, not kinematic: never moves by itself; setPose teleports it.
//   dynamic    mass > 0, not kinematic: moved by gravity, forces and contacts.
//   kinematic  moved only by setPose (smoothly, over the next step); pushes dynamic bodies, is never pushed.
// A trigger is any of these that never collides and only reports enters.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Types.h"

namespace md {

enum class ShapeKind {
    Box,     ///< halfExtents
    Sphere,  ///< radius
    Capsule, ///< radius, total height along local y (caps included)
};

/// Collider shape in the body's local frame, before the body's scale.
struct ShapeDef {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f; ///< capsule: total height along y, caps included (at least 2 × radius)
    Vec3 center{0.0f};   ///< offset of the shape from the body's origin (local, scaled with the body)
};

struct BodyDef {
    ShapeDef shape;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};         ///< scales the shape like an object's lossy scale (spheres take the largest axis)
    float mass = 0.0f;        ///< kilograms; 0 = static unless kinematic
    bool kinematic = false;   ///< moved by setPose, pushes dynamic bodies, is not pushed
    bool gravity = true;      ///< dynamic bodies only
    bool trigger = false;     ///< reports enters, never collides, invisible to rays
    bool enabled = true;      ///< a disabled body is out of the world but keeps its state
    std::uint32_t layer = 1;  ///< one bit; rays pass a mask of layers
    float friction = 0.5f;    ///< combined with the other body's by product
    float restitution = 0.0f; ///< bounciness, combined by product
    std::uint64_t userId = 0; ///< the caller's key; reported in contacts and ray hits
    /// Someone listens to this body's trigger enters. A pair where neither body is listened to is never
    /// tested (a keeper's bones overlapping each other, a trigger resting on the ground): its enters would
    /// reach nobody. A body that starts being listened to while it already touches enters at once.
    bool reports = true;
};

/// Generational handle: low 20 bits slot index, high 12 bits generation. 0 is never a body.
/// Calls with a stale or unknown id do nothing (getters return zero / identity).
using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

class PhysicsWorld {
public:
    /// Length of one fixed physics step of game time.
    static constexpr Seconds kStepSeconds = 0.02f;
    /// Length of a ray cast: "unlimited" for a pitch-sized world.
    static constexpr float kRayLength = 10000.0f;

    struct Options {
        /// Static and kinematic triggers are kept out of Bullet's world and tested for touching after each
        /// step (far cheaper: a keeper's bones are never refitted or paired with each other). Off, every
        /// body is in Bullet's world; the enters are the same either way (tests compare both).
        bool triggersOutsideBullet = true;
    };

    PhysicsWorld();
    explicit PhysicsWorld(Options options);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Creates a body; it is in the world at once unless `def.enabled` is false.
    BodyId add(const BodyDef& def);
    /// Destroys a body; its id (and every copy of it) goes stale. Enters it made before are still reported.
    void remove(BodyId id);
    /// True while `id` names a live body.
    bool valid(BodyId id) const;
    /// Number of live bodies.
    std::size_t size() const;

    /// Static and dynamic: teleport (velocity kept). Kinematic: target pose for the next step, reached
    /// smoothly (it sweeps, pushes and enters triggers on the way).
    void setPose(BodyId id, Vec3 position, Quat rotation);
    /// Teleport for every kind, kinematic included: no sweep, no push, no velocity from the jump.
    void teleport(BodyId id, Vec3 position, Quat rotation);
    /// Rebuilds the shape at a new scale (mass kept, inertia recomputed).
    void setScale(BodyId id, Vec3 scale);
    Vec3 position(BodyId id) const;
    Quat rotation(BodyId id) const;

    /// Linear velocity in m/s (kinematic: the velocity of its last move; static: zero).
    Vec3 velocity(BodyId id) const;
    /// Dynamic bodies only.
    void setVelocity(BodyId id, Vec3 velocityPerSecond);
    /// Angular velocity in rad/s about world axes.
    Vec3 angularVelocity(BodyId id) const;
    /// Dynamic bodies only.
    void setAngularVelocity(BodyId id, Vec3 radiansPerSecond);

    /// Turning kinematic off makes the body dynamic (static when its mass is 0) and starts it at rest.
    void setKinematic(BodyId id, bool kinematic);
    void setGravity(BodyId id, bool gravity);
    /// A disabled body leaves the world (no contacts, no rays, no enters); enabling it again puts it back
    /// where it was with the velocity it had, and a trigger it is inside reports a new enter.
    void setEnabled(BodyId id, bool enabled);
    void setTrigger(BodyId id, bool trigger);
    void setReports(BodyId id, bool reports);
    bool isKinematic(BodyId id) const;
    bool isEnabled(BodyId id) const;
    bool isTrigger(BodyId id) const;
    std::uint64_t userId(BodyId id) const;

    /// Ordinary force mode: acts over the next step only, Δv = force × step ÷ mass. Dynamic bodies only.
    void addForce(BodyId id, Vec3 force);
    /// Advances by one fixed step, then records trigger enters.
    void step(Seconds seconds = kStepSeconds);

    /// One trigger enter. `a` is the trigger (the lower id when both are triggers), `b` the other body.
    struct Contact {
        std::uint64_t a = 0, b = 0; ///< userIds
        BodyId bodyA = kNoBody, bodyB = kNoBody;
    };
    /// Enters recorded since the last call, oldest step first: pairs of which at least one is a trigger
    /// and one is dynamic or kinematic, that touched during a step after not touching during the step
    /// before. A pair that stays inside reports nothing more until it has been apart for a whole step.
    /// Fast bodies are swept, so a ball crossing a thin trigger within one step still enters it.
    std::vector<Contact> takeTriggerEnters();

    struct RayHit {
        std::uint64_t userId = 0;
        BodyId body = kNoBody;
        Vec3 point{0.0f};
        Vec3 normal{0.0f};
        float distance = 0.0f; ///< metres from the origin
    };
    /// Nearest enabled, non-trigger body whose layer is in `layerMask`, along `direction` (any length,
    /// normalised here) up to kRayLength. Bodies the ray starts inside are not hit.
    std::optional<RayHit> rayCast(Vec3 origin, Vec3 direction, std::uint32_t layerMask = ~0u) const;

    /// World gravity in m/s², read at every step.
    Vec3 gravity{0.0f, -9.81f, 0.0f};

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace md
