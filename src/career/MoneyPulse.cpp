/*
 * Swings the display between its starting scale and, by default, 6% above it, beginning each run
 * at the starting scale.
 */
#include "career/MoneyPulse.h"

#include <cmath>

#include "platform/scene/GameObject.h"

namespace md {

void MoneyPulse::start() {
    base = transform().localScale;
    startedAt = time();
}

void MoneyPulse::update() {
    const double phase = (time() - startedAt) * beatsPerSecond * 6.283185307179586;
    transform().localScale = base * (1.0f + amount * static_cast<float>(0.5 - 0.5 * std::cos(phase)));
}

} // namespace md
