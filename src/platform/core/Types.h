#pragma once
// Basic value types shared by the engine and the game.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace md {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Durations in seconds: waits, tween and blend lengths, a tick's step.
using Seconds = float;
/// A reading of a clock in seconds (game time, a run's real time, the uploader's clock): a double, so a
/// run of hours still tells two ticks apart.
using ClockTime = double;

/// Length of one fixed tick of real time: the game runs at 60 ticks per second.
inline constexpr Seconds kTickSeconds = 1.0f / 60.0f;

/// Colour as linear RGBA in 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Vec4 vec() const { return {r, g, b, a}; }
    static constexpr Color rgb(int r8, int g8, int b8, float a = 1.0f) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a};
    }
};

} // namespace md
