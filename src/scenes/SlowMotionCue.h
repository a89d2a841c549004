#pragma once
// Scene dressing for levels whose decisive moments run in slow motion: shows its cue object (a "TAP!"
// banner, say) while the global time scale is below 1 and hides it otherwise. It reads no input and
// changes nothing but the cue's active flag.
#include "platform/scene/Behaviour.h"

namespace md {

class GameObject;

class SlowMotionCue : public Cloneable<SlowMotionCue, Behaviour> {
public:
    GameObject* cue = nullptr; ///< shown while time runs slow

    /// Every tick: the cue follows the time scale.
    void update() override;
};

} // namespace md
