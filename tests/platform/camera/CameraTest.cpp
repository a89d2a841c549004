#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        // Removes the part of toP along the ray, which leaves the sideways miss. This relies on a
        // direction of unit length; otherwise a point on the ray would leave a remainder too.
        const Vec3 off = toP - r.direction * glm::dot(toP, r.direction);
        EXPECT_LT(glm::length(off), 1e-3f);
    }
    // The point looked at is the screen's centre; x grows to the right, y downward.
    auto centre = cam.worldToScreen({0, 0, 5}, screen);
    EXPECT_NEAR(centre->x, 270.0f, 0.01f);
    EXPECT_NEAR(centre->y, 480.0f, 0.01f);
    EXPECT_GT(cam.worldToScreen({2, 0, 5}, screen)->x, 270.0f);
    EXPECT_GT(cam.worldToScreen({0, -1, 5}, screen)->y, 480.0f);
    // The camera stands at z -12 and looks towards +z, so a point at z -20 is behind it and must
    // give no pixel.
    EXPECT_FALSE(cam.worldToScreen({1, 6, -20}, screen));
}

TEST(Camera, ANarrowerPhoneKeepsTheWidthOfViewAndAWiderScreenKeepsTheHeight) {
    Camera cam;
    cam.position = {0, 0, 0};
    // A point at the right edge of the view at 9:16, and one at the top edge.
    const float halfV = glm::radians(cam.fovDegrees) * 0.5f;
    // The aspect relates the tangents of the half angles, not the angles themselves.
    const float halfH = std::atan(std::tan(halfV) * Camera::kDesignAspect);
    const Vec3 rightEdge{10.0f * std::tan(halfH), 0.0f, 10.0f}, topEdge{0.0f, 10.0f * std::tan(halfV), 10.0f};
    struct Case {
        const char* name;
        Vec2 screen;
        bool rightEdgeAtEdge, topEdgeAtEdge; // else strictly inside
    };
    // At 390 by 845 the aspect is about 0.462 against the design's 0.5625, so the top-edge point
    // lands 0.82 of the way from centre to top, at y about 76. At 600 by 960 the aspect is 0.625,
    // so the right-edge point reaches 0.9 of the half width, at x 570.
    const Case cases[] = {
        {"9:16, as laid out", {540, 960}, true, true},
        {"a 9:19.5 phone: same width, more height", {390, 845}, true, false},
        {"wider than 9:16: same height, more width", {600, 960}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 r = *cam.worldToScreen(rightEdge, c.screen), t = *cam.worldToScreen(topEdge, c.screen);
        if (c.rightEdgeAtEdge) EXPECT_NEAR(r.x, c.screen.x, 0.01f);
        else EXPECT_LT(r.x, c.screen.x - 1.0f);
        if (c.topEdgeAtEdge) EXPECT_NEAR(t.y, 0.0f, 0.01f);
        else EXPECT_GT(t.y, 1.0f);
    }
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
    // Six ticks must end inside the blend, and the further second below must outlast it; the last
    // check wants the exact target position.
    t.ticks(6);
    const float midway = t.engine.camera().position.y;
    EXPECT_GT(midway, 5.0f);
    EXPECT_LT(midway, 20.0f);
    t.advance(1.0);
    EXPECT_EQ(t.engine.camera().position, b.transform.position());
}

// Of cameras of equal priority the one made last drives the view (a level's later close-up made at the
// same priority as its overview takes over), and when it goes, the one made before it.
TEST(CameraBrain, OnAPriorityTieTheCameraMadeLastDrives) {
    test::TestEngine t;
    VirtualCamera* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        GameObject& o = t.engine.spawn("vcam" + std::to_string(i));
        o.transform.localPosition = {0, 5.0f * (i + 1), -10};
        made[i] = &o.add<VirtualCamera>();
        made[i]->priority = 50;
    }
    t.ticks(1);
    EXPECT_EQ(t.engine.cameraBrain().live(), made[2]);
    t.engine.destroy(made[2]->gameObject());
    t.ticks(1);
    EXPECT_EQ(t.engine.cameraBrain().live(), made[1]);
}

// Every blend takes the brain's blend time of game time: the first switch, a later one, one after a
// scene load that cut a blend short, and under a time scale.
struct BlendCase {
    const char* name;
    float timeScale;
    bool secondSwitch;    ///< measure the switch back after a first blend has ended
    bool afterSceneLoad;  ///< a scene load cuts a blend short before the measured switch
};

class CameraBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CameraBlend, TakesItsBlendTimeOfGameTime) {
    const BlendCase& c = GetParam();
    SceneTable scenes;
    scenes.add(0, "Cameras", [](Engine& e) {
        GameObject& a = e.spawn("a");
        a.transform.localPosition = {0, 5, -10};
        a.add<VirtualCamera>().priority = 100;
        GameObject& b = e.spawn("b");
        b.transform.localPosition = {0, 20, 0};
        b.add<VirtualCamera>().priority = 10;
    });
    test::TestEngine t(std::move(scenes));
    t.engine.loadSceneNow(0);
    t.ticks(1);
    // Looks the object up on each call, because a scene load rebuilds both and a kept pointer
    // would refer to the old one.
    auto cam = [&](const char* name) { return t.engine.find(name)->get<VirtualCamera>(); };
    auto switchTo = [&](const char* name) {
        cam("a")->priority = std::string(name) == "a" ? 100 : 10;
        cam("b")->priority = std::string(name) == "b" ? 100 : 10;
    };
    if (c.secondSwitch) {
        switchTo("b");
        t.advance(2.0);
    }
    if (c.afterSceneLoad) {
        switchTo("b");
        t.ticks(10);
        t.engine.loadSceneNow(0); // rebuilt: "a" drives the view again, at once
        t.ticks(1);
    }
    t.engine.setTimeScale(c.timeScale);
    // A case may set only one of the two flags: after a scene load "a" already drives the view, so
    // a switch to "a" would leave no blend to measure.
    const char* target = c.secondSwitch ? "a" : "b";
    const Vec3 goal = t.engine.find(target)->transform.position();
    switchTo(target);

    const float blend = t.engine.cameraBrain().blendSeconds;
    const double step = kTickSeconds * c.timeScale;
    double gameSeconds = 0.0;
    bool sawMidway = false;
    // The 10 second cap ends the loop if the view never arrives; the upper bound below then fails.
    while (glm::distance(t.engine.camera().position, goal) > 1e-4f && gameSeconds < 10.0) {
        t.ticks(1);
        gameSeconds += step;
        if (std::abs(gameSeconds - blend / 2) < step) {
            // Despite its name this is the distance still to go. The cameras are about 18.0 apart,
            // so the middle would read about 9.0.
            const float travelled = glm::distance(t.engine.camera().position, goal);
            sawMidway = travelled > 1.0f && travelled < 14.0f;
        }
    }
    EXPECT_TRUE(sawMidway) << "half-way through the blend the view is between the two cameras";
    EXPECT_GE(gameSeconds, blend - step * 0.5) << "the blend was cut short";
    // Time is counted in whole steps, so arrival can show up to a step late; the extra half step
    // absorbs rounding.
    EXPECT_LE(gameSeconds, blend + step * 1.5);
}

INSTANTIATE_TEST_SUITE_P(Switches, CameraBlend,
                         ::testing::Values(BlendCase{"FirstSwitch", 1.0f, false, false},
                                           BlendCase{"SecondSwitch", 1.0f, true, false},
                                           BlendCase{"SwitchAfterASceneLoad", 1.0f, false, true},
                                           BlendCase{"UnderTimeScaleHalf", 0.5f, false, false},
                                           BlendCase{"SecondSwitchUnderTimeScaleHalf", 0.5f, true, false}),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
