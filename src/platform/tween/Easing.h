#pragma once
// Easing curves on normalised time: ease(0) = 0, ease(1) = 1.
namespace md {

enum class Ease {
    Linear,
    OutQuad,   ///< the default: fast start, gentle stop
    InOutQuad,
    OutBounce, ///< lands and bounces, like a dropped ball
};

constexpr float ease(Ease kind, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (kind) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutBounce: {
        constexpr float n = 7.5625f, d = 2.75f;
        if (t < 1.0f / d) return n * t * t;
        if (t < 2.0f / d) {
            t -= 1.5f / d;
            return n * t * t + 0.75f;
        }
        if (t < 2.5f / d) {
            t -= 2.25f / d;
            return n * t * t + 0.9375f;
        }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    }
    return t;
}

} // namespace md
