#include "platform/ui/ScreenMapping.h"

#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// A mouse point lands on the drawable pixel under it, on a plain window and on a HiDPI one alike.
TEST(ScreenMapping, AMousePointLandsOnTheDrawablePixelUnderIt) {
    struct Case {
        const char* name;
        Vec2 window, drawable, point, pixel;
    };
    const Case cases[] = {
        {"one pixel a point", {540, 960}, {540, 960}, {100, 200}, {100, 200}},
        {"HiDPI, two pixels a point", {540, 960}, {1080, 1920}, {100, 200}, {200, 400}},
        {"a window with no size yet", {0, 0}, {1080, 1920}, {100, 200}, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 at = windowToPixels(c.point, c.window, c.drawable);
        EXPECT_FLOAT_EQ(at.x, c.pixel.x);
        EXPECT_FLOAT_EQ(at.y, c.pixel.y);
    }
    const Vec2 finger = fractionToPixels({0.25f, 0.5f}, {1080, 1920});
    EXPECT_FLOAT_EQ(finger.x, 270.0f);
    EXPECT_FLOAT_EQ(finger.y, 960.0f);
}

// Text is sized in canvas units: on a 540 x 960 window it is drawn at half its size, on a full-size one at
// its size, and a wide window scales by the height.
TEST(ScreenMapping, TextIsDrawnAtItsSizeTimesTheCanvasScale) {
    struct Case {
        Vec2 screen;
        float pixelsPerUnit;
    };
    for (const Case& c : {Case{{540, 960}, 0.5f}, Case{{1080, 1920}, 1.0f}, Case{{1920, 960}, 0.5f}}) {
        SCOPED_TRACE(c.screen.x);
        test::TestEngine t;
        t.engine.setScreenSize(c.screen);
        GameObject& canvas = t.engine.spawn("canvas");
        canvas.add<Canvas>();
        GameObject& label = t.engine.spawn("label", &canvas);
        label.add<RectTransform>(RectTransform::at({0.5f, 0.5f}, {0, 0}, {400, 100}));
        label.add<Text>(Text("GOAL", 48.0f, Color{}));
        RenderFrame frame;
        t.engine.ui().draw(frame);
        ASSERT_EQ(frame.ui.size(), 1u);
        EXPECT_FLOAT_EQ(frame.ui[0].textSize, 48.0f * c.pixelsPerUnit);
        EXPECT_FLOAT_EQ(t.engine.ui().screenRect(label).max.x - t.engine.ui().screenRect(label).min.x, 400.0f * c.pixelsPerUnit);
    }
}

} // namespace
} // namespace md
