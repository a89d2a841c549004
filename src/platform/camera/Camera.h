#pragma once
// The real camera: a pose and a perspective projection; world-to-screen and the screen ray through a
// pointer position. Screen positions are pixels from the top-left corner.
#include <optional>

#include "platform/core/Types.h"

namespace md {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

struct Camera {
    /// Width over height the levels are laid out for; narrower screens widen the vertical view to keep
    /// the same horizontal one.
    static constexpr float kDesignAspect = 9.0f / 16.0f;

    Vec3 position{0.0f, 5.0f, -10.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovDegrees = 50.0f; ///< vertical field of view at 9:16 and wider
    float nearPlane = 0.1f;
    float farPlane = 500.0f;

    Vec3 forward() const { return rotation * Vec3{0.0f, 0.0f, 1.0f}; }
    Mat4 view() const;
    Mat4 projection(Vec2 screen) const;
    /// Pixel position of a world point; empty when it lies behind the camera.
    std::optional<Vec2> worldToScreen(Vec3 world, Vec2 screen) const;
    /// Ray from the camera through pixel `pointer`.
    Ray screenRay(Vec2 pointer, Vec2 screen) const;
};

} // namespace md
