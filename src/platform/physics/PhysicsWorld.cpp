#include "platform/physics/PhysicsWorld.h"

// Bullet is only ever seen from this file.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace md {

namespace {

constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1u;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1u;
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

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

enum class Motion { Static, Dynamic, Kinematic };

Motion motionOf(const BodyDef& def) {
    if (def.kinematic) return Motion::Kinematic;
    return def.mass > 0.0f ? Motion::Dynamic : Motion::Static;
}

/// Key of an unordered pair of bodies: the lower id in the high half.
std::uint64_t pairKey(BodyId x, BodyId y) {
    const BodyId low = std::min(x, y), high = std::max(x, y);
    return (std::uint64_t(low) << 32) | high;
}

} // namespace

struct PhysicsWorld::Impl {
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
        std::uint32_t shapeVersion = 0; ///< counts the shapes built for this slot
        std::unique_ptr<btRigidBody> rigid;
        bool inWorld = false; ///< enabled and taking part (in Bullet's world unless `aside`)
        /// A static or kinematic trigger: it moves nothing and nothing moves it, so it is kept out of
        /// Bullet's world (no bounds refit, no pairs, no velocity at every step) and only tested for
        /// touching at the end of each step (asideOverlaps), against the bodies someone listens to.
        bool aside = false;
        int group = 0, mask = 0; ///< broad-phase filter, as Bullet would have it
        /// An aside body's bounds, as Bullet would have them (its shape's box plus the contact threshold).
        btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
        bool boundsStale = true;
        /// An aside kinematic body: steps that still have to take its move since the last step as its
        /// velocity (what Bullet's step does for every kinematic body; twice after a move it reads the same
        /// pose twice, and from then on nothing changes). The velocity itself is worked out when asked for.
        int kinematicSaves = 0;
        bool velocityStale = false;
        btTransform velocityFrom = btTransform::getIdentity(), velocityTo = btTransform::getIdentity();
        btScalar velocityStep = 0;
        btTransform before = btTransform::getIdentity(); ///< pose at the start of the current step

        btCollisionShape* rootShape() const {
            return offset ? static_cast<btCollisionShape*>(offset.get()) : convex.get();
        }
    };

    btDefaultCollisionConfiguration configuration{collisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::size_t triggerCount = 0; ///< live, enabled triggers: no sweeps are needed without any
    std::size_t bulletTriggerCount = 0; ///< of those, the ones in Bullet's world (dynamic triggers)

    std::vector<std::uint64_t> touching; ///< sorted pair keys that touched during the last step
    /// Scratch for asideOverlaps: the bodies taking part with their bounds, and those someone listens to.
    struct Bounded {
        std::uint32_t index;
        btVector3 lo, hi;
    };
    std::vector<Bounded> taking, listened;
    /// Scratch for rayCast: bodies whose bounds the ray enters, and where.
    struct RayCandidate {
        btScalar entry;
        std::uint32_t index;
    };
    std::vector<RayCandidate> rayCandidates;
    std::vector<Contact> pendingEnters;

    Impl() {
        world.getDispatchInfo().m_useContinuous = true;
        world.setForceUpdateAllAabbs(false);
        dispatcher.setNearCallback(&Impl::stepNearCallback);
    }

    ~Impl() {
        for (Body& body : bodies)
            if (body.inWorld) world.removeRigidBody(body.rigid.get());
    }

    static BodyId idOf(std::uint32_t index, const Body& body) {
        return (body.generation << kIndexBits) | index;
    }

    Body* find(BodyId id) {
        const std::uint32_t index = id & kIndexMask;
        if (index >= bodies.size()) return nullptr;
        Body& body = bodies[index];
        if (!body.live || body.generation != (id >> kIndexBits)) return nullptr;
        return &body;
    }
    const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

    BodyId idOf(const btCollisionObject* object) const {
        const auto index = static_cast<std::uint32_t>(object->getUserIndex());
        return idOf(index, bodies[index]);
    }
    const Body& bodyOf(const btCollisionObject* object) const {
        return bodies[static_cast<std::uint32_t>(object->getUserIndex())];
    }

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
        body.aside = body.def.trigger && motion != Motion::Dynamic;
        body.inWorld = true;
        if (body.def.trigger) ++triggerCount;
        if (body.aside) {
            body.boundsStale = true;
            if (motion == Motion::Kinematic) body.kinematicSaves = 2;
            return;
        }
        world.addRigidBody(body.rigid.get(), group, mask);
        if (motion != Motion::Static) body.rigid->forceActivationState(DISABLE_DEACTIVATION);
        if (body.def.trigger) ++bulletTriggerCount;
    }

    void extract(Body& body) {
        if (!body.inWorld) return;
        if (!body.aside) world.removeRigidBody(body.rigid.get());
        body.inWorld = false;
        if (body.def.trigger) --triggerCount;
        if (body.def.trigger && !body.aside) --bulletTriggerCount;
    }

    /// Takes the body out, applies `change` to it, and puts it back when enabled.
    template <typename Change>
    void rebuild(Body& body, Change change) {
        extract(body);
        change();
        configure(body);
        if (body.def.enabled) insert(body);
    }

    /// Forgets every pair the body is part of, so that it enters again when it comes back.
    void forgetPairs(BodyId id) {
        touching.erase(std::remove_if(touching.begin(), touching.end(),
                                      [id](std::uint64_t key) {
                                          return BodyId(key >> 32) == id || BodyId(key) == id;
                                      }),
                       touching.end());
    }

    /// An aside kinematic body's velocity from its last move, worked out now that it is asked for (the
    /// same sum Bullet's step makes for a kinematic body in its world).
    static void settleVelocity(Body& body) {
        if (!body.velocityStale) return;
        body.velocityStale = false;
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(body.velocityFrom, body.velocityTo, body.velocityStep, linear, angular);
        body.rigid->setLinearVelocity(linear);
        body.rigid->setAngularVelocity(angular);
    }

    void updateBounds(Body& body) {
        if (body.aside) body.boundsStale = true;
        else if (body.inWorld) world.updateSingleAabb(body.rigid.get());
    }

    /// Collects the bodies a swept shape meets on its way.
    struct SweepCallback : btCollisionWorld::ConvexResultCallback {
        bool hit = false;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
            hit = true;
            return m_closestHitFraction; // keep 1: every hit along the way counts
        }
    };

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

    /// Pairs with a trigger whose shapes touch at the end of the step just taken: the broad phase's pairs
    /// at the end poses, each tested by GJK alone (a trigger needs to know that two shapes meet, not how
    /// deep, so no contact manifold and no penetration depth are worked out).
    void overlapsAtStepEnd(std::vector<std::uint64_t>& now) {
        world.updateAabbs();
        world.computeOverlappingPairs();
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (a->hasContactResponse() && b->hasContactResponse()) continue;
            const Body& first = bodyOf(a);
            const Body& second = bodyOf(b);
            if (!first.def.reports && !second.def.reports) continue;
            if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                                      pair.m_pProxy1->m_aabbMax))
                continue;
            const std::uint64_t key = pairKey(idOf(a), idOf(b));
            if (touchesAgain(key, first, *a, second, *b)) now.push_back(key);
        }
    }

    /// What touches() said of a pair at the last step, and the poses and shapes it said it for.
    struct TouchMemo {
        std::uint64_t key;
        btTransform a, b;
        std::uint32_t shapeA, shapeB;
        bool touching;
    };
    std::vector<TouchMemo> memos, nextMemos; ///< sorted by key

    static bool samePose(const btTransform& x, const btTransform& y) { return std::memcmp(&x, &y, sizeof(btTransform)) == 0; }

    /// touches(), remembered from one step to the next: a pair where neither body moved since the last
    /// step (a ball at rest in the net's trigger) has the same answer. The memos of a step are the pairs
    /// it tested (see recordTriggerEnters).
    bool touchesAgain(std::uint64_t key, const Body& first, const btCollisionObject& a, const Body& second,
                      const btCollisionObject& b) {
        const auto known = std::lower_bound(memos.begin(), memos.end(), key,
                                            [](const TouchMemo& m, std::uint64_t k) { return m.key < k; });
        // Bodies in the memo as the lower id first, as in the key.
        const bool firstIsLow = idOf(&a) < idOf(&b);
        const btCollisionObject& low = firstIsLow ? a : b;
        const btCollisionObject& high = firstIsLow ? b : a;
        const std::uint32_t lowShape = (firstIsLow ? first : second).shapeVersion;
        const std::uint32_t highShape = (firstIsLow ? second : first).shapeVersion;
        bool touching;
        if (known != memos.end() && known->key == key && known->shapeA == lowShape && known->shapeB == highShape &&
            samePose(known->a, low.getWorldTransform()) && samePose(known->b, high.getWorldTransform()))
            touching = known->touching;
        else
            touching = touches(first, a, second, b);
        nextMemos.push_back({key, low.getWorldTransform(), high.getWorldTransform(), lowShape, highShape, touching});
        return touching;
    }

    /// True when the two bodies' shapes (with their margins) meet or overlap.
    static bool touches(const Body& first, const btCollisionObject& a, const Body& second, const btCollisionObject& b) {
        const btTransform ta = a.getWorldTransform() * first.convexInBody;
        const btTransform tb = b.getWorldTransform() * second.convexInBody;
        btVector3 guess = ta.getOrigin() - tb.getOrigin();
        if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
        btGjkEpaSolver2::sResults result;
        // Measured between the shapes' cores; they touch when that gap is within their margins. GJK stops
        // short (inside, or failed: "probably just touching") only when they do.
        if (!btGjkEpaSolver2::Distance(first.convex.get(), ta, second.convex.get(), tb, guess, result)) return true;
        return result.distance <= first.convex->getMargin() + second.convex->getMargin();
    }

    /// Bounds for the tests below: Bullet's own for a body in its world (for a dynamic body they cover
    /// its last move), and made the same way (the shape's box plus the contact threshold) for one aside.
    void boundsOf(Body& body, btVector3& lo, btVector3& hi) {
        if (!body.aside) {
            const btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle();
            lo = proxy->m_aabbMin;
            hi = proxy->m_aabbMax;
            return;
        }
        if (body.boundsStale) {
            currentBounds(body, body.boundsMin, body.boundsMax);
            body.boundsStale = false;
        }
        lo = body.boundsMin;
        hi = body.boundsMax;
    }

    /// The body's bounds at its pose now, as Bullet refits them for a static or kinematic body.
    static void currentBounds(const Body& body, btVector3& lo, btVector3& hi) {
        body.rigid->getCollisionShape()->getAabb(body.rigid->getWorldTransform(), lo, hi);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        lo -= threshold;
        hi += threshold;
    }

    /// The broad phase's filter: a static body never meets a static one.
    static bool mayMeet(const Body& a, const Body& b) { return (a.group & b.mask) != 0 && (b.group & a.mask) != 0; }

    /// Pairs with an aside trigger whose shapes touch at the end of the step: the same pairs Bullet's
    /// broad phase would have given for it (bounds that overlap, filter, someone listening), each tested by
    /// GJK as in overlapsAtStepEnd. A trigger nobody listens to is only tested against bodies somebody
    /// does (a keeper's bones against the ball, not against each other or the turf).
    void asideOverlaps(std::vector<std::uint64_t>& now) {
        taking.clear();
        listened.clear();
        for (std::uint32_t j = 0; j < bodies.size(); ++j) {
            Body& body = bodies[j];
            if (!body.live || !body.inWorld) continue;
            Bounded b{j, {}, {}};
            boundsOf(body, b.lo, b.hi);
            taking.push_back(b);
            if (body.def.reports) listened.push_back(b);
        }
        for (const Bounded& t : taking) {
            Body& trigger = bodies[t.index];
            if (!trigger.aside) continue;
            for (const Bounded& o : trigger.def.reports ? taking : listened) {
                Body& other = bodies[o.index];
                // Two aside triggers: the pair was tested from the first of them.
                if (o.index == t.index || (other.aside && o.index < t.index) || !mayMeet(trigger, other)) continue;
                if (!TestAabbAgainstAabb2(t.lo, t.hi, o.lo, o.hi)) continue;
                const std::uint64_t key = pairKey(idOf(t.index, trigger), idOf(o.index, other));
                if (touchesAgain(key, trigger, *trigger.rigid, other, *other.rigid)) now.push_back(key);
            }
        }
    }

    /// Pairs with a trigger that the body at `index` met on its way through the step just taken, from
    /// its pose at the start to its pose at the end: each candidate Bullet's convex sweep would test
    /// (bounds grown by the swept shape's and crossed by its path), tested the same way.
    void sweep(std::uint32_t index, std::vector<std::uint64_t>& now) {
        Body& body = bodies[index];
        const btTransform from = body.before * body.convexInBody;
        const btTransform to = body.rigid->getWorldTransform() * body.convexInBody;
        // The swept shape's bounds, turning included, as btCollisionWorld::convexSweepTest makes them.
        btVector3 linear, angular, castLo, castHi;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
        btTransform turn = btTransform::getIdentity();
        turn.setRotation(from.getRotation());
        body.convex->calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1.0f, castLo, castHi);
        for (std::uint32_t j = 0; j < bodies.size(); ++j) {
            Body& other = bodies[j];
            if (j == index || !other.live || !other.inWorld) continue;
            if (!body.def.trigger && !other.def.trigger) continue; // only triggers matter
            if (!body.def.reports && !other.def.reports) continue;
            if (!mayMeet(body, other)) continue;
            btVector3 lo, hi;
            boundsOf(other, lo, hi);
            lo += castLo;
            hi += castHi;
            btScalar along = 1.0f;
            btVector3 normal;
            if (!btRayAabb(from.getOrigin(), to.getOrigin(), lo, hi, along, normal)) continue;
            SweepCallback meets;
            btCollisionWorld::objectQuerySingle(body.convex.get(), from, to, other.rigid.get(), other.rigid->getCollisionShape(),
                                                other.rigid->getWorldTransform(), meets, 0.0f);
            if (meets.hit) now.push_back(pairKey(idOf(index, body), idOf(j, other)));
        }
    }

    /// Pairs with a trigger that touched during the step just taken: overlaps at its end, plus whatever a
    /// fast body swept through on the way.
    void recordTriggerEnters() {
        std::vector<std::uint64_t> now;
        nextMemos.clear();
        if (triggerCount > 0) {
            overlapsAtStepEnd(now);
            asideOverlaps(now);
            for (std::uint32_t index = 0; index < bodies.size(); ++index) {
                const Body& body = bodies[index];
                if (!body.live || !body.inWorld || motionOf(body.def) == Motion::Static) continue;
                const btScalar moved2 = (body.rigid->getWorldTransform().getOrigin() - body.before.getOrigin()).length2();
                // Slower bodies cannot skip over anything between two end-of-step overlap tests.
                if (moved2 > body.minHalfSize * body.minHalfSize) sweep(index, now);
            }
        }
        std::sort(nextMemos.begin(), nextMemos.end(), [](const TouchMemo& x, const TouchMemo& y) { return x.key < y.key; });
        memos.swap(nextMemos);
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        for (std::uint64_t key : now) {
            if (std::binary_search(touching.begin(), touching.end(), key)) continue;
            const BodyId low = BodyId(key >> 32), high = BodyId(key);
            const Body& lowBody = *find(low);
            const Body& highBody = *find(high);
            const bool lowIsTrigger = lowBody.def.trigger || !highBody.def.trigger;
            const BodyId a = lowIsTrigger ? low : high, b = lowIsTrigger ? high : low;
            pendingEnters.push_back({find(a)->def.userId, find(b)->def.userId, a, b});
        }
        touching = std::move(now);
    }
};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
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
    Impl::Body& body = impl->bodies[index];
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
    return Impl::idOf(index, body);
}

void PhysicsWorld::remove(BodyId id) {
    Impl::Body* body = impl->find(id);
    if (!body) return;
    impl->extract(*body);
    impl->forgetPairs(id);
    body->rigid.reset();
    body->offset.reset();
    body->convex.reset();
    body->live = false;
    body->generation = (body->generation % kGenerationMask) + 1; // 1..max, never 0
    impl->freeSlots.push_back(id & kIndexMask);
    --impl->liveCount;
}

bool PhysicsWorld::valid(BodyId id) const { return impl->find(id) != nullptr; }
std::size_t PhysicsWorld::size() const { return impl->liveCount; }

void PhysicsWorld::setPose(BodyId id, Vec3 position, Quat rotation) {
    Impl::Body* body = impl->find(id);
    if (!body) return;
    if (!body->def.kinematic) return teleport(id, position, rotation);
    // Bullet moves the body there at the next step and gives it the velocity of that move.
    body->rigid->setWorldTransform(Impl::bodyPose(*body, toBt(position, rotation)));
    body->kinematicSaves = 2;
    impl->updateBounds(*body);
}

void PhysicsWorld::teleport(BodyId id, Vec3 position, Quat rotation) {
    Impl::Body* body = impl->find(id);
    if (!body) return;
    const btTransform pose = Impl::bodyPose(*body, toBt(position, rotation));
    body->rigid->setCenterOfMassTransform(pose); // world and interpolation pose alike
    if (body->def.kinematic) {
        body->rigid->setLinearVelocity(btVector3(0, 0, 0));
        body->rigid->setAngularVelocity(btVector3(0, 0, 0));
        body->velocityStale = false;
        body->kinematicSaves = 2;
    }
    impl->updateBounds(*body);
}

void PhysicsWorld::setScale(BodyId id, Vec3 scale) {
    Impl::Body* body = impl->find(id);
    if (!body || body->def.scale == scale) return;
    impl->rebuild(*body, [&] {
        body->def.scale = scale;
        Impl::reshape(*body);
    });
}

Vec3 PhysicsWorld::position(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body ? toVec(Impl::objectPose(*body, body->rigid->getWorldTransform()).getOrigin()) : Vec3(0.0f);
}

Quat PhysicsWorld::rotation(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body ? toQuat(Impl::objectPose(*body, body->rigid->getWorldTransform()).getRotation())
                : Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    Impl::Body* body = impl->find(id);
    if (!body) return Vec3(0.0f);
    Impl::settleVelocity(*body);
    return toVec(body->rigid->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 velocityPerSecond) {
    Impl::Body* body = impl->find(id);
    if (body && motionOf(body->def) == Motion::Dynamic) body->rigid->setLinearVelocity(toBt(velocityPerSecond));
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    Impl::Body* body = impl->find(id);
    if (!body) return Vec3(0.0f);
    Impl::settleVelocity(*body);
    return toVec(body->rigid->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 radiansPerSecond) {
    Impl::Body* body = impl->find(id);
    if (body && motionOf(body->def) == Motion::Dynamic) body->rigid->setAngularVelocity(toBt(radiansPerSecond));
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Impl::Body* body = impl->find(id);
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
    if (Impl::Body* body = impl->find(id)) body->def.gravity = gravity;
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Impl::Body* body = impl->find(id);
    if (!body || body->def.enabled == enabled) return;
    body->def.enabled = enabled;
    if (!enabled) {
        impl->extract(*body);
        impl->forgetPairs(id);
        return;
    }
    // Back where it is now; a kinematic body does not sweep from where it was switched off.
    if (body->def.kinematic) body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    impl->insert(*body);
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Impl::Body* body = impl->find(id);
    if (!body || body->def.trigger == trigger) return;
    impl->rebuild(*body, [&] { body->def.trigger = trigger; });
}

void PhysicsWorld::setReports(BodyId id, bool reports) {
    if (Impl::Body* body = impl->find(id)) body->def.reports = reports;
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body && body->def.kinematic;
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body && body->def.enabled;
}

bool PhysicsWorld::isTrigger(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body && body->def.trigger;
}

std::uint64_t PhysicsWorld::userId(BodyId id) const {
    const Impl::Body* body = impl->find(id);
    return body ? body->def.userId : 0;
}

void PhysicsWorld::addForce(BodyId id, Vec3 force) {
    Impl::Body* body = impl->find(id);
    // Out of the world Bullet would keep the force until the body came back; drop it instead.
    if (body && body->inWorld && motionOf(body->def) == Motion::Dynamic) body->rigid->applyCentralForce(toBt(force));
}

void PhysicsWorld::step(Seconds seconds) {
    if (!(seconds > 0.0f)) return;
    const btVector3 worldGravity = toBt(gravity);
    for (Impl::Body& body : impl->bodies) {
        if (!body.live || !body.inWorld) continue;
        btRigidBody& rigid = *body.rigid;
        const Motion motion = motionOf(body.def);
        if (motion == Motion::Dynamic) rigid.setGravity(body.def.gravity ? worldGravity : btVector3(0, 0, 0));
        // A kinematic body's last pose is its interpolation pose until Bullet takes the new one.
        body.before = motion == Motion::Kinematic ? rigid.getInterpolationWorldTransform() : rigid.getWorldTransform();
        // What Bullet's step does for a kinematic body in its world, for one aside: the move since the
        // last step is its velocity (worked out when asked for), and this pose the start of the next move.
        if (body.aside && motion == Motion::Kinematic && body.kinematicSaves > 0 && seconds >= FLT_EPSILON) {
            --body.kinematicSaves;
            body.velocityFrom = rigid.getInterpolationWorldTransform();
            body.velocityTo = rigid.getWorldTransform();
            body.velocityStep = seconds;
            body.velocityStale = true;
            rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
        }
    }
    // maxSubSteps 0: exactly one step of `seconds`, not Bullet's 1/60 s accumulator.
    impl->world.stepSimulation(seconds, 0);
    impl->recordTriggerEnters();
}

std::vector<PhysicsWorld::Contact> PhysicsWorld::takeTriggerEnters() {
    std::vector<Contact> enters;
    enters.swap(impl->pendingEnters);
    return enters;
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::rayCast(Vec3 origin, Vec3 direction,
                                                          std::uint32_t layerMask) const {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
    const Vec3 unit = direction / length;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const Impl* impl = nullptr;
        std::uint32_t layerMask = ~0u;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Bullet's ray test would stop at triggers too.
            if (!object->hasContactResponse()) return false;
            return (impl->bodyOf(object).def.layer & layerMask) != 0;
        }
    };
    const btVector3 from = toBt(origin), to = toBt(origin + unit * kRayLength);
    Callback callback(from, to);
    callback.impl = impl.get();
    callback.layerMask = layerMask;
    callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Bullet's ray test casts against every body whose bounds the ray crosses, in its broad phase's order,
    // each cast a GJK search. Here the bounds come nearest first and the search ends at the first whose
    // entry is beyond the nearest hit so far: a shape lies within its bounds by the contact threshold
    // (2 cm, far more than the cast's error), so nothing beyond can be nearer.
    std::vector<Impl::RayCandidate>& candidates = impl->rayCandidates;
    candidates.clear();
    for (std::uint32_t index = 0; index < impl->bodies.size(); ++index) {
        Impl::Body& body = impl->bodies[index];
        if (!body.live || !body.inWorld || body.aside) continue;
        btBroadphaseProxy* proxy = body.rigid->getBroadphaseHandle();
        if (!callback.needsCollision(proxy)) continue;
        btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
        if (motionOf(body.def) != Motion::Static) Impl::currentBounds(body, lo, hi); // moved since its last refit
        btScalar entry = 1.0f;
        btVector3 normal;
        if (btRayAabb(from, to, lo, hi, entry, normal)) candidates.push_back({entry, index});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Impl::RayCandidate& a, const Impl::RayCandidate& b) {
        return a.entry != b.entry ? a.entry < b.entry : a.index < b.index;
    });
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    for (const Impl::RayCandidate& c : candidates) {
        if (callback.hasHit() && c.entry >= callback.m_closestHitFraction) break;
        btRigidBody* rigid = impl->bodies[c.index].rigid.get();
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, rigid, rigid->getCollisionShape(), rigid->getWorldTransform(), callback);
    }
    if (!callback.hasHit()) return std::nullopt;

    RayHit hit;
    hit.body = impl->idOf(callback.m_collisionObject);
    hit.userId = impl->bodyOf(callback.m_collisionObject).def.userId;
    hit.distance = callback.m_closestHitFraction * kRayLength;
    hit.point = origin + unit * hit.distance;
    hit.normal = glm::normalize(toVec(callback.m_hitNormalWorld));
    return hit;
}

} // namespace md
