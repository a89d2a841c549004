// ThrowController on the built throw-in scene: the speed check and the run it sets, and the run and the
// check going on whatever contact came first and whenever it came.
#include "passing/ThrowController.h"

#include <gtest/gtest.h>

#include "platform/path/Path.h"
#include "scenes/LevelPlans.h"
#include "scenes/ThrowInRun.h"
#include "scenes/ThrowInScene.h"

namespace md {
namespace {

using test::ThrowInRun;

float gapToBall(const ThrowInRun& run, const GameObject* runner) {
    return glm::distance(runner->transform.position(), run.ball->transform.position());
}

TEST(ThrowControllerTest, TheRunnerNearerTheBallRunsFasterAndTiesGoToTheReceiver) {
    struct Row {
        float receiverGap, opponentGap;
        float receiverFactor, opponentFactor;
    };
    const Row rows[] = {
        {2.0f, 3.0f, ThrowController::kFastFactor, ThrowController::kSlowFactor},
        {3.0f, 3.0f, ThrowController::kFastFactor, ThrowController::kSlowFactor},
        {3.0f, 2.0f, ThrowController::kSlowFactor, ThrowController::kFastFactor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.receiverGap << " vs " << row.opponentGap);
        ThrowInRun run;
        run.runUntil(0.1);
        // The ball at rest on the grass, the receiver on one side of it and the opponent on the other.
        const Vec3 at{4.0f, 6.48f, 3.0f};
        run.ball->transform.setPosition(at);
        run.receiver->transform.setPosition(at + Vec3{-row.receiverGap, 0.0f, 0.0f});
        run.opponent->transform.setPosition(at + Vec3{row.opponentGap, 0.0f, 0.0f});
        run.controller->distanceCheck();
        EXPECT_EQ(run.controller->receiverSpeed(), row.receiverFactor);
        EXPECT_EQ(run.controller->opponentSpeed(), row.opponentFactor);

        // One run step closes that share of each gap.
        run.controller->goo();
        EXPECT_NEAR(gapToBall(run, run.receiver), row.receiverGap * (1.0f - row.receiverFactor * ThrowController::kReceiverStep), 1e-4f);
        EXPECT_NEAR(gapToBall(run, run.opponent), row.opponentGap * (1.0f - row.opponentFactor * ThrowController::kOpponentStep), 1e-4f);
    }
}

TEST(ThrowControllerTest, AnOpponentContactBeforeTheTurnsEndStillStartsTheRunAndTheSpeedCheck) {
    ThrowInRun run(levelPlans(2)->lose[0]);
    while (!run.releaseAt && run.session.realTime() < 5.0) run.tick();
    ASSERT_TRUE(run.releaseAt.has_value());
    // The opponent steps into the ball's way 1.5 m along the path: it meets him about 0.15 s after the release.
    const Vec3 inTheWay = run.path->pointAtDistance(1.5f);
    run.opponent->transform.setPosition({inTheWay.x, run.opponent->transform.position().y, inTheWay.z});
    run.runUntilAfterRelease(0.5);
    const auto contact = run.firstRunnerContact();
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->what, "Enemy");
    EXPECT_LT(contact->at - *run.releaseAt, ThrowController::kTurnSeconds);
    Animator& opponent = *run.opponent->get<Animator>();
    EXPECT_FALSE(opponent.getBool("Run"));

    // The turns still end at 0.7 s and start the run, for the opponent too; the steps begin at 0.9 s.
    run.runUntilAfterRelease(1.0);
    EXPECT_TRUE(opponent.getBool("Run"));
    EXPECT_TRUE(run.receiver->get<Animator>()->getBool("Run"));
    const float gap = gapToBall(run, run.opponent);
    run.runUntilAfterRelease(1.1);
    EXPECT_LT(gapToBall(run, run.opponent), gap);
    // And the camera's arrival still sets the speeds.
    run.runUntilAfterRelease(1.3);
    ASSERT_TRUE(run.speedsAt.has_value());
    EXPECT_NEAR(*run.speedsAt - *run.releaseAt, ThrowController::kCameraMoveSeconds, 1.5 / 60.0);

    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_FALSE(*run.result);
    EXPECT_EQ(run.progressions.size(), 2u);
}

TEST(ThrowControllerTest, AfterAReceiverContactTheBallGoesOnAheadOfHimAndBothRunnersFollowIt) {
    ThrowInRun run(levelPlans(2)->win);
    while (!run.firstRunnerContact() && run.session.realTime() < 10.0) run.tick();
    ASSERT_TRUE(run.firstRunnerContact().has_value());
    const Vec3 ballAt = run.ball->transform.position();
    const Vec3 facing = run.receiver->transform.forward();
    const float opponentGap = gapToBall(run, run.opponent);
    run.runUntil(run.session.realTime() + 1.1);
    // The touch pushed the ball on along the receiver's facing; it rolls on the grass, a stride or two
    // ahead of him, and he is on it before the opponent.
    const Vec3 moved = run.ball->transform.position() - ballAt;
    EXPECT_GT(glm::dot(Vec3{moved.x, 0.0f, moved.z}, glm::normalize(Vec3{facing.x, 0.0f, facing.z})), 2.5f);
    EXPECT_NEAR(run.ball->transform.position().y, throwin::kRestY, 0.05f) << "on the grass";
    const float receiverGap = gapToBall(run, run.receiver);
    EXPECT_GT(receiverGap, 0.5f) << "not standing on the ball";
    EXPECT_LT(receiverGap, 3.0f);
    EXPECT_LT(receiverGap, gapToBall(run, run.opponent));
    EXPECT_LT(gapToBall(run, run.opponent), opponentGap + glm::length(moved));
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
}

} // namespace
} // namespace md
