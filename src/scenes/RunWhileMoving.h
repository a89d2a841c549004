#pragma once
// Scene content for characters that a level moves by tweens without telling them to run: while its
// object travels, the character's animation controller gets "Run" = true, and false once it stands.
// Bools that outrank "Run" in the outfield table ("Slide", "Hit", "Jump" ...) still take over.
#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Animator;

class RunWhileMoving : public Cloneable<RunWhileMoving, Behaviour> {
public:
    Animator* animator = nullptr; ///< the character's animation controller
    /// Travel per tick (metres) below which the character counts as standing.
    static constexpr float kStandingStep = 0.002f;

    void start() override;
    void update() override;

private:
    Vec3 last{0.0f};
};

} // namespace md
