#pragma once
// What the goal's `kale` animation shows: once a level switches the animation controller on, the net
// panels bulge and settle over a second (scene content of the set-piece goals).
#include <vector>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;
class GameObject;

class NetShake : public Cloneable<NetShake, Behaviour> {
public:
    Animator* kale = nullptr;             ///< the goal's animation controller; off until a level turns it on
    std::vector<GameObject*> panels;      ///< net panels that ripple
    static constexpr Seconds kRippleSeconds = 1.0f;
    static constexpr float kBulge = 0.35f; ///< largest outward push of the panels (metres)

    void update() override;
    /// Seconds of ripple played so far (0 before the goal's animation runs).
    Seconds played() const { return elapsed; }

private:
    struct Rest {
        GameObject* panel;
        Vec3 position;
        std::vector<std::vector<Vec3>> cords; ///< world points of the panel's cord lines
    };
    std::vector<Rest> rest;
    Seconds elapsed = 0.0f;
};

} // namespace md
