/*
 * Checks how canvas layout turns into screen pixels, how pointer input becomes button clicks, and
 * how a panel slides. The tests spawn objects under a canvas, in canvas units with y up, and read
 * back pixel rectangles with y down. The expected numbers rest on a reference canvas of 1080 x
 * 1920, scaled by the smaller of the two screen ratios. Input goes in through the engine's tick,
 * one pointer state at a time, and shows up in the click counters. Every test has an engine of its
 * own, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Ui.h"
#include "platform/ui/UiTween.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// The engine must be declared before the canvas reference, since members are initialised in order
// and the canvas is spawned from the engine.
struct UiFixture : ::testing::Test {
    test::TestEngine t;
    GameObject& canvas = t.engine.spawn("canvas");
    UiFixture() { canvas.add<Canvas>(); }
    // Without a parent the new object hangs directly under the canvas, so its anchors refer to the
    // whole canvas area.
    GameObject& rect(const char* name, RectTransform rt, GameObject* parent = nullptr) {
        GameObject& g = t.engine.spawn(name, parent ? parent : &canvas);
        g.add<RectTransform>(rt);
        return g;
    }
};

TEST_F(UiFixture, RectsScaleFromTheReferenceSizeAndStayOnScreenWhenTheWindowChanges) {
    // Bottom-right corner button and a top banner, laid out in canvas units (y up).
    RectTransform corner = RectTransform::at({1, 0}, {-150, 150}, {200, 200});
    GameObject& button = rect("button", corner);
    // Starts from a full stretch and lifts the lower anchors to the top edge. The width still
    // follows the screen, since sizeDelta adds 0 to it, while the height becomes a fixed 200 units
    // hanging down from the pivot at the top.
    RectTransform top = RectTransform::fill();
    top.anchorMin = {0, 1};
    top.pivot = {0.5f, 1};
    top.sizeDelta = {0, 200};
    GameObject& banner = rect("banner", top);
    for (Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{300, 800}, Vec2{800, 600}}) {
        SCOPED_TRACE(screen.x);
        t.engine.setScreenSize(screen);
        // The tighter axis decides. At 300 x 800 that is the width (0.278 against 0.417), at 800 x
        // 600 the height (0.3125 against 0.741).
        const float k = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
        const ScreenRect b = t.engine.ui().screenRect(button);
        // The button's centre is 150 units from the corner and half its size is 100, which leaves
        // a gap of 50. At 540 x 960 the scale is 0.5, so the right edge lies at 515.
        EXPECT_NEAR(b.max.x, screen.x - 50 * k, 0.01f);
        EXPECT_NEAR(b.max.y, screen.y - 50 * k, 0.01f);
        EXPECT_NEAR(b.max.x - b.min.x, 200 * k, 0.01f);
        const ScreenRect top = t.engine.ui().screenRect(banner);
        EXPECT_NEAR(top.min.y, 0.0f, 0.01f);
        EXPECT_NEAR(top.max.x - top.min.x, screen.x, 0.01f);
    }
}

// A phone with a notch: portrait (notch on top, home bar below) and landscape (notch at the side).
TEST_F(UiFixture, CornersKeepOutOfTheSafeAreaInsetsWhileBackdropsReachTheEdges) {
    GameObject& topLeft = rect("topLeft", RectTransform::at({0, 1}, {150, -100}, {300, 124}));
    GameObject& bottom = rect("bottom", RectTransform::at({0.5f, 0}, {0, 85}, {640, 170}));
    GameObject& backdrop = rect("backdrop", RectTransform::fill());
    backdrop.add<Image>(Color{0, 0, 0, 0.5f});
    const struct {
        const char* name;
        Vec2 screen;
        ScreenInsets insets;
    } shapes[] = {{"portrait", {1170, 2532}, {141, 0, 102, 0}}, {"landscape", {2532, 1170}, {0, 141, 63, 141}}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        t.engine.setScreenSize(shape.screen);
        t.engine.ui().setSafeInsets(shape.insets);
        const ScreenInsets& in = shape.insets;
        const Vec2 safe{shape.screen.x - in.left - in.right, shape.screen.y - in.top - in.bottom};
        // The scale comes from the area left inside the insets. Portrait leaves 1170 x 2289 and
        // gives 1.083; landscape leaves 2250 x 1107 and gives 0.577.
        const float k = std::min(safe.x / 1080.0f, safe.y / 1920.0f);
        EXPECT_NEAR(t.engine.ui().scaleFactor(), k, 1e-4f);
        const ScreenRect corner = t.engine.ui().screenRect(topLeft);
        EXPECT_NEAR(corner.min.x, in.left, 0.01f);
        // The centre is 100 units below the top and half the height is 62, so 38 units remain
        // above the button, counted from the inset and not from the screen edge.
        EXPECT_NEAR(corner.min.y, in.top + 38 * k, 0.01f);
        const ScreenRect low = t.engine.ui().screenRect(bottom);
        EXPECT_NEAR(low.max.y, shape.screen.y - in.bottom, 0.01f);
        EXPECT_NEAR(low.center().x, in.left + safe.x / 2, 0.01f);
        RenderFrame frame;
        t.engine.ui().draw(frame);
        // Only the backdrop carries an Image, so it is the one item drawn, and it must cover the
        // full screen, insets included.
        ASSERT_EQ(frame.ui.size(), 1u);
        EXPECT_EQ(frame.ui[0].min, Vec2(0.0f));
        EXPECT_EQ(frame.ui[0].max, shape.screen);
    }
    // The screen is still the landscape one from the last pass, so 5000 + 5000 exceeds its height
    // of 1170. The sideways -3 must leave the left edge at 0.
    t.engine.ui().setSafeInsets({5000, 0, 5000, -3}); // more than the screen: ignored on that axis
    EXPECT_NEAR(t.engine.ui().screenRect(topLeft).min.y, 38 * t.engine.ui().scaleFactor(), 0.01f);
    EXPECT_NEAR(t.engine.ui().screenRect(topLeft).min.x, 0.0f, 0.01f);
}

TEST_F(UiFixture, ChildrenSitInTheirParentAndScaleWithIt) {
    GameObject& row = rect("row", RectTransform::at({0.5f, 0.5f}, {0, 0}, {600, 100}));
    GameObject& flag = rect("flag", RectTransform::at({0, 0.5f}, {50, 0}, {80, 80}), &row);
    t.engine.setScreenSize({1080, 1920});
    // The row is 600 wide around x = 540, so its left edge is at 240. The flag is anchored there
    // and its centre sits 50 further in.
    EXPECT_NEAR(t.engine.ui().screenRect(flag).center().x, 240 + 50, 0.01f);
    row.transform.localScale = Vec3{1.15f};
    // The scale is 1 at this screen size, so the width in pixels is simply 600 * 1.15 = 690.
    EXPECT_NEAR(t.engine.ui().screenRect(row).max.x - t.engine.ui().screenRect(row).min.x, 690, 0.01f);
}

TEST_F(UiFixture, AButtonClicksOnlyWhenPressedAndReleasedOnItAndTheTopmostWins) {
    GameObject& under = rect("under", RectTransform::at({0.5f, 0.5f}, {0, 0}, {400, 400}));
    auto& underButton = under.add<Button>();
    GameObject& over = rect("over", RectTransform::at({0.5f, 0.5f}, {0, 0}, {200, 200}));
    auto& overButton = over.add<Button>();
    const Vec2 centre = t.engine.screenSize() * 0.5f;
    // This offset is in pixels while the buttons are sized in canvas units. It lies past the edge
    // of "over" at 100 units and before that of "under" at 200 only while the canvas scale is
    // between 0.4 and 0.8.
    const Vec2 aside = centre + Vec2{80, 0}; // inside "under" only
    // A click takes two ticks: one with the pointer going down and held, one with it released,
    // possibly elsewhere.
    auto press = [&](Vec2 down, Vec2 up) {
        t.engine.tick({true, true, false, down, {}});
        t.engine.tick({false, false, true, up, {}});
    };
    std::vector<std::string> sounds;
    t.engine.onSound = [&](const std::string& s) { sounds.push_back(s); };
    press(centre, centre);
    EXPECT_EQ(overButton.clicks, 1);
    EXPECT_EQ(underButton.clicks, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"click"});
    press(aside, aside);
    EXPECT_EQ(underButton.clicks, 1);
    press(centre, Vec2{5, 5}); // slid off before letting go
    EXPECT_EQ(overButton.clicks, 1);
    // An inactive button must stop catching the pointer, so the same press now reaches the one
    // beneath it and its count goes from 1 to 2.
    over.setActive(false);
    press(centre, centre);
    EXPECT_EQ(underButton.clicks, 2);
}

// Gestures over two buttons side by side and a third that cannot be used: only a press and a release
// on the same usable button clicks it.
struct Gesture {
    const char* name;
    // Each pair is played as one tick, in order, so a gesture has to begin with its "down" and
    // finish with its "up".
    std::vector<std::pair<const char*, const char*>> frames; // ("down" | "held" | "up", where)
    int leftClicks, rightClicks, lockedClicks;
};

class UiGestures : public ::testing::TestWithParam<Gesture> {};

TEST_P(UiGestures, ClickOnlyWhatWasPressedAndReleased) {
    const Gesture& c = GetParam();
    test::TestEngine t;
    GameObject& canvas = t.engine.spawn("canvas");
    canvas.add<Canvas>();
    // The buttons are 200 wide with centres 300 apart, so there are 100 units of empty space
    // between neighbours and no point belongs to two of them.
    auto button = [&](const char* name, float x) -> Button& {
        GameObject& g = t.engine.spawn(name, &canvas);
        g.add<RectTransform>(RectTransform::at({0.5f, 0.5f}, {x, 0}, {200, 200}));
        return g.add<Button>();
    };
    Button& left = button("left", -300);
    Button& right = button("right", 0);
    Button& locked = button("locked", 300);
    locked.interactable = false;
    // Any name other than the three, "empty" included, gives the corner point, so a misspelt
    // target in a case acts as empty space.
    auto at = [&](const std::string& where) {
        const std::string names[] = {"left", "right", "locked"};
        for (const std::string& n : names)
            if (n == where) return t.engine.ui().screenRect(*t.engine.find(n)).center();
        return Vec2{5, 5}; // empty space
    };
    for (const auto& [what, where] : c.frames) {
        // Copied into a string so that the comparisons below look at the text and not at pointers.
        const std::string w = what;
        t.engine.tick({w == "down", w != "up", w == "up", at(where), {}});
    }
    EXPECT_EQ(left.clicks, c.leftClicks);
    EXPECT_EQ(right.clicks, c.rightClicks);
    EXPECT_EQ(locked.clicks, c.lockedClicks);
}

// Only the two ends of a gesture count. In SlideOffAndBackOnto the pointer leaves the right button
// while held, yet it is released where it was pressed and gives one click; a release on a
// different button gives none to either.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiGestures,
    ::testing::Values(Gesture{"DownAndUpOnOne", {{"down", "left"}, {"up", "left"}}, 1, 0, 0},
                      Gesture{"DownOnOneUpOnAnother", {{"down", "left"}, {"held", "right"}, {"up", "right"}}, 0, 0, 0},
                      Gesture{"DownOnEmptySlideOntoAButtonUp",
                              {{"down", "empty"}, {"held", "left"}, {"held", "left"}, {"up", "left"}},
                              0, 0, 0},
                      Gesture{"SlideOffAndBackOnto", {{"down", "right"}, {"held", "empty"}, {"up", "right"}}, 0, 1, 0},
                      Gesture{"NonInteractableIsNeverClicked", {{"down", "locked"}, {"up", "locked"}}, 0, 0, 0},
                      Gesture{"DownOnNonInteractableUpOnAButton", {{"down", "locked"}, {"held", "right"}, {"up", "right"}},
                              0, 0, 0}),
    [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });

TEST_F(UiFixture, AnchorTweenSlidesAPanel) {
    GameObject& shop = rect("ShopGO", RectTransform::at({0.5f, 1}, {0, -1604}, {1000, 1500}));
    bool done = false;
    tweenAnchorY(t.engine.tweens(), shop, -100.0f, 1.0f).setOnComplete([&] { done = true; });
    // Halfway through the one-second slide the panel only has to be strictly between its two ends,
    // so the test does not depend on the easing curve.
    t.advance(0.5);
    const float midway = shop.get<RectTransform>()->anchoredPosition.y;
    EXPECT_GT(midway, -1604.0f);
    EXPECT_LT(midway, -100.0f);
    // Brings the total to 1.1 seconds, past the end. The panel must stop at exactly -100 without
    // overshooting, and the completion callback must have run.
    t.advance(0.6);
    EXPECT_FLOAT_EQ(shop.get<RectTransform>()->anchoredPosition.y, -100.0f);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace md
