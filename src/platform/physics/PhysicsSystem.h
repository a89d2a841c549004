#pragma once
// Bridges colliders on scene objects to the physics world: keeps one body per collider in step with its
// object, steps the world in fixed 0.02 s steps of game time and hands trigger enters to behaviours.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"

namespace md {

class Engine;
class GameObject;

struct PhysicsHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    std::string tag;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

class PhysicsSystem {
public:
    explicit PhysicsSystem(Engine& engine) : engine(engine) {}

    /// Nearest non-trigger collider along the ray, on the given layers (unlimited length).
    std::optional<PhysicsHit> raycast(const Ray& ray, std::uint32_t layerMask = ~0u);
    /// Runs as many fixed steps as the game time added since the last call allows.
    void advance(Seconds gameStep);
    /// Steps taken so far.
    std::uint64_t steps() const { return stepCount; }
    PhysicsWorld& world() { return physicsWorld; }

    void add(Collider& c);
    void remove(Collider& c);
    /// Brings every body in line with its object (done before each step and each ray).
    void sync();
    Vec3& gravity() { return physicsWorld.gravity; }

private:
    friend class Rigidbody;
    void syncOne(Collider& c);
    /// Velocities set on the body while it was out of reach of the world.
    void applyPending(Collider& c, Rigidbody* rb, bool kinematic);
    void writeBack();

    Engine& engine;
    PhysicsWorld physicsWorld;
    std::vector<Collider*> colliders;
    std::unordered_map<std::uint64_t, Collider*> byUser;
    std::uint64_t nextUser = 1;
    double accumulated = 0.0;
    std::uint64_t stepCount = 0;
};

} // namespace md
