#pragma once
// Keeps its object between the palms of a character's two hands, every tick after the pose is applied:
// a ball a thrower carries in both hands.
//
//   fakeball.add<HeldBetweenHands>().holder = thrower.animator;
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;

class HeldBetweenHands : public Cloneable<HeldBetweenHands, Behaviour> {
public:
    Animator* holder = nullptr; ///< the character whose hands carry the object

    /// Places the object at the midpoint of the two palms (the hands' drawn centres).
    void update() override;
};

} // namespace md
