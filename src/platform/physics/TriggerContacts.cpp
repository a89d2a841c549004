#include "platform/physics/TriggerContacts.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace md::physics {

namespace {

bool samePose(const btTransform& x, const btTransform& y) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (x.getBasis()[row][column] != y.getBasis()[row][column]) return false;
    return x.getOrigin().x() == y.getOrigin().x() && x.getOrigin().y() == y.getOrigin().y() &&
           x.getOrigin().z() == y.getOrigin().z();
}

/// Collects whether a swept shape meets the other one anywhere on its way.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        hit = true;
        return m_closestHitFraction; // keep 1: every hit along the way counts
    }
};

} // namespace

bool TouchKey::sameAs(const TouchKey& other) const {
    return pair == other.pair && lowShape == other.lowShape && highShape == other.highShape && samePose(low, other.low) &&
           samePose(high, other.high);
}

const TouchCache::Kept* TouchCache::keptFor(std::uint64_t pair) const {
    const auto found =
        std::lower_bound(kept.begin(), kept.end(), pair, [](const Kept& k, std::uint64_t p) { return k.key.pair < p; });
    return found != kept.end() && found->key.pair == pair ? &*found : nullptr;
}

void TouchCache::endStep() {
    std::sort(next.begin(), next.end(), [](const Kept& x, const Kept& y) { return x.key.pair < y.key.pair; });
    kept.swap(next);
    next.clear();
}

bool shapesTouch(const Body& first, const Body& second) {
    const btTransform ta = first.convexPose();
    const btTransform tb = second.convexPose();
    btVector3 guess = ta.getOrigin() - tb.getOrigin();
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults result;
    // Measured between the shapes' cores; they touch when that gap is within their margins. GJK stops
    // short (inside, or failed: "probably just touching") only when they do.
    if (!btGjkEpaSolver2::Distance(first.convex.get(), ta, second.convex.get(), tb, guess, result)) return true;
    return result.distance <= first.convex->getMargin() + second.convex->getMargin();
}

bool TriggerContacts::touchesNow(std::uint64_t pair, const Body& first, const Body& second) {
    const BodyId firstId = BodyTable::idOf(static_cast<std::uint32_t>(first.rigid->getUserIndex()), first);
    const bool firstIsLow = firstId == BodyId(pair >> 32);
    const Body& low = firstIsLow ? first : second;
    const Body& high = firstIsLow ? second : first;
    const TouchKey key{pair, low.rigid->getWorldTransform(), high.rigid->getWorldTransform(), low.shapeVersion,
                       high.shapeVersion};
    return cache.touches(key, [&] { return shapesTouch(first, second); });
}

void TriggerContacts::broadPhasePairs(BodyTable& table, btDiscreteDynamicsWorld& world, std::vector<std::uint64_t>& now) {
    world.updateAabbs();
    world.computeOverlappingPairs();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->hasContactResponse() && b->hasContactResponse()) continue;
        const Body& first = table.bodyOf(a);
        const Body& second = table.bodyOf(b);
        if (!first.def.reports && !second.def.reports) continue;
        if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax, pair.m_pProxy1->m_aabbMin,
                                  pair.m_pProxy1->m_aabbMax))
            continue;
        const std::uint64_t key = pairKey(table.idOf(a), table.idOf(b));
        if (touchesNow(key, first, second)) now.push_back(key);
    }
}

void TriggerContacts::outsidePairs(BodyTable& table, std::vector<std::uint64_t>& now) {
    inWorld.clear();
    listenedTo.clear();
    std::vector<Body>& bodies = table.bodies;
    for (std::uint32_t j = 0; j < bodies.size(); ++j) {
        Body& body = bodies[j];
        if (!body.live || !body.inWorld) continue;
        Bounded b{j, {}, {}};
        body.bounds(b.lo, b.hi);
        inWorld.push_back(b);
        if (body.def.reports) listenedTo.push_back(b);
    }
    for (const Bounded& t : inWorld) {
        Body& trigger = bodies[t.index];
        if (!trigger.outsideBullet) continue;
        // A trigger nobody listens to is only tested against bodies somebody does (a keeper's bones
        // against the ball, not against each other or the turf).
        for (const Bounded& o : trigger.def.reports ? inWorld : listenedTo) {
            Body& other = bodies[o.index];
            // Two triggers outside: the pair was tested from the first of them.
            if (o.index == t.index || (other.outsideBullet && o.index < t.index) || !mayMeet(trigger, other)) continue;
            if (!TestAabbAgainstAabb2(t.lo, t.hi, o.lo, o.hi)) continue;
            const std::uint64_t key = pairKey(BodyTable::idOf(t.index, trigger), BodyTable::idOf(o.index, other));
            if (touchesNow(key, trigger, other)) now.push_back(key);
        }
    }
}

/// Pairs with a trigger that the body at `index` met on its way through the step just taken, from its
/// pose at the start to its pose at the end: each candidate Bullet's convex sweep would test (bounds
/// grown by the swept shape's and crossed by its path), tested the same way.
void TriggerContacts::sweep(BodyTable& table, std::uint32_t index, std::vector<std::uint64_t>& now) {
    std::vector<Body>& bodies = table.bodies;
    Body& body = bodies[index];
    const btTransform from = body.before * body.convexInBody;
    const btTransform to = body.convexPose();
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
        other.bounds(lo, hi);
        lo += castLo;
        hi += castHi;
        btScalar along = 1.0f;
        btVector3 normal;
        if (!btRayAabb(from.getOrigin(), to.getOrigin(), lo, hi, along, normal)) continue;
        // Crossing the grown bounds only makes a candidate; the swept shape must meet the other's.
        SweepCallback meets;
        btCollisionWorld::objectQuerySingle(body.convex.get(), from, to, other.rigid.get(), other.rigid->getCollisionShape(),
                                            other.rigid->getWorldTransform(), meets, 0.0f);
        if (meets.hit) now.push_back(pairKey(BodyTable::idOf(index, body), BodyTable::idOf(j, other)));
    }
}

void TriggerContacts::afterStep(BodyTable& table, btDiscreteDynamicsWorld& world, std::size_t triggers) {
    std::vector<std::uint64_t> now;
    if (triggers > 0) {
        broadPhasePairs(table, world, now);
        outsidePairs(table, now);
        for (std::uint32_t index = 0; index < table.bodies.size(); ++index) {
            const Body& body = table.bodies[index];
            if (!body.live || !body.inWorld || motionOf(body.def) == Motion::Static) continue;
            const btScalar moved2 = (body.rigid->getWorldTransform().getOrigin() - body.before.getOrigin()).length2();
            // Slower bodies cannot skip over anything between two end-of-step overlap tests.
            if (moved2 > body.minHalfSize * body.minHalfSize) sweep(table, index, now);
        }
    }
    cache.endStep();
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (std::uint64_t key : now) {
        if (std::binary_search(touching.begin(), touching.end(), key)) continue;
        const BodyId low = BodyId(key >> 32), high = BodyId(key);
        const Body& lowBody = *table.find(low);
        const Body& highBody = *table.find(high);
        // The trigger first; of two triggers, the lower id.
        const bool lowIsTrigger = lowBody.def.trigger || !highBody.def.trigger;
        const BodyId a = lowIsTrigger ? low : high, b = lowIsTrigger ? high : low;
        pending.push_back({table.find(a)->def.userId, table.find(b)->def.userId, a, b});
    }
    touching = std::move(now);
}

void TriggerContacts::forget(BodyId id) {
    touching.erase(std::remove_if(touching.begin(), touching.end(),
                                  [id](std::uint64_t key) { return BodyId(key >> 32) == id || BodyId(key) == id; }),
                   touching.end());
}

std::vector<PhysicsWorld::Contact> TriggerContacts::take() {
    std::vector<PhysicsWorld::Contact> enters;
    enters.swap(pending);
    return enters;
}

} // namespace md::physics
