#include <gtest/gtest.h>

#include "platform/path/Path.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using test::TestEngine;

TEST(Bezier, EndsAtItsPointsWithTangentsAlongItsHandles) {
    const CubicBezier b{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
    EXPECT_EQ(bezierPoint(b, 0.0f), b.p0);
    EXPECT_EQ(bezierPoint(b, 1.0f), b.p3);
    EXPECT_EQ(bezierTangent(b, 0.0f), 3.0f * (b.c1 - b.p0));
    EXPECT_EQ(bezierTangent(b, 1.0f), 3.0f * (b.p3 - b.c2));
    EXPECT_NEAR(bezierPoint(b, 0.5f).y, 1.5f, 1e-6f); // symmetric curve peaks at 3/4 of the handle height
}

TEST(Path, SettingAPositionLeavesTheHandlesInPlace) {
    Path p;
    p.points = {{{0, 0, 0}, {0, 0, 0}, {0, 1, 1}}, {{0, 0, 4}, {0, 1, 3}, {0, 0, 4}}};
    p.setPosition(1, {2, 0, 4});
    EXPECT_EQ(p.points[1].handleIn, (Vec3{0, 1, 3}));
    EXPECT_EQ(p.pointAt(1.0f), (Vec3{2, 0, 4}));
}

TEST(PathFollower, MovesByArcLengthAtItsSpeedAndStopsWhenSwitchedOff) {
    TestEngine t;
    GameObject& holder = t.engine.spawn("path");
    auto& path = holder.add<Path>();
    // A straight line with bunched handles: by parameter the motion would be uneven, by arc length it is not.
    path.points = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0.5f}}, {{0, 0, 10}, {0, 0, 9.5f}, {0, 0, 10}}};
    GameObject& ball = t.engine.spawn("ball");
    auto& f = ball.add<PathFollower>();
    f.path = &path;
    f.speedPerSecond = 4.0f;
    t.advance(1.0);
    EXPECT_NEAR(ball.transform.position().z, 4.0f, 0.02f);
    f.follow = false;
    t.advance(1.0);
    EXPECT_NEAR(ball.transform.position().z, 4.0f, 0.02f);
    f.follow = true;
    t.advance(5.0);
    EXPECT_NEAR(ball.transform.position().z, 10.0f, 1e-4f);
    EXPECT_TRUE(f.reachedEnd());
}

} // namespace
} // namespace md
