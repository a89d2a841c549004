// The defensive-wall level played through the session with real pointer input on the built scene.
#include "scenes/DefensiveWallScene.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "scenes/DefensiveWallRun.h"
#include "scenes/LevelPlans.h"
#include "scenes/NetShake.h"
#include "setpiece/Ball.h"

namespace md {
namespace {

using test::DefensiveWallRun;
using test::WallStart;

// One step of the game clock. The 1.5-tick tolerances below come to 25 ms, which leaves room for
// an event that lands on the first tick at or after its nominal time.
constexpr double kTick = 1.0 / 60.0;

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    bool won;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(7);
    // Exactly two losing plans are required because lose[0] and lose[1] are indexed below. Any
    // other count, or no plans for the level, gives an empty list.
    if (!plans || plans->lose.size() != 2) return {};
    return {
        {"WallInThePath", plans->win, true},
        {"WallLeftAlone", plans->lose[0], false},
        {"WallOnTheOtherPath", plans->lose[1], false},
    };
}

class DefensiveWallPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DefensiveWallPlanTest, ResultIsReadWhenTheBallIsStopped) {
    const PlanCase& c = GetParam();
    DefensiveWallRun run(c.plan);
    // Half a second is before the plan's kick, so the hint can be seen up here. The same pointer
    // is read again after the result to see that it went.
    run.runUntil(0.5);
    GameObject* hint = run.engine().find("tutoOB");
    EXPECT_TRUE(hint->activeSelf()) << "a first play shows the hint";

    run.runToResult();
    ASSERT_TRUE(run.kickAt.has_value());
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, c.won);
    // The times below are measured from the kick, so they hold wherever a plan places its press on
    // SHOOT.
    const double kick = *run.kickAt;

    // The ball is stopped and the result read 3.5 s after the kick; a win needs the wall by then.
    ASSERT_TRUE(run.stoppedAt.has_value());
    EXPECT_NEAR(*run.stoppedAt - kick, 3.5, 1.5 * kTick);
    const auto contact = run.wallContact();
    // Works both ways: a win must have touched the wall, and a lost shot must have no wall contact
    // up to the hand-over.
    EXPECT_EQ(contact.has_value(), c.won);
    if (contact) {
        EXPECT_LT(*contact, *run.stoppedAt);
    }

    // Won: complete at 5 s, hand-over at 6 s. Lost: fail at 6 s, hand-over at 7 s.
    ASSERT_EQ(run.progressions.size(), 2u);
    EXPECT_EQ(run.progressions[0].what, "start");
    EXPECT_EQ(run.progressions[1].what, c.won ? "complete" : "fail");
    EXPECT_NEAR(run.progressions[1].at - kick, c.won ? 5.0 : 6.0, 1.5 * kTick);
    EXPECT_NEAR(run.resultAt - kick, c.won ? 6.0 : 7.0, 1.5 * kTick);
    EXPECT_EQ(run.scaleAtResult, 1.0f);

    // The stopped ball has dropped onto the turf.
    EXPECT_NEAR(run.ball->transform.position().y, Ball::kDropY, 1e-3f);
    // Both keys are stored after a lost run as well as after a won one, so no case is split out
    // here.
    EXPECT_EQ(run.prefs().getInt("Wall"), 1);
    EXPECT_EQ(run.prefs().getInt("again"), 1);
    EXPECT_FALSE(hint->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Plans, DefensiveWallPlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(DefensiveWallSceneTest, TheWallsContactCountsOnlyUntilTheBallIsStopped) {
    // The wall left alone, and a contact reported just before or just after the stop.
    struct Row {
        double contactAfterKick;
        bool won;
    };
    // The stop comes 3.5 s after the kick. The rows sit 0.1 s, or six ticks, to either side of it,
    // so rounding to a tick cannot move a contact across the limit.
    for (const Row row : {Row{3.4, true}, Row{3.6, false}}) {
        SCOPED_TRACE(row.contactAfterKick);
        DefensiveWallRun run(levelPlans(7)->lose[0]);
        run.runUntilAfterKick(row.contactAfterKick);
        // Sets the controller's flag directly in place of a contact, because with this plan the
        // ball passes the wall and would report none.
        run.controller->win = true;
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        EXPECT_EQ(*run.result, row.won);
    }
}

TEST(DefensiveWallSceneTest, FirstPlayKicksFromTheRightAndLaterPlaysFromEitherSpot) {
    const std::vector<ScriptStep> shoot = levelPlans(7)->lose[0];
    for (bool tutorialDone : {false, true}) {
        std::set<bool> sides;
        // The seeds are fixed, so the outcome is repeatable. Both sides have to turn up among
        // these six for the replay check below, which depends on how the level draws its side from
        // the seed.
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(tutorialDone ? "replay" : "first play") + ", seed " + std::to_string(seed));
            DefensiveWallRun run(shoot, WallStart{tutorialDone, seed});
            // At 3 s the shot is set up and still running, half a second short of the stop, so the
            // shooter, path and keeper are read in mid-shot.
            run.runUntilAfterKick(3.0);
            const bool left = run.controller->kickFromLeft();
            sides.insert(left);
            Engine& e = run.engine();
            GameObject* shooter = e.find("shooter");
            ASSERT_TRUE(shooter->activeSelf());
            EXPECT_EQ(shooter->transform.position(), e.find(left ? "leftpos" : "rightpos")->transform.position());
            EXPECT_EQ(shooter->get<Animator>()->getBool("right"), !left);
            const Path& spc = *e.find("spc")->get<Path>();
            // The path starts at the ball's spot from either side, and only its end depends on the
            // side: a kick from the left ends at "poss2", one from the right at "poss1".
            EXPECT_EQ(spc.points[0].position, defensivewall::kBallSpot);
            EXPECT_EQ(spc.points[1].position, e.find(left ? "poss2" : "poss1")->transform.position());
            Animator* keeper = e.find("goalkeeper")->get<Animator>();
            // The dive is named opposite to the kick's side: a kick from the left sets
            // "SaveRight". The other bool must stay off, so that one dive alone is asked for.
            EXPECT_TRUE(keeper->getBool(left ? "SaveRight" : "SaveLeft"));
            EXPECT_FALSE(keeper->getBool(left ? "SaveLeft" : "SaveRight"));
        }
        if (tutorialDone)
            EXPECT_EQ(sides.size(), 2u) << "replays kick from both spots";
        else
            EXPECT_EQ(sides, std::set<bool>{false}) << "a first play always kicks from the right";
    }
}

TEST(DefensiveWallSceneTest, TheWinningPlanFollowsTheSideTheStartChose) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        // Reads the side after the start, as the autoplay plan does.
        DefensiveWallRun probe({}, WallStart{true, seed});
        // A tenth of a second is enough for the start to have picked its side. The second run gets
        // the same seed and tutorial flag, so it picks the same side and the plan built from the
        // probe fits it.
        probe.runUntil(0.1);
        DefensiveWallRun run(wallWinPlan(probe.controller->kickFromLeft()), WallStart{true, seed});
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        EXPECT_TRUE(*run.result);
    }
}

TEST(DefensiveWallSceneTest, TheWallFollowsAPointerWithinReachAndWalksThatWay) {
    struct Row {
        float pointerFromWall; ///< x, on the drag plane at the wall's height
        int direction;         ///< expected sign of the wall's move
    };
    // One unit to either side is within reach and pulls the wall that way; three units is out of
    // reach and must leave it where it stands.
    for (const Row row : {Row{1.0f, +1}, Row{-1.0f, -1}, Row{3.0f, 0}}) {
        SCOPED_TRACE(row.pointerFromWall);
        DefensiveWallRun run;
        Engine& e = run.engine();
        GameObject& wall = *e.find("wallref");
        const Vec3 start = wall.transform.position();
        GameObject& spot = e.spawn("pointerSpot");
        // The spot lies at the wall's own height but on the grid's plane in z, so the pointer's
        // offset from the wall is purely in x.
        spot.transform.localPosition = {start.x + row.pointerFromWall, start.y, e.find("gridd")->transform.position().z};
        // Start and end are the same object, so the pointer is pressed at 0.5 s and held still for
        // 1.5 s. Any movement of the wall is then its own walk towards a resting finger.
        run.session.script().add({0.5, "drag-object", {"pointerSpot", "pointerSpot", "1.5"}});
        run.runUntil(0.5);
        float previousX = wall.transform.position().x, largestStep = 0.0f;
        Animator* player = e.find("wallplayers[0]")->get<Animator>();
        bool walkedRight = false, walkedLeft = false;
        // Stops just before the hold ends at 2.0 s. The two walk flags are latched on the way, so
        // a walk in the wrong direction for even one tick shows up below.
        while (run.session.realTime() < 1.9) {
            run.tick();
            const float x = wall.transform.position().x;
            largestStep = std::max(largestStep, std::abs(x - previousX));
            previousX = x;
            walkedRight = walkedRight || player->getBool("Right");
            walkedLeft = walkedLeft || player->getBool("Left");
        }
        const float moved = wall.transform.position().x - start.x;
        if (row.direction == 0) {
            EXPECT_EQ(moved, 0.0f);
        } else {
            EXPECT_GT(moved * static_cast<float>(row.direction), 0.1f);
            // The wall closes in on the pointer without reaching or passing it: with the pointer 1
            // unit away it must end between 0.1 and 1 unit from its start.
            EXPECT_LT(std::abs(moved), std::abs(row.pointerFromWall));
        }
        // A step is proportional to the distance from the pointer, and a pointer beyond reach
        // moves nothing, so the longest step is the one taken at full reach. The small extra
        // absorbs float rounding.
        EXPECT_LE(largestStep, wallController::kStepPerDistance * wallController::kReach + 1e-6f);
        EXPECT_EQ(walkedRight, row.direction > 0);
        EXPECT_EQ(walkedLeft, row.direction < 0);
        EXPECT_EQ(wall.transform.position().y, start.y);
        EXPECT_EQ(wall.transform.position().z, start.z);
        // Letting go ends the walk.
        run.runUntil(2.3);
        EXPECT_FALSE(player->getBool("Right") || player->getBool("Left"));
    }
}

// The shot and the wall on the level's clock: a ball past the wall is in the net (which ripples) when
// the shot routine stops it; a blocked one meets the wall while its players are off the ground.
TEST_P(DefensiveWallPlanTest, AShotPastTheWallReachesTheNetAndABlockedOneMeetsJumpingPlayers) {
    const PlanCase& c = GetParam();
    DefensiveWallRun run(c.plan);
    std::vector<Animator*> players;
    for (int i = 0; i < 3; ++i) players.push_back(run.engine().find("wallplayers[" + std::to_string(i) + "]")->get<Animator>());
    // True only when the lower foot of each player is at least 0.15 above that player's own
    // object, whose height serves as the ground. One player still standing makes it false.
    auto offTheGround = [&] {
        for (Animator* p : players) {
            const float ground = p->gameObject().transform.position().y;
            if (std::min(p->boneWorldPosition(Bone::FootL).y, p->boneWorldPosition(Bone::FootR).y) < ground + 0.15f) return false;
        }
        return true;
    };
    std::optional<bool> upAtContact;
    std::optional<Vec3> ballAtStop;
    // Ticks by hand instead of using runToResult, because the players and the ball must be sampled
    // on the tick of the event. The 40 s limit ends a run that gives no result.
    while (!run.result && run.session.realTime() < 40.0) {
        run.tick();
        if (!upAtContact && run.wallContact()) upAtContact = offTheGround();
        // The position has to be kept now: once stopped, the ball drops to the turf, and its
        // height at the result would say nothing about the shot.
        if (!ballAtStop && run.stoppedAt) ballAtStop = run.ball->transform.position();
    }
    ASSERT_TRUE(ballAtStop.has_value());
    const bool netMoved = run.engine().find("netting")->get<NetShake>()->met();
    if (c.won) {
        ASSERT_TRUE(upAtContact.has_value());
        EXPECT_TRUE(*upAtContact) << "the wall is in the air as the ball gets there";
        EXPECT_LT(ballAtStop->z, defensivewall::kGoalLine.z);
        EXPECT_FALSE(netMoved);
    } else {
        // The centre must be more than a radius behind the line, which puts the whole ball over
        // it.
        EXPECT_GT(ballAtStop->z, defensivewall::kGoalLine.z + kBallRadius) << "over the line";
        EXPECT_LT(std::abs(ballAtStop->x - defensivewall::kGoalLine.x), kGoalWidth * 0.5f);
        EXPECT_LT(ballAtStop->y, defensivewall::kGoalLine.y + kGoalHeight);
        EXPECT_TRUE(netMoved);
    }
}

// The views at the kick: the kicker's view takes over, and the placement view comes back 2.3 s later.
TEST(DefensiveWallSceneTest, TheKickersViewLeadsFromTheKickUntilTheBallFlies) {
    DefensiveWallRun run(levelPlans(7)->lose[0]);
    Engine& e = run.engine();
    auto* vcam1 = e.find("vcam1")->get<VirtualCamera>();
    auto* vcam2 = e.find("vcam2")->get<VirtualCamera>();
    run.runUntil(0.5);
    EXPECT_EQ(e.cameraBrain().live(), vcam1) << "placing the wall";
    // Samples two ticks after the kick, and then two ticks before and after the 2.3 s mark, so
    // each switch is pinned down without depending on the exact tick it falls on.
    run.runUntilAfterKick(2.0 * kTick);
    EXPECT_EQ(vcam2->priority, 100);
    EXPECT_EQ(vcam1->priority, 10);
    EXPECT_EQ(e.cameraBrain().live(), vcam2);
    run.runUntilAfterKick(2.3 - 2.0 * kTick);
    EXPECT_EQ(e.cameraBrain().live(), vcam2);
    run.runUntilAfterKick(2.3 + 2.0 * kTick);
    EXPECT_EQ(vcam1->priority, 100);
    EXPECT_EQ(vcam2->priority, 10);
    EXPECT_EQ(e.cameraBrain().live(), vcam1);
}

// Won: every wall player celebrates with the chosen celebration (Blend = SelectedAnim × 0.2). Lost: the
// keeper is beaten ("Fail2") and the wall dejected ("Fail"), and nobody celebrates.
TEST(DefensiveWallSceneTest, TheEndingsPlayTheCelebrationOrTheBeatenBools) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // The tutorial flag stays at its default, so this is a first play with the kick from the
        // right, the side the level's stored winning plan is able to block.
        DefensiveWallRun run(won ? levelPlans(7)->win : levelPlans(7)->lose[0], {.selectedAnim = 3});
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        ASSERT_EQ(*run.result, won);
        const Animator& keeper = *run.engine().find("goalkeeper")->get<Animator>();
        EXPECT_EQ(keeper.getBool("Fail2"), !won);
        for (int i = 0; i < 3; ++i) {
            const Animator& p = *run.engine().find("wallplayers[" + std::to_string(i) + "]")->get<Animator>();
            EXPECT_EQ(p.getBool("Win"), won);
            EXPECT_EQ(p.getBool("Fail"), !won);
            if (won) {
                // Selection 3 gives a blend of 0.6. It is checked only after a win, since a lost
                // run plays no celebration.
                EXPECT_FLOAT_EQ(p.getFloat("Blend"), 3 * 0.2f);
            }
        }
    }
}

// Holding on the wall shows "KEEP HOLDING" while the wall walks; letting go and the kick take it away.
TEST(DefensiveWallSceneTest, TheHoldCueShowsWhileTheWallWalks) {
    const std::vector<ScriptStep> plan = levelPlans(7)->win;
    DefensiveWallRun run(plan);
    GameObject* cue = run.engine().find("holdCue");
    // The times come from the plan's first step, the hold on the wall, so the check moves along if
    // the plan's timing is changed.
    run.runUntil(plan[0].at - 0.1);
    EXPECT_FALSE(cue->activeSelf());
    run.runUntil(plan[0].at + 0.5);
    EXPECT_TRUE(cue->activeSelf()) << "the wall walks after the finger";
    run.runUntilAfterKick(0.1);
    EXPECT_FALSE(cue->activeSelf());
}

// After a press, a release and a new press out of the wall's reach, the wall stays put: its players stand
// and the hold cue is gone; both show only while holding moves the wall.
TEST(DefensiveWallSceneTest, TheCueAndTheWalkShowOnlyWhileHoldingMovesTheWall) {
    DefensiveWallRun run({ScriptStep{1.0, "drag-object", {"wallref", "wallAimRight", "0.6"}}}, WallStart{true});
    Engine& e = run.engine();
    GameObject& wall = *e.find("wallref");
    GameObject* cue = e.find("holdCue");
    std::vector<Animator*> players;
    for (int i = 0; i < 3; ++i) players.push_back(e.find("wallplayers[" + std::to_string(i) + "]")->get<Animator>());
    auto walking = [&] {
        for (Animator* p : players)
            if (p->currentClip() == Clip::WalkLeft || p->currentClip() == Clip::WalkRight) return true;
        return false;
    };
    run.runUntil(1.3);
    EXPECT_TRUE(cue->activeSelf()) << "the wall walks after the finger";
    EXPECT_TRUE(walking());
    run.runUntil(1.7);
    GameObject& far = e.spawn("farSpot");
    far.transform.localPosition = {wall.transform.position().x + 3.5f, wall.transform.position().y, e.find("gridd")->transform.position().z};
    run.session.script().add({1.8, "drag-object", {"farSpot", "farSpot", "2.5"}});
    run.runUntil(1.9);
    const float x = wall.transform.position().x;
    ASSERT_TRUE(players[0]->getBool("Left") || players[0]->getBool("Right")) << "the press on the grid started the walk bools";
    for (double t : {1.9, 2.5, 3.0, 3.5, 4.0}) {
        run.runUntil(t);
        SCOPED_TRACE(t);
        EXPECT_EQ(wall.transform.position().x, x);
        EXPECT_FALSE(cue->activeSelf());
        EXPECT_FALSE(walking());
    }
}

// The placement view keeps the 11 m spot that the league's pitch draws behind the ball below the screen's
// foot, clear of the SHOOT button and the cues (where it read as a dot of the interface).
TEST(DefensiveWallSceneTest, ThePenaltySpotIsOutOfThePlacementView) {
    DefensiveWallRun run({}, WallStart{true});
    run.runUntil(1.0);
    Engine& e = run.engine();
    int seen = 0;
    for (GameObject* g : e.objects()) {
        if (g->name != "spot" || !g->activeInHierarchy()) continue;
        const Vec3 at = g->transform.position();
        const auto screen = e.camera().worldToScreen(at, e.screenSize());
        if (!screen) continue; // behind the camera
        ++seen;
        // Its far edge (half its width on, the highest of it on the screen) is below the foot too.
        const auto edge = e.camera().worldToScreen(at + Vec3{0.0f, 0.0f, g->transform.localScale.x * 0.5f}, e.screenSize());
        ASSERT_TRUE(edge.has_value());
        EXPECT_GT(std::min(screen->y, edge->y), e.screenSize().y) << "a spot at z " << at.z;
    }
    EXPECT_EQ(seen, 1) << "the spot in front of this goal";
}

} // namespace
} // namespace md
