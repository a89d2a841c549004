#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/scene/Engine.h"

namespace md {

void Collider::onAttach() { engine().physics().add(*this); }
void Collider::onDetach() { engine().physics().remove(*this); }

Collider* Rigidbody::collider() const { return gameObject().get<Collider>(); }

Vec3 Rigidbody::velocity() const {
    if (pendingVelocity) return *pendingVelocity;
    Collider* c = collider();
    if (c && !isKinematic && c->synced.kinematic) return Vec3{0.0f}; // made dynamic: at rest from the switch
    return c ? engine().physics().world().velocity(c->body) : Vec3{0.0f};
}
/// The body in the world is dynamic now: not waiting for its first sync, nor for the sync that makes it
/// dynamic (which starts it at rest, so a velocity given before that sync waits for it).
bool Rigidbody::dynamicInWorld(const Collider* c) const {
    return c && c->body != kNoBody && !isKinematic && !c->synced.kinematic;
}
void Rigidbody::setVelocity(Vec3 v) {
    Collider* c = collider();
    if (dynamicInWorld(c)) {
        engine().physics().world().setVelocity(c->body, v);
        pendingVelocity.reset();
    } else {
        pendingVelocity = v;
    }
}
Vec3 Rigidbody::angularVelocity() const {
    Collider* c = collider();
    if (c && !isKinematic && c->synced.kinematic) return Vec3{0.0f};
    return c ? engine().physics().world().angularVelocity(c->body) : Vec3{0.0f};
}
void Rigidbody::setAngularVelocity(Vec3 v) {
    Collider* c = collider();
    if (dynamicInWorld(c))
        engine().physics().world().setAngularVelocity(c->body, v);
    else
        pendingAngular = v;
}
void Rigidbody::addForce(Vec3 force) { pendingForce += force; }

void PhysicsSystem::add(Collider& c) {
    c.userId = nextUser++;
    byUser[c.userId] = &c;
    colliders.push_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
    if (c.body != kNoBody) physicsWorld.remove(c.body);
    c.body = kNoBody;
    byUser.erase(c.userId);
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
}

namespace {
bool near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-5f; }
bool near(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }
} // namespace

void PhysicsSystem::syncOne(Collider& c) {
    GameObject& g = c.gameObject();
    Rigidbody* rb = g.get<Rigidbody>();
    const bool active = c.enabled && !g.destroyed() && g.activeInHierarchy();
    const bool dynamic = rb != nullptr;
    const bool kinematic = rb && rb->isKinematic;
    const bool gravity = rb && rb->useGravity;
    // Enters are told to the behaviours of both objects: a pair of objects without any reaches nobody.
    const bool reports = !g.behaviourList().empty();
    const bool sameKind = c.body != kNoBody && c.synced.dynamic == dynamic && c.synced.active == active &&
                          c.synced.trigger == c.isTrigger && c.synced.kinematic == kinematic &&
                          c.synced.gravity == gravity && c.synced.reports == reports;
    // Nothing else changed: the body is where the object is, or out of the world, where its pose counts
    // for nothing until it comes back (it is placed then, before it is put back; so its placement is not
    // even worked out now).
    if (sameKind && (!active || c.synced.placement == g.transform.placementVersion())) {
        applyPending(c, rb, kinematic);
        return;
    }
    const std::uint64_t placement = g.transform.placementVersion();
    Mat4 world{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    g.transform.worldPlacement(world, rotation);
    const Vec3 position = Vec3(world[3]);
    const Vec3 scale{glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))};

    if (c.body == kNoBody || c.synced.dynamic != dynamic) {
        if (c.body != kNoBody) physicsWorld.remove(c.body);
        BodyDef def;
        def.shape = c.shape;
        def.position = position;
        def.rotation = rotation;
        def.scale = scale;
        def.mass = dynamic ? std::max(rb->mass, 1e-4f) : 0.0f;
        def.kinematic = kinematic;
        def.gravity = gravity;
        def.trigger = c.isTrigger;
        def.enabled = active;
        def.layer = c.layer;
        def.friction = c.friction;
        def.restitution = c.restitution;
        def.userId = c.userId;
        def.reports = reports;
        c.body = physicsWorld.add(def);
        c.synced = {active, c.isTrigger, kinematic, gravity, dynamic, reports, position, scale, rotation, placement};
    } else {
        if (c.synced.trigger != c.isTrigger) physicsWorld.setTrigger(c.body, c.isTrigger);
        if (c.synced.kinematic != kinematic) physicsWorld.setKinematic(c.body, kinematic);
        if (c.synced.gravity != gravity) physicsWorld.setGravity(c.body, gravity);
        // What is kept in `synced` is the pose the body was given: a move under the tolerance is not applied,
        // and the next is measured from where the body is, so a slow creep still moves it.
        if (!near(c.synced.scale, scale)) {
            physicsWorld.setScale(c.body, scale);
            c.synced.scale = scale;
        }
        if (!near(c.synced.position, position) || !near(c.synced.rotation, rotation)) {
            if (kinematic)
                physicsWorld.setPose(c.body, position, rotation);
            else
                physicsWorld.teleport(c.body, position, rotation); // static moved, or a dynamic body placed by code
            c.synced.position = position;
            c.synced.rotation = rotation;
        }
        if (c.synced.active != active) physicsWorld.setEnabled(c.body, active);
        if (c.synced.reports != reports) physicsWorld.setReports(c.body, reports);
        c.synced.reports = reports;
        c.synced.active = active;
        c.synced.trigger = c.isTrigger;
        c.synced.kinematic = kinematic;
        c.synced.gravity = gravity;
        c.synced.placement = placement;
    }
    applyPending(c, rb, kinematic);
}

void PhysicsSystem::applyPending(Collider& c, Rigidbody* rb, bool kinematic) {
    if (!rb) return;
    if (rb->pendingVelocity && !kinematic) physicsWorld.setVelocity(c.body, *rb->pendingVelocity);
    if (rb->pendingAngular && !kinematic) physicsWorld.setAngularVelocity(c.body, *rb->pendingAngular);
    rb->pendingVelocity.reset();
    rb->pendingAngular.reset();
}

void PhysicsSystem::sync() {
    const Transform::ReadOnlyPass pass; // nothing here moves an object
    for (std::size_t i = 0; i < colliders.size(); ++i) syncOne(*colliders[i]);
}

void PhysicsSystem::writeBack() {
    for (Collider* c : colliders) {
        if (!c->synced.dynamic || c->synced.kinematic || !c->synced.active || c->body == kNoBody) continue;
        const Vec3 p = physicsWorld.position(c->body);
        const Quat r = physicsWorld.rotation(c->body);
        c->transform().setPosition(p);
        c->transform().setRotation(r);
        c->synced.position = c->transform().position();
        c->synced.rotation = c->transform().rotation();
    }
}

void PhysicsSystem::advance(Seconds gameStep) {
    accumulated += gameStep;
    constexpr double step = PhysicsWorld::kStepSeconds;
    while (accumulated + 1e-7 >= step) {
        accumulated -= step;
        sync();
        for (Collider* c : colliders) {
            Rigidbody* rb = c->gameObject().get<Rigidbody>();
            if (!rb || c->body == kNoBody) continue;
            if (rb->pendingForce != Vec3{0.0f}) physicsWorld.addForce(c->body, rb->pendingForce);
            rb->pendingForce = Vec3{0.0f};
        }
        physicsWorld.step(static_cast<Seconds>(step));
        ++stepCount;
        writeBack();
        for (const auto& contact : physicsWorld.takeTriggerEnters()) {
            auto a = byUser.find(contact.a);
            auto b = byUser.find(contact.b);
            if (a == byUser.end() || b == byUser.end()) continue;
            engine.reportTriggerEnter(*a->second, *b->second);
        }
    }
}

std::optional<PhysicsHit> PhysicsSystem::raycast(const Ray& ray, std::uint32_t layerMask) {
    sync();
    auto hit = physicsWorld.rayCast(ray.origin, ray.direction, layerMask);
    if (!hit) return std::nullopt;
    auto it = byUser.find(hit->userId);
    if (it == byUser.end()) return std::nullopt;
    Collider* c = it->second;
    return PhysicsHit{c, &c->gameObject(), c->gameObject().tag, hit->point, hit->distance};
}

} // namespace md
