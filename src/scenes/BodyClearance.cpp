/*
 * Measures how close two posed characters are by turning each bone's shape into a world-space
 * capsule and taking the smallest axis distance less both radii. KeepsClearOf::update() takes that
 * measurement each tick its condition allows and shifts the mover's object when the gap is below
 * kClearance. The only state it keeps between ticks is whether contact has happened.
 */
#include "scenes/BodyClearance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"

namespace md {

namespace {

struct Part {
    Vec3 a, b; ///< the capsule's axis
    float radius = 0.0f;
};

/// A bone's drawn part as a capsule in the world.
Part partOf(const Animator& character, Bone bone) {
    const BoneShape shape = shapeOf(bone);
    const Mat4 m = character.bone(bone)->transform.worldMatrix();
    const auto at = [&m](Vec3 local) { return Vec3{m * Vec4{local, 1.0f}}; };
    Vec3 half{0.0f};
    float radius = 0.0f;
    switch (shape.kind) {
    case PartShape::Sphere: radius = shape.size.x * 0.5f; break;
    case PartShape::Capsule:
        radius = shape.size.x * 0.5f;
        half.y = std::max(0.0f, shape.size.y * 0.5f - radius);
        break;
    case PartShape::Box: {
        // Along its longest side, as thick as its middle one.
        std::array<float, 3> s{shape.size.x, shape.size.y, shape.size.z};
        // A box of 0.1 x 0.4 x 0.2 runs along y with radius 0.1 and a half axis of 0.2 - 0.1 =
        // 0.1, so its round ends still stop at the box's ends.
        const int longest = static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
        std::array<float, 3> sorted = s;
        std::sort(sorted.begin(), sorted.end());
        radius = sorted[1] * 0.5f;
        half[longest] = std::max(0.0f, s[longest] * 0.5f - radius);
        break;
    }
    }
    return {at(shape.center - half), at(shape.center + half), radius};
}

/// Distance between two segments (closest points by the clamped parameters).
float segmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    // Compared with squared lengths. Sphere parts have an axis of no length, so the point cases
    // below are routine and keep a or e from dividing by zero.
    constexpr float kTiny = 1e-8f;
    float s = 0.0f, t = 0.0f;
    if (a <= kTiny && e <= kTiny) return glm::length(r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Parallel axes make denom about 0; any s serves as a start, since t follows from it
            // and s is solved again if t leaves 0..1.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

} // namespace

float bodyGap(const Animator& a, const Animator& b) {
    std::array<Part, kBoneCount> first, second;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        first[i] = partOf(a, static_cast<Bone>(i));
        second[i] = partOf(b, static_cast<Bone>(i));
    }
    float gap = 1e9f;
    for (const Part& p : first)
        for (const Part& q : second) gap = std::min(gap, segmentDistance(p.a, p.b, q.a, q.b) - p.radius - q.radius);
    return gap;
}

void KeepsClearOf::update() {
    if (when && !when()) return;
    const float gap = bodyGap(*mover, *other);
    if (gap >= kClearance) return;
    GameObject& body = mover->gameObject();
    // Cancelling just once leaves tweens started on the body later untouched.
    if (!met) {
        met = true;
        engine().tweens().cancelOwner(body.id());
    }
    // At a gap of -0.20 the shortfall is 0.23, so this tick moves 0.12 and later ticks the rest.
    body.transform.setPosition(body.transform.position() + back * std::min(kClearance - gap, kMostBackPerTick));
}

} // namespace md
