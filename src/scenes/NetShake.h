#pragma once
// The goal's net meeting the ball: the behaviour of a trigger volume that fills the inside of a goal,
// from just behind the line to the back of the net. When a ball enters it, the net panels bulge and
// settle over a second. Nothing else moves the net: a save, a blocked shot or a shot wide of the posts
// leaves it still, whatever the level does with the goal's `kale` animation.
#include <vector>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class GameObject;

class NetShake : public Cloneable<NetShake, Behaviour> {
public:
    std::vector<GameObject*> panels;      ///< net panels that ripple
    static constexpr Seconds kRippleSeconds = 1.0f;
    static constexpr float kBulge = 0.35f; ///< largest outward push of the panels (metres)

    /// A live ball (an object with Ball, not yet taken by a glove, boot or wall, not a copy) entering the
    /// goal starts the ripple; anything else is ignored.
    void onTriggerEnter(const TriggerContact& contact) override;
    void update() override;
    /// True once a ball has met the net.
    bool met() const { return hit; }
    /// Seconds of ripple played so far (0 before a ball has met the net).
    Seconds played() const { return elapsed; }

private:
    struct Rest {
        GameObject* panel;
        Vec3 position;
        std::vector<std::vector<Vec3>> cords; ///< world points of the panel's cord lines
    };
    std::vector<Rest> rest;
    bool hit = false;
    Seconds elapsed = 0.0f;
};

} // namespace md
