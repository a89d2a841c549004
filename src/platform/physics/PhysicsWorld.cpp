#include "platform/physics/PhysicsWorld.h"

// Bullet is only ever seen from this folder: bodies in PhysicsBody.h, trigger enters in TriggerContacts,
// rays in RayQuery.
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/TriggerContacts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace md {

using namespace physics;

namespace {

/// Smallest half size a shape is built with: Bullet misbehaves on flat or empty shapes.
constexpr float kMinHalfSize = 0.001f;
/// Bullet's default collision margin, shrunk for shapes thinner than twice its size.
constexpr float kDefaultMargin = 0.04f;

/// Bullet's pools of contact manifolds and pair algorithms, each written through when the world is made:
/// its default 4,096 of each are 4.4 MB resident and a few milliseconds before the first frame. A busy
/// scene here has a few manifolds and about 50 pairs; past a pool, Bullet allocates from the heap.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return pools;
}

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{collisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    Options options;
    BodyTable table;
    std::vector<Body>& bodies = table.bodies;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::size_t triggerCount = 0; ///< live, enabled triggers: no enters to look for without any
    TriggerContacts contacts;
    RayQuery rays;

    explicit Impl(Options options) : options(options) {
        world.getDispatchInfo().m_useContinuous = true;
        world.setForceUpdateAllAabbs(false);
        dispatcher.setNearCallback(&Impl::stepNearCallback);
    }

    ~Impl() {
        for (Body& body : bodies)
            if (body.inWorld && !body.outsideBullet) world.removeRigidBody(body.rigid.get());
    }

    Body* find(BodyId id) { return table.find(id); }
    const Body* find(BodyId id) const { return table.find(id); }

    /// Builds the Bullet shape for `def` at `scale`.
    static void buildShape(Body& body) {
        ++body.shapeVersion;
        const ShapeDef& shape = body.def.shape;
        const Vec3 scale = glm::abs(body.def.scale);
        switch (shape.kind) {
        case ShapeKind::Box: {
            const Vec3 half = glm::max(shape.halfExtents * scale, Vec3(kMinHalfSize));
            body.minHalfSize = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(toBt(half));
            box->setMargin(std::min(kDefaultMargin, 0.5f * body.minHalfSize));
            body.convex = std::move(box);
            break;
        }
        case ShapeKind::Sphere: {
            const float radius = std::max(shape.radius * std::max({scale.x, scale.y, scale.z}), kMinHalfSize);
            body.minHalfSize = radius;
            body.convex = std::make_unique<btSphereShape>(radius);
            break;
        }
        case ShapeKind::Capsule: {
            const float radius = std::max(shape.radius * std::max(scale.x, scale.z), kMinHalfSize);
            const float straight = std::max(shape.height * scale.y - 2.0f * radius, 0.0f);
            body.minHalfSize = radius;
            body.convex = std::make_unique<btCapsuleShape>(radius, straight);
            break;
        }
        }
        const Vec3 center = shape.center * body.def.scale;
        body.offset.reset();
        body.convexInBody = btTransform::getIdentity();
        body.bodyInObject = btTransform::getIdentity();
        if (center != Vec3(0.0f) && motionOf(body.def) != Motion::Dynamic) {
            body.bodyInObject.setOrigin(toBt(center));
        } else if (center != Vec3(0.0f)) {
            // A compound is not convex, so Bullet's own CCD skips offset shapes (trigger sweeps still work).
            body.convexInBody.setOrigin(toBt(center));
            body.offset = std::make_unique<btCompoundShape>(false, 1);
            body.offset->addChildShape(body.convexInBody, body.convex.get());
        }
    }

    /// Bullet's pose of the body for an object pose, and back.
    static btTransform bodyPose(const Body& body, const btTransform& objectPose) { return objectPose * body.bodyInObject; }
    static btTransform objectPose(const Body& body, const btTransform& pose) {
        return pose * body.bodyInObject.inverse();
    }

    /// Builds the shape again (after a change of scale or kind), keeping the object's poses.
    static void reshape(Body& body) {
        btRigidBody& rigid = *body.rigid;
        const btTransform world = objectPose(body, rigid.getWorldTransform());
        const btTransform interpolated = objectPose(body, rigid.getInterpolationWorldTransform());
        rigid.setCollisionShape(nullptr);
        buildShape(body);
        rigid.setCollisionShape(body.rootShape());
        rigid.setWorldTransform(bodyPose(body, world));
        rigid.setInterpolationWorldTransform(bodyPose(body, interpolated));
    }

    /// Applies the body's kind, flags, mass and CCD settings; the body must be out of the world.
    void configure(Body& body) {
        btRigidBody& rigid = *body.rigid;
        const Motion motion = motionOf(body.def);
        int flags = rigid.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                      btCollisionObject::CF_STATIC_OBJECT);
        if (motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (body.def.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rigid.setCollisionFlags(flags);

        btVector3 inertia(0, 0, 0);
        if (motion == Motion::Dynamic) {
            body.rootShape()->calculateLocalInertia(body.def.mass, inertia);
            rigid.setMassProps(body.def.mass, inertia);
        } else {
            rigid.setMassProps(0, inertia); // Bullet adds CF_STATIC_OBJECT here; kinematic keeps both flags
        }
        rigid.updateInertiaTensor();
        // Gravity is set per body at every step, never by the world.
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));

        if (motion == Motion::Dynamic) {
            // Balls must not pass thin walls within one step: sweep a sphere a little smaller than the body
            // whenever it moves more than half its smallest half size.
            rigid.setCcdMotionThreshold(0.5f * body.minHalfSize);
            rigid.setCcdSweptSphereRadius(0.9f * body.minHalfSize);
        } else {
            rigid.setCcdMotionThreshold(0);
            rigid.setCcdSweptSphereRadius(0);
        }
        if (motion != Motion::Dynamic) {
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            body.velocityStale = false;
        }
        // Pose the game sets must never be frozen: nothing that moves ever sleeps. Static bodies do, so the
        // world skips their bounds at every step (a move of one updates them at once, see updateBounds).
        rigid.forceActivationState(motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }

    void insert(Body& body) {
        const Motion motion = motionOf(body.def);
        // Statics in their own group, which never meets itself: static-static pairs are never made.
        // Kinematic bodies get an explicit group too (Bullet would file them as static by default and then
        // never pair them with static triggers).
        int group = btBroadphaseProxy::DefaultFilter;
        int mask = btBroadphaseProxy::AllFilter;
        if (motion == Motion::Static) {
            group = btBroadphaseProxy::StaticFilter;
            mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        } else if (motion == Motion::Kinematic) {
            group = btBroadphaseProxy::KinematicFilter;
        }
        body.group = group;
        body.mask = mask;
        body.outsideBullet = options.triggersOutsideBullet && body.def.trigger && motion != Motion::Dynamic;
        body.inWorld = true;
        if (body.def.trigger) ++triggerCount;
        if (body.outsideBullet) {
            body.boundsStale = true;
            if (motion == Motion::Kinematic) body.velocitySteps = 2;
            return;
        }
        world.addRigidBody(body.rigid.get(), group, mask);
        if (motion != Motion::Static) body.rigid->forceActivationState(DISABLE_DEACTIVATION);
    }

    void extract(Body& body) {
        if (!body.inWorld) return;
        if (!body.outsideBullet) world.removeRigidBody(body.rigid.get());
        body.inWorld = false;
        if (body.def.trigger) --triggerCount;
    }

    /// Takes the body out, applies `change` to it, and puts it back when enabled.
    template <typename Change>
    void rebuild(Body& body, Change change) {
        extract(body);
        change();
        configure(body);
        if (body.def.enabled) insert(body);
    }

    /// A kinematic body outside Bullet's world: its velocity from its last move, worked out now that it is
    /// asked for (the same sum Bullet's step makes for a kinematic body in its world).
    static void settleVelocity(Body& body) {
        if (!body.velocityStale) return;
        body.velocityStale = false;
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(body.velocityFrom, body.velocityTo, body.velocityStep, linear, angular);
        body.rigid->setLinearVelocity(linear);
        body.rigid->setAngularVelocity(angular);
    }

    void updateBounds(Body& body) {
        if (body.outsideBullet) body.boundsStale = true;
        else if (body.inWorld) world.updateSingleAabb(body.rigid.get());
    }

    /// During a step, pairs with a trigger are left out of the narrow phase (they never push anything), and
    /// so are pairs without a dynamic body;
    /// whether they touch is worked out once, at the step's end, by overlapsAtStepEnd.
    static void stepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) return;
        // Static and kinematic bodies never push each other (a ball on its path over the turf, say): only
        // a pair with a dynamic body needs contacts worked out.
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Options{}) {}
PhysicsWorld::PhysicsWorld(Options options) : impl(std::make_unique<Impl>(options)) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add(const BodyDef& def) {
    std::uint32_t index = 0;
    if (!impl->freeSlots.empty()) {
        index = impl->freeSlots.back();
        impl->freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(impl->bodies.size());
        impl->bodies.emplace_back();
    }
    Body& body = impl->bodies[index];
    body.live = true;
    body.def = def;
    Impl::buildShape(body);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.rootShape());
    info.m_startWorldTransform = Impl::bodyPose(body, toBt(def.position, def.rotation));
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    body.rigid = std::make_unique<btRigidBody>(info);
    body.rigid->setUserIndex(static_cast<int>(index));
    body.before = info.m_startWorldTransform;
    impl->configure(body);
    if (def.enabled) impl->insert(body);
    ++impl->liveCount;
    return BodyTable::idOf(index, body);
}

void PhysicsWorld::remove(BodyId id) {
    Body* body = impl->find(id);
    if (!body) return;
    impl->extract(*body);
    impl->contacts.forget(id);
    body->rigid.reset();
    body->offset.reset();
    body->convex.reset();
    body->live = false;
    body->generation = (body->generation % BodyTable::kGenerationMask) + 1; // 1..max, never 0
    impl->freeSlots.push_back(id & BodyTable::kIndexMask);
    --impl->liveCount;
}

bool PhysicsWorld::valid(BodyId id) const { return impl->find(id) != nullptr; }
std::size_t PhysicsWorld::size() const { return impl->liveCount; }

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    Body* body = impl->find(id);
    if (!body) return;
    if (!body->def.kinematic) return teleport(id, position, rotation);
    // Bullet moves the body there at the next step and gives it the velocity of that move.
    body->rigid->setWorldTransform(Impl::bodyPose(*body, toBt(position, rotation)));
    body->velocitySteps = 2;
    impl->updateBounds(*body);
}

void PhysicsWorld::teleport(BodyId id, Vec3 position, Quat rotation) {
    Body* body = impl->find(id);
    if (!body) return;
    const btTransform pose = Impl::bodyPose(*body, toBt(position, rotation));
    body->rigid->setCenterOfMassTransform(pose); // world and interpolation pose alike
    if (body->def.kinematic) {
        body->rigid->setLinearVelocity(btVector3(0, 0, 0));
        body->rigid->setAngularVelocity(btVector3(0, 0, 0));
        body->velocityStale = false;
        body->velocitySteps = 2;
    }
    impl->updateBounds(*body);
}

void PhysicsWorld::setScale(BodyId id, Vec3 scale) {
    Body* body = impl->find(id);
    if (!body || body->def.scale == scale) return;
    impl->rebuild(*body, [&] {
        body->def.scale = scale;
        Impl::reshape(*body);
    });
}

Vec3 PhysicsWorld::position(BodyId id) const {
    const Body* body = impl->find(id);
    return body ? toVec(Impl::objectPose(*body, body->rigid->getWorldTransform()).getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::rotation(BodyId id) const {
    const Body* body = impl->find(id);
    return body ? toQuat(Impl::objectPose(*body, body->rigid->getWorldTransform()).getRotation())
                : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    Body* body = impl->find(id);
    if (!body) return Vec3(0.0f);
    Impl::settleVelocity(*body);
    return toVec(body->rigid->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 velocityPerSecond) {
    Body* body = impl->find(id);
    if (body && motionOf(body->def) == Motion::Dynamic) body->rigid->setLinearVelocity(toBt(velocityPerSecond));
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    Body* body = impl->find(id);
    if (!body) return Vec3(0.0f);
    Impl::settleVelocity(*body);
    return toVec(body->rigid->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 radiansPerSecond) {
    Body* body = impl->find(id);
    if (body && motionOf(body->def) == Motion::Dynamic) body->rigid->setAngularVelocity(toBt(radiansPerSecond));
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Body* body = impl->find(id);
    if (!body || body->def.kinematic == kinematic) return;
    impl->rebuild(*body, [&] {
        body->def.kinematic = kinematic;
        Impl::reshape(*body); // an offset shape changes form between dynamic and not
        // Start from where it is now, at rest: no sweep and no push from the switch itself.
        body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
        body->rigid->setLinearVelocity(btVector3(0, 0, 0));
        body->rigid->setAngularVelocity(btVector3(0, 0, 0));
    });
}

void PhysicsWorld::setGravity(BodyId id, bool gravity) {
    if (Body* body = impl->find(id)) body->def.gravity = gravity;
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Body* body = impl->find(id);
    if (!body || body->def.enabled == enabled) return;
    body->def.enabled = enabled;
    if (!enabled) {
        impl->extract(*body);
        impl->contacts.forget(id);
        return;
    }
    // Back where it is now; a kinematic body does not sweep from where it was switched off.
    if (body->def.kinematic) body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    impl->insert(*body);
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Body* body = impl->find(id);
    if (!body || body->def.trigger == trigger) return;
    impl->rebuild(*body, [&] { body->def.trigger = trigger; });
}

void PhysicsWorld::setReports(BodyId id, bool reports) {
    if (Body* body = impl->find(id)) body->def.reports = reports;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const Body* body = impl->find(id);
    return body && body->def.kinematic;
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Body* body = impl->find(id);
    return body && body->def.enabled;
}

bool PhysicsWorld::isTrigger(BodyId id) const {
    const Body* body = impl->find(id);
    return body && body->def.trigger;
}

std::uint64_t PhysicsWorld::userId(BodyId id) const {
    const Body* body = impl->find(id);
    return body ? body->def.userId : 0;
}

void PhysicsWorld::addForce(BodyId id, Vec3 force) {
    Body* body = impl->find(id);
    // Out of the world Bullet would keep the force until the body came back; drop it instead.
    if (body && body->inWorld && motionOf(body->def) == Motion::Dynamic) body->rigid->applyCentralForce(toBt(force));
}

void PhysicsWorld::step(Seconds seconds) {
    if (!(seconds > 0.0f)) return;
    const btVector3 worldGravity = toBt(gravity);
    for (Body& body : impl->bodies) {
        if (!body.live || !body.inWorld) continue;
        btRigidBody& rigid = *body.rigid;
        const Motion motion = motionOf(body.def);
        if (motion == Motion::Dynamic) rigid.setGravity(body.def.gravity ? worldGravity : btVector3(0, 0, 0));
        // A kinematic body's last pose is its interpolation pose until Bullet takes the new one.
        body.before = motion == Motion::Kinematic ? rigid.getInterpolationWorldTransform() : rigid.getWorldTransform();
        // What Bullet's step does for a kinematic body in its world, for one outside it: the move since the
        // last step is its velocity (worked out when asked for), and this pose the start of the next move.
        if (body.outsideBullet && motion == Motion::Kinematic && body.velocitySteps > 0 && seconds >= FLT_EPSILON) {
            --body.velocitySteps;
            body.velocityFrom = rigid.getInterpolationWorldTransform();
            body.velocityTo = rigid.getWorldTransform();
            body.velocityStep = seconds;
            body.velocityStale = true;
            rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
        }
    }
    // maxSubSteps 0: exactly one step of `seconds`, not Bullet's 1/60 s accumulator.
    impl->world.stepSimulation(seconds, 0);
    impl->contacts.afterStep(impl->table, impl->world, impl->triggerCount);
}

std::vector<PhysicsWorld::Contact> PhysicsWorld::takeTriggerEnters() {
    return impl->contacts.take();
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::rayCast(Vec3 origin, Vec3 direction,
                                                          std::uint32_t layerMask) const {
    return impl->rays.cast(impl->table, origin, direction, layerMask, kRayLength);
}

} // namespace md
