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
    path.points = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, {{0, 0, 30}, {0, 0, 29}, {0, 0, 30}}};
    GameObject& ball = t.engine.spawn("ball");
    auto& f = ball.add<PathFollower>();
    f.path = &path;
    f.speedPerSecond = 12.0f;
    t.advance(1.0);
    EXPECT_NEAR(ball.transform.position().z, 12.0f, 0.05f);
    f.follow = false;
    t.advance(1.0);
    EXPECT_NEAR(ball.transform.position().z, 12.0f, 0.05f);
    f.follow = true;
    t.engine.setTimeScale(0.5f); // game time: half a second per real second
    t.advance(2.0);
    EXPECT_NEAR(ball.transform.position().z, 24.0f, 0.05f);
    t.advance(5.0);
    EXPECT_NEAR(ball.transform.position().z, 30.0f, 1e-4f);
    EXPECT_TRUE(f.reachedEnd());
}

} // namespace
} // namespace md
