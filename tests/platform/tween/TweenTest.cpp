/*
 * Checks the easing curves on their own, then tweens that an engine drives tick by tick. The
 * curves are compared with their formulas at chosen points. The tween tests spawn an object, start
 * a tween on its transform, run the engine for a set time and read the transform back.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"

namespace md {
namespace {

using test::TestEngine;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InOutQuad, Ease::OutBounce}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_FLOAT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(ease(e, 1.0f), 1.0f);
    }
    // Against the formulas: out-quad 1 - (1 - t)^2; out-bounce's parabolas of 7.5625 t^2.
    for (float x : {0.1f, 0.5f, 0.8f}) EXPECT_FLOAT_EQ(ease(Ease::OutQuad, x), 1.0f - (1.0f - x) * (1.0f - x));
    // One sample for each of the four parabolas, which meet at 1, 2 and 2.5 over 2.75, about
    // 0.364, 0.727 and 0.909. For example 0.5 lies in the second and gives about 0.7656.
    EXPECT_NEAR(ease(Ease::OutBounce, 0.2f), 7.5625f * 0.04f, 1e-6f);
    EXPECT_NEAR(ease(Ease::OutBounce, 0.5f), 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f, 1e-6f);
    EXPECT_NEAR(ease(Ease::OutBounce, 0.9f), 7.5625f * (0.9f - 2.25f / 2.75f) * (0.9f - 2.25f / 2.75f) + 0.9375f, 1e-6f);
    EXPECT_NEAR(ease(Ease::OutBounce, 0.95f), 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) + 0.984375f, 1e-6f);
    // Out-bounce touches 1 at the end of its first fall (t = 1 / 2.75) before bouncing.
    EXPECT_NEAR(ease(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_LT(ease(Ease::OutBounce, 0.55f), 1.0f);
}

TEST(Tweens, ReachTheEndValueAtTheirDurationAndCompleteOnce) {
    TestEngine t;
    GameObject& g = t.engine.spawn("g");
    g.transform.localPosition = {0, 2, 0};
    int completions = 0;
    std::uint64_t completedAt = 0;
    t.engine.tweens().moveX(g, 3.0f, 0.5f).setEase(Ease::Linear).setOnComplete([&] {
        ++completions;
        completedAt = t.engine.tickCount();
    });
    // At 60 ticks a second this is 0.25 s, half of the duration, so a linear move to 3 stands at
    // 1.5.
    t.ticks(15);
    EXPECT_NEAR(g.transform.position().x, 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(g.transform.position().y, 2.0f); // one coordinate only
    // Runs 15 ticks past the end, to show that the value neither overshoots nor completes a second
    // time.
    t.ticks(30);
    EXPECT_FLOAT_EQ(g.transform.position().x, 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAt, 30u);
}

TEST(Tweens, RunOnGameTime) {
    TestEngine t;
    GameObject& g = t.engine.spawn("g");
    t.engine.setTimeScale(0.1f);
    t.engine.tweens().scale(g, Vec3{3.0f}, 0.1f).setEase(Ease::Linear);
    // Half of the tween's 0.1 s, so the scale is halfway from 1 to 3. On unscaled time the 0.5 s
    // would have finished it.
    t.ticks(30); // 0.05 s of game time
    EXPECT_NEAR(g.transform.localScale.x, 2.0f, 1e-3f);
}

TEST(Tweens, LookAtTurnsTheForwardOntoThePoint) {
    TestEngine t;
    GameObject& g = t.engine.spawn("g");
    t.engine.tweens().lookAt(g, Vec3{5, 0, 0}, 0.2f);
    t.advance(0.25);
    EXPECT_NEAR(glm::length(g.transform.forward() - Vec3{1, 0, 0}), 0.0f, 1e-4f);
}

TEST(Tweens, CancelledTweensStopWhereTheyAre) {
    TestEngine t;
    GameObject& g = t.engine.spawn("g");
    bool completed = false;
    TweenHandle h = t.engine.tweens().moveY(g, 10.0f, 1.0f).setOnComplete([&] { completed = true; }).handle();
    t.ticks(6);
    t.engine.tweens().cancel(h);
    const float y = g.transform.position().y;
    // Twice the full duration, so a tween that was still running would have reached 10 and
    // completed.
    t.ticks(120);
    EXPECT_FLOAT_EQ(g.transform.position().y, y);
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace md
