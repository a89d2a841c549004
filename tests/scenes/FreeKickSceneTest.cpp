// The free-kick level played through the session with real pointer input on the built scene.
#include "scenes/FreeKickScene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "platform/path/Path.h"
#include "scenes/FreeKickRun.h"
#include "scenes/LevelPlans.h"
#include "scenes/NetShake.h"

namespace md {
namespace {

using test::FreeKickRun;

constexpr double kTick = 1.0 / 60.0;
/// The level checks for the ball's arrival at its path's end every 0.1 s ("checkballpos").
constexpr double kArrivalCheckSeconds = 0.1;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
    const char* contact; ///< the tag that ends the shot
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(4);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"ScoresOverTheKeeper", plans->win, true, "Net"},
        {"HitsTheKeeper", plans->lose[0], false, "Block"},
        {"WideOfThePost", plans->lose[1], false, "Out"},
        {"OverTheBar", plans->lose[2], false, "Out"},
    };
}

class FreeKickPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FreeKickPlanTest, EndsOnceAtTheContactWithTheHandOverOnTime) {
    const PlanCase& c = GetParam();
    FreeKickRun run(c.plan);
    run.runUntil(0.5);
    GameObject* hint = run.engine().find("tutoOB");
    EXPECT_TRUE(hint->activeSelf()) << "a first play shows the hint";

    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);

    const auto contact = run.firstShotContact();
    ASSERT_TRUE(contact.has_value());
    EXPECT_EQ(contact->what, c.contact);
    // Won 3 s after the net, lost 2 s after the keeper or an out zone; the end event 1 s after it.
    EXPECT_NEAR(run.resultAt - contact->at, c.won ? 3.0 : 2.0, 1.5 * kTick);
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");
    EXPECT_NEAR(run.progressions[1].at - contact->at, 1.0, 1.5 * kTick);
    EXPECT_EQ(run.scaleAtResult, 1.0f);

    EXPECT_EQ(run.prefs().getInt("Freekickk"), 1);
    EXPECT_EQ(run.prefs().getInt("again"), 1);
    EXPECT_FALSE(hint->activeSelf());

    // The ball plays on after its contact and lies on the grass in sight, never in mid-air or hidden in
    // the aim marker: in the net after a goal, back off the keeper after a block, on past the aim after a
    // miss. Only the goal moves the net.
    const Vec3 ballAt = run.ball->transform.position();
    const Vec3 aimAt = run.engine().find("mouseEndOB")->transform.position();
    EXPECT_NEAR(ballAt.y, kBallRestY, 0.05f) << "on the grass";
    EXPECT_EQ(run.engine().find("netting")->get<NetShake>()->met(), c.won);
    if (std::string(c.contact) == "Block") {
        EXPECT_LT(ballAt.z, freekick::kKeeperSpot.z - 0.3f) << "back off the keeper";
    } else if (c.won) {
        EXPECT_GT(ballAt.z, freekick::kAimZ + 0.5f) << "on into the net";
        EXPECT_LT(ballAt.z, freekick::kGoalLine.z + kGoalDepth);
        EXPECT_LT(std::abs(ballAt.x - freekick::kGoalLine.x), kGoalWidth * 0.5f);
    } else {
        EXPECT_GT(glm::distance(ballAt, aimAt), 1.0f) << "on past the aim";
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, FreeKickPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(FreeKickSceneTest, ProvidesAWinningAndThreeLosingPlans) {
    const LevelPlans* plans = levelPlans(4);
    ASSERT_NE(plans, nullptr);
    EXPECT_FALSE(plans->win.empty());
    EXPECT_EQ(plans->lose.size(), 3u);
}

TEST(FreeKickSceneTest, KeeperDivesTowardTheAimAndRightAtHisExactX) {
    struct Row {
        float keeperFromAim; ///< keeper x − aim x
        const char* dive;
    };
    const Row rows[] = {{0.01f, "SaveRight"}, {0.0f, "SaveRight"}, {-0.01f, "SaveLeft"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keeperFromAim);
        FreeKickRun run(levelPlans(4)->win);
        // The release has fixed the aim; the keeper is put beside it before the strike.
        while (!run.controller->kickTaken()) run.session.tick();
        run.session.tick();
        run.session.tick();
        GameObject& keeper = *run.engine().find("goalkeeperOB");
        const float aimX = run.engine().find("mouseEndOB")->transform.position().x;
        const Vec3 at = keeper.transform.position();
        keeper.transform.setPosition({aimX + row.keeperFromAim, at.y, at.z});
        EXPECT_FALSE(run.keeper->getBool("SaveLeft") || run.keeper->getBool("SaveRight"));
        run.runUntil(run.session.realTime() + FreekickController::kRunUpSeconds + 0.1);
        EXPECT_TRUE(run.keeper->getBool(row.dive));
        EXPECT_FALSE(run.keeper->getBool(std::string(row.dive) == "SaveLeft" ? "SaveRight" : "SaveLeft"));
    }
}

TEST(FreeKickSceneTest, ReleasesAfterTheKickLeaveTheShotAlone) {
    std::vector<ScriptStep> plan = levelPlans(4)->win;
    // While the ball waits for the strike and again in flight: taps on the grid elsewhere.
    plan.push_back({2.5, "tap-object", {"aimTopLeft"}});
    plan.push_back({3.9, "tap-object", {"aimWide"}});
    FreeKickRun run(plan);
    while (!run.controller->kickTaken()) run.session.tick();
    run.session.tick();
    run.session.tick();
    const Path& path = *run.engine().find("pathSpline")->get<Path>();
    const Vec3 start = path.points[0].position, end = path.points[1].position;
    EXPECT_EQ(start, freekick::kBallSpot);

    run.runToResult();
    EXPECT_EQ(path.points[0].position, start);
    EXPECT_EQ(path.points[1].position, end);
    ASSERT_TRUE(run.result.has_value());
    EXPECT_TRUE(*run.result);
    EXPECT_EQ(run.progressions.size(), 2u);
}

// The aim markers show the aim through the run-up and go as the ball is struck, whatever comes of the
// shot; nothing is left hanging where the ball was aimed.
TEST(FreeKickSceneTest, TheAimMarkersGoAsTheBallIsStruck) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "goal" : "blocked");
        FreeKickRun run(won ? levelPlans(4)->win : levelPlans(4)->lose[0]);
        GameObject* start = run.engine().find("mouseStartOB");
        GameObject* aim = run.engine().find("mouseEndOB");
        while (!run.controller->kickTaken()) run.session.tick();
        // The run-up: the ball waits on its spot under the aim.
        while (run.ball->transform.position() == freekick::kBallSpot && run.session.realTime() < 10.0) {
            EXPECT_TRUE(start->activeSelf() && aim->activeSelf());
            run.session.tick();
        }
        // The first tick the ball is on its way, and from then on.
        EXPECT_FALSE(start->activeSelf());
        EXPECT_FALSE(aim->activeSelf());
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        EXPECT_EQ(*run.result, won);
        EXPECT_FALSE(start->activeSelf() || aim->activeSelf());
    }
}

TEST(FreeKickSceneTest, HintStaysHiddenOnceTheTutorialWasPlayed) {
    FreeKickRun run({}, /*tutorialDone=*/true);
    run.runUntil(0.5);
    EXPECT_FALSE(run.engine().find("tutoOB")->activeSelf());
    EXPECT_EQ(run.progressions.size(), 1u);
}

TEST(FreeKickSceneTest, APressOffTheGridAimsNothing) {
    // A press on the turf below the grid, dragged onto the goal and let go: no kick, no result.
    FreeKickRun run({{1.0, "drag-object", {"fakeball", "aimTopRight", "0.6"}}});
    run.runUntil(8.0);
    EXPECT_FALSE(run.controller->kickTaken());
    EXPECT_FALSE(run.result.has_value());
    EXPECT_EQ(run.prefs().getInt("Freekickk"), 0);
}

// A goal: the kicker celebrates with the chosen celebration (Blend = SelectedAnim × 0.2) and the keeper
// is beaten ("Fail"). A miss: the kicker is dejected ("Fail") and nobody celebrates.
TEST(FreeKickSceneTest, TheEndingsPlayTheCelebrationOrTheKickersFail) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "goal" : "blocked");
        FreeKickRun run(won ? levelPlans(4)->win : levelPlans(4)->lose[0], false, 4);
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        ASSERT_EQ(*run.result, won);
        const Animator& kicker = *run.engine().find("shooter")->get<Animator>();
        EXPECT_EQ(kicker.getBool("Win"), won);
        EXPECT_EQ(kicker.getBool("Fail"), !won);
        if (won) {
            EXPECT_FLOAT_EQ(kicker.getFloat("Blend"), 4 * 0.2f);
        }
        EXPECT_EQ(run.keeper->getBool("Fail"), won);
    }
}

// Once struck, the ball never hangs in the air: it waits at its path's end only until the level's next
// arrival check lets it go (at most 0.1 s), and a ball let go in the net drops from there at once
// instead of drifting on at the height it came in at.
TEST_P(FreeKickPlanTest, TheStruckBallNeverHangsInTheAir) {
    FreeKickRun run(GetParam().plan, true);
    Vec3 last = run.ball->transform.position();
    double stillSince = -1.0, longestStill = 0.0;
    std::optional<double> loose;
    float looseY = 0.0f;
    double nearLooseHeight = 0.0;
    bool flying = false;
    while (!run.result && run.session.realTime() < 20.0) {
        run.tick();
        const Vec3 at = run.ball->transform.position();
        const bool moved = glm::length(at - last) > 1e-4f;
        last = at;
        flying = flying || moved;
        if (!loose && !run.controller->pathFollower->follow) {
            loose = run.now();
            looseY = at.y;
        }
        if (loose && GetParam().won && std::abs(at.y - looseY) < 0.1f) nearLooseHeight += kTick;
        const bool onTurf = at.y <= kBallRestY + 0.02f;
        if (!flying || onTurf || moved) {
            stillSince = -1.0;
            continue;
        }
        if (stillSince < 0.0) stillSince = run.now();
        longestStill = std::max(longestStill, run.now() - stillSince + kTick);
    }
    EXPECT_LE(longestStill, kArrivalCheckSeconds + 1.5 * kTick)
        << "the ball hung still in the air for " << longestStill << " s";
    EXPECT_LE(nearLooseHeight, 0.15) << "the ball drifted at the height it came in at for " << nearLooseHeight << " s";
}

} // namespace
} // namespace md
