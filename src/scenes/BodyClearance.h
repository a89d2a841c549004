#pragma once
// How far apart two characters' drawn bodies are, and scene content that keeps one body from going
// through another: every bone's part is taken as a capsule (a sphere for the head, a box as the capsule
// along its longest side), and the gap is the smallest distance between the surfaces of any two parts.
//
//   auto& clear = defender.root->add<KeepsClearOf>();
//   clear.mover = defender.animator;
//   clear.other = runner.animator;
//   clear.when = [runner] { return runner.animator->getBool("Hit"); };
#include <functional>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;

/// Smallest distance between the surfaces of two characters' bodies as posed now (negative: they are
/// inside each other by that much).
float bodyGap(const Animator& a, const Animator& b);

/// Scene content of a tackle that brings a man down: once `when` holds, `mover`'s body stops where it
/// meets `other`'s. The first time it would go in, the tweens that carry its object are cancelled (it has
/// run into him) and from then on its object is held back along `back` by whatever it would go in, by no
/// more than a body moves in a frame (a slide already in at its feet eases out over a few frames).
/// Nothing else changes: no parameter, no timing, no outcome.
class KeepsClearOf : public Cloneable<KeepsClearOf, Behaviour> {
public:
    Animator* mover = nullptr;
    Animator* other = nullptr;
    std::function<bool()> when; ///< from when on the bodies are kept apart (always, if unset)
    Vec3 back{0.0f, 0.0f, -1.0f}; ///< world direction the mover is held back along (unit, level)
    /// The gap kept between the two bodies (metres).
    static constexpr float kClearance = 0.03f;
    /// The most it is held back in one tick (metres): 7 m/s, as fast as a falling man comes down on it.
    static constexpr float kMostBackPerTick = 0.12f;

    void update() override;
    /// True once the mover has run into the other body (tools, tests).
    bool stopped() const { return met; }

private:
    bool met = false;
};

} // namespace md
