#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestEngine.h"

namespace md {
namespace {

TEST(Camera, ScreenRayThroughAProjectedPointPassesThroughIt) {
    Camera cam;
    cam.position = {1, 6, -12};
    cam.rotation = lookRotation(Vec3{0, 0, 5} - cam.position);
    const Vec2 screen{540, 960};
    for (Vec3 p : {Vec3{0, 0, 5}, Vec3{3, 1, 8}, Vec3{-2, 0.5f, -4}}) {
        SCOPED_TRACE(p.x);
        auto px = cam.worldToScreen(p, screen);
        ASSERT_TRUE(px);
        const Ray r = cam.screenRay(*px, screen);
        const Vec3 toP = p - r.origin;
        const Vec3 off = toP - r.direction * glm::dot(toP, r.direction);
        EXPECT_LT(glm::length(off), 1e-3f);
    }
    // The point looked at is the screen's centre; x grows to the right, y downward.
    auto centre = cam.worldToScreen({0, 0, 5}, screen);
    EXPECT_NEAR(centre->x, 270.0f, 0.01f);
    EXPECT_NEAR(centre->y, 480.0f, 0.01f);
    EXPECT_GT(cam.worldToScreen({2, 0, 5}, screen)->x, 270.0f);
    EXPECT_GT(cam.worldToScreen({0, -1, 5}, screen)->y, 480.0f);
    EXPECT_FALSE(cam.worldToScreen({1, 6, -20}, screen));
}

TEST(CameraBrain, TheHighestPriorityDrivesTheViewAfterABlend) {
    test::TestEngine t;
    GameObject& a = t.engine.spawn("vcam1");
    a.transform.localPosition = {0, 5, -10};
    auto& va = a.add<VirtualCamera>();
    va.priority = 100;
    GameObject& b = t.engine.spawn("vcam2");
    b.transform.localPosition = {0, 20, 0};
    auto& vb = b.add<VirtualCamera>();
    vb.priority = 10;
    t.ticks(1);
    EXPECT_EQ(t.engine.camera().position, a.transform.position());
    va.priority = 10;
    vb.priority = 100;
    t.ticks(6);
    const float midway = t.engine.camera().position.y;
    EXPECT_GT(midway, 5.0f);
    EXPECT_LT(midway, 20.0f);
    t.advance(1.0);
    EXPECT_EQ(t.engine.camera().position, b.transform.position());
}

} // namespace
} // namespace md
