#pragma once
// Trigger enters, worked out at the end of every physics step (inside the physics folder only).
//
// A trigger never pushes anything, so Bullet's step leaves pairs with a trigger out of its narrow phase;
// here, after the step, come the pairs with a trigger whose shapes touch:
//   - pairs from Bullet's broad phase (a dynamic trigger, or any trigger kept in Bullet's world), tested
//     at the bodies' end poses;
//   - pairs with a static or kinematic trigger kept outside Bullet's world: the same pairs the broad phase
//     would give (bounds that overlap, its filter, someone listening), tested the same way;
//   - pairs a fast body swept through on its way through the step.
// A pair that touches now and did not touch at the step before is an enter. Each touch test is GJK alone
// (a trigger needs to know that two shapes meet, not how deep), and its answer is kept for the next step,
// keyed by both colliders' poses and shapes, for pairs that rest (a ball lying in the net's trigger).
#include "platform/physics/PhysicsBody.h"

#include <cstdint>
#include <vector>

class btDiscreteDynamicsWorld;

namespace md::physics {

/// What one touch test was given: the pair, the colliders' poses and their shapes, the lower id first.
struct TouchKey {
    std::uint64_t pair = 0;
    btTransform low = btTransform::getIdentity(), high = btTransform::getIdentity();
    std::uint32_t lowShape = 0, highShape = 0;

    /// The same pair, placed and shaped exactly alike (poses compared value by value).
    bool sameAs(const TouchKey& other) const;
};

/// Touch answers of the step before, looked up by what they were given; each step keeps the answers of
/// the pairs it tested and no others.
class TouchCache {
public:
    /// The answer for `key`: the one kept from the step before when the pair rests as it did, else
    /// `test()`. Either way it is kept for the next step.
    template <typename Test>
    bool touches(const TouchKey& key, Test test) {
        const Kept* known = keptFor(key.pair);
        const bool touching = known && known->key.sameAs(key) ? known->touching : test();
        next.push_back({key, touching});
        return touching;
    }
    /// Ends a step: what it tested is what the next one looks up.
    void endStep();

private:
    struct Kept {
        TouchKey key;
        bool touching;
    };
    const Kept* keptFor(std::uint64_t pair) const;

    std::vector<Kept> kept, next; ///< kept: sorted by pair
};

class TriggerContacts {
public:
    /// Records the enters of the step Bullet has just taken. `triggers` counts the live, enabled
    /// triggers (none: nothing to test).
    void afterStep(BodyTable& table, btDiscreteDynamicsWorld& world, std::size_t triggers);
    /// Forgets every pair `id` is part of, so that it enters again when it comes back.
    void forget(BodyId id);
    /// Enters recorded since the last call, oldest step first.
    std::vector<PhysicsWorld::Contact> take();

private:
    void broadPhasePairs(BodyTable& table, btDiscreteDynamicsWorld& world, std::vector<std::uint64_t>& now);
    void outsidePairs(BodyTable& table, std::vector<std::uint64_t>& now);
    void sweep(BodyTable& table, std::uint32_t index, std::vector<std::uint64_t>& now);
    bool touchesNow(std::uint64_t pair, const Body& first, const Body& second);

    TouchCache cache;
    std::vector<std::uint64_t> touching; ///< sorted pair keys that touched during the last step
    /// Scratch for outsidePairs: every body taking part with its bounds, and those someone listens to.
    struct Bounded {
        std::uint32_t index;
        btVector3 lo, hi;
    };
    std::vector<Bounded> inWorld, listenedTo;
    std::vector<PhysicsWorld::Contact> pending;
};

/// True when the two bodies' colliders (with their margins) meet or overlap.
bool shapesTouch(const Body& first, const Body& second);

} // namespace md::physics
