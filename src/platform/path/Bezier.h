#pragma once
// Cubic Bézier maths on plain values: p0 and p3 are the end points, c1 and c2 the controls.
#include "platform/core/Types.h"

namespace md {

struct CubicBezier {
    Vec3 p0, c1, c2, p3;
};

constexpr Vec3 bezierPoint(const CubicBezier& b, float t) {
    const float u = 1.0f - t;
    return u * u * u * b.p0 + 3.0f * u * u * t * b.c1 + 3.0f * u * t * t * b.c2 + t * t * t * b.p3;
}

/// Derivative with respect to t (the curve's tangent, not normalised).
constexpr Vec3 bezierTangent(const CubicBezier& b, float t) {
    const float u = 1.0f - t;
    return 3.0f * u * u * (b.c1 - b.p0) + 6.0f * u * t * (b.c2 - b.c1) + 3.0f * t * t * (b.p3 - b.c2);
}

} // namespace md
