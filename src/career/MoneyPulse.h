#pragma once
// The animation controller of a money display: a soft beat of the display's scale while it counts.
// Switched off (`enabled = false`) it stops where it is, as LoadVal does when the count ends.
#include "platform/scene/Behaviour.h"

namespace md {

class MoneyPulse : public Cloneable<MoneyPulse, Behaviour> {
public:
    float amount = 0.06f;       ///< scale swing (share of the base scale)
    float beatsPerSecond = 3.0f;
    void start() override;
    void update() override;

private:
    Vec3 base{1.0f};
    double startedAt = 0.0;
};

} // namespace md
