#include "platform/camera/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace md {

Mat4 Camera::view() const {
    const Vec3 f = forward();
    const Vec3 u = rotation * Vec3{0.0f, 1.0f, 0.0f};
    return glm::lookAtLH(position, position + f, u);
}

Mat4 Camera::projection(Vec2 screen) const {
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    // Screens narrower than the 9:16 the levels are laid out for (most phones are 9:19.5 or so) keep the
    // width of view and show more above and below, so nothing at the sides falls off the screen.
    float fov = glm::radians(fovDegrees);
    if (aspect < kDesignAspect) fov = 2.0f * std::atan(std::tan(0.5f * fov) * kDesignAspect / aspect);
    return glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
}

std::optional<Vec2> Camera::worldToScreen(Vec3 world, Vec2 screen) const {
    const Vec4 clip = projection(screen) * view() * Vec4(world, 1.0f);
    if (clip.w <= 1e-6f) return std::nullopt;
    const Vec3 ndc = Vec3(clip) / clip.w;
    return Vec2{(ndc.x * 0.5f + 0.5f) * screen.x, (1.0f - (ndc.y * 0.5f + 0.5f)) * screen.y};
}

Ray Camera::screenRay(Vec2 pointer, Vec2 screen) const {
    const Vec2 ndc{pointer.x / screen.x * 2.0f - 1.0f, 1.0f - pointer.y / screen.y * 2.0f};
    const Mat4 inv = glm::inverse(projection(screen) * view());
    Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
    const Vec3 a = Vec3(nearP) / nearP.w;
    const Vec3 b = Vec3(farP) / farP.w;
    return Ray{position, glm::normalize(b - a)};
}

} // namespace md
