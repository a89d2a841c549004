#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace md {
namespace {

// Pointer samples that arrive between two ticks fold into one frame: every edge counts, even a press and
// a release inside the same tick, and the next frame starts without them.
struct Samples {
    const char* name;
    bool downBefore;                 ///< the pointer was already down at the last tick
    std::vector<std::string> events; ///< "down", "up", "move" at (10, 20)
    bool pressed, held, released;
};

class PointerFrames : public ::testing::TestWithParam<Samples> {};

TEST_P(PointerFrames, EveryEdgeInsideATickCounts) {
    const Samples& c = GetParam();
    PointerTracker tracker;
    if (c.downBefore) {
        tracker.down({1, 1});
        tracker.takeFrame();
    }
    const Vec2 at{10, 20};
    for (const std::string& e : c.events) {
        if (e == "down") tracker.down(at);
        if (e == "up") tracker.up(at);
        if (e == "move") tracker.move(at);
    }
    tracker.key("P");
    const InputFrame f = tracker.takeFrame();
    EXPECT_EQ(f.pressed, c.pressed);
    EXPECT_EQ(f.held, c.held);
    EXPECT_EQ(f.released, c.released);
    EXPECT_EQ(f.position, at);
    EXPECT_EQ(f.keysDown, std::vector<std::string>{"P"});

    const InputFrame next = tracker.takeFrame();
    EXPECT_FALSE(next.pressed);
    EXPECT_FALSE(next.released);
    EXPECT_EQ(next.held, c.held);
    EXPECT_TRUE(next.keysDown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, PointerFrames,
    ::testing::Values(Samples{"PressAndReleaseInOneTick", false, {"down", "up"}, true, false, true},
                      Samples{"TapWithAMoveInOneTick", false, {"down", "move", "up"}, true, false, true},
                      Samples{"ReleaseAndPressAgainInOneTick", true, {"up", "down"}, true, true, true},
                      Samples{"PressOnly", false, {"down"}, true, true, false},
                      Samples{"ReleaseOnly", true, {"up"}, false, false, true},
                      Samples{"ReleaseWithoutAPress", false, {"up"}, false, false, false},
                      Samples{"MoveWhileHeld", true, {"move"}, false, true, false}),
    [](const ::testing::TestParamInfo<Samples>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
