// The goalkeeper-block level played end to end through the session with real pointer input on the built
// scene: the winning plan saves every kind of shot, the losing plans let every one in, with the
// progression events, the tutorial key and the hand-over at the level's times at normal speed.
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderables.h"
#include "scenes/GoalkeeperBlockScene.h"
#include "scenes/LevelPlans.h"
#include "scenes/NetShake.h"
#include "setpiece/Ball.h"
#include "GoalkeeperBlockRun.h"

namespace md {
namespace {

using test::GoalkeeperRun;
using test::GoalkeeperShot;
using test::kFootShotSeed;
using test::kHandShotSeed;

constexpr double kSavedHandOverSeconds = 8.75;
constexpr double kGoalHandOverSeconds = 6.25;

struct NamedShot {
    const char* name;
    GoalkeeperShot shot;
};

const NamedShot kShots[] = {
    {"right glove", {0, true, kHandShotSeed}}, {"right boot", {0, true, kFootShotSeed}},
    {"left glove", {1, true, kHandShotSeed}},  {"left boot", {1, true, kFootShotSeed}},
    {"first play", {0, false, kFootShotSeed}},
};

void expectHandOver(GoalkeeperRun& run, bool won) {
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, won);
    EXPECT_NEAR(run.resultAt, won ? kSavedHandOverSeconds : kGoalHandOverSeconds, 0.02);
    EXPECT_FLOAT_EQ(run.scaleAtResult, 1.0f);
    EXPECT_EQ(run.progressionNames(), (std::vector<std::string>{"start", won ? "complete" : "fail"}));
    EXPECT_EQ(run.prefs().getInt("block"), 1);
    EXPECT_EQ(run.prefs().getInt("again"), 1);
    EXPECT_EQ(run.session.script().problems(), std::vector<std::string>{});
}

TEST(GoalkeeperBlockScene, PlansAreRegisteredForBuildIndexOne) {
    const LevelPlans* plans = levelPlans(1);
    ASSERT_NE(plans, nullptr);
    EXPECT_FALSE(plans->win.empty());
    EXPECT_EQ(plans->lose.size(), 2u);
    // The bot reads the plan back from the scene's text form.
    EXPECT_EQ(parseScript(scriptText(plans->win)).size(), plans->win.size());
}

TEST(GoalkeeperBlockScene, WinningPlanSavesEveryShot) {
    for (const NamedShot& s : kShots) {
        SCOPED_TRACE(s.name);
        GoalkeeperRun run(s.shot, goalkeeperWinPlan());
        run.runToResult();
        EXPECT_TRUE(run.gc->caught());
        expectHandOver(run, true);
        // LoadVal took the win: next level stored, league up.
        EXPECT_EQ(run.prefs().getInt("Level"), 2);
        EXPECT_EQ(run.prefs().getInt("league"), 1);
    }
}

TEST(GoalkeeperBlockScene, LosingPlansLetEveryShotIn) {
    const std::vector<std::vector<ScriptStep>> plans = goalkeeperLosePlans();
    for (std::size_t p = 0; p < plans.size(); ++p) {
        for (const NamedShot& s : kShots) {
            SCOPED_TRACE(std::string(s.name) + ", losing plan " + std::to_string(p));
            GoalkeeperRun run(s.shot, plans[p]);
            run.runToResult();
            EXPECT_FALSE(run.gc->caught());
            expectHandOver(run, false);
            EXPECT_EQ(run.prefs().getInt("Level"), 1);
            EXPECT_EQ(run.prefs().getInt("league"), 0);
        }
    }
}

TEST(GoalkeeperBlockScene, SavedBallDropsAtItsTargetSideAndTheKeeperThrows) {
    GoalkeeperRun run(kShots[0].shot, goalkeeperWinPlan());
    run.runUntilClock(4.7);
    // The caught ball was replaced by a copy resting on the turf at the right-hand target's x.
    GameObject* copy = run.engine().find("ball");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->transform.position().x, run.engine().find("rightPos")->transform.position().x, 1e-3f);
    EXPECT_NEAR(copy->transform.position().y, 6.48f, 1e-3f);
    run.runUntilClock(4.8);
    EXPECT_TRUE(run.gc->goalkepperanim->getBool("Throw"));
    // The second ball leaves the keeper's hand and the camera follows it out.
    run.runUntilClock(6.75 + 1.6);
    EXPECT_NEAR(run.engine().find("ballreff")->transform.position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(run.engine().find("myCam4")->transform.position().z, GameController::kThrowCameraZ, 1e-3f);
    // One ball flies out, from his hand: the one he gathered is out of sight. The net never moved.
    int shown = 0;
    for (GameObject* g : run.engine().objects())
        if (g->get<Ball>() && g->activeInHierarchy() && !g->destroyed() && g->get<MeshRenderer>()->enabled) ++shown;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(run.engine().find("ballreff")->activeInHierarchy());
    EXPECT_FALSE(run.engine().find("netting")->get<NetShake>()->met());
}

// From the catch to the throw the player sees one ball: the one caught stays where the glove or boot met
// it, goes with the keeper as he lands and gets up, and is the one he throws; it never jumps, and he and
// it stay inside the closing view.
TEST(GoalkeeperBlockScene, OneBallFromTheCatchToTheThrowInView) {
    for (const NamedShot& s : {kShots[0], kShots[3]}) {
        SCOPED_TRACE(s.name);
        GoalkeeperRun run(s.shot, goalkeeperWinPlan());
        GameObject& thrown = run.object("ballreff");
        auto shownBalls = [&run] {
            std::vector<GameObject*> shown;
            for (GameObject* g : run.engine().objects())
                if (g->get<Ball>() && g->activeInHierarchy() && !g->destroyed() && g->get<MeshRenderer>()->enabled) shown.push_back(g);
            return shown;
        };
        std::optional<Vec3> last;
        float largestStep = 0.0f;
        double caughtAt = -1.0;
        bool thrownOut = false;
        while (run.now() < 6.75 + 0.5) {
            run.tick();
            const bool caught = run.ball().get<Ball>()->latched() || run.ball().get<Ball>()->fakeball;
            if (!caught) continue;
            if (caughtAt < 0.0) caughtAt = run.now();
            const std::vector<GameObject*> shown = shownBalls();
            ASSERT_EQ(shown.size(), 1u) << "at " << run.now();
            ASSERT_EQ(shown.front(), &thrown) << "the ball seen is the one he throws";
            const Vec3 at = thrown.transform.position();
            if (last) largestStep = std::max(largestStep, glm::distance(at, *last));
            last = at;
            thrownOut = thrownOut || !thrown.transform.parent() || thrown.transform.parent()->gameObject().name != "ballreffHolder";
            // In the closing view (from 2.75 s) until he lets it go, he and the ball are inside the frame.
            if (run.now() >= 2.8 && !thrownOut) {
                for (Vec3 p : {run.gc->goalkepperanim->boneWorldPosition(Bone::Hips), run.gc->goalkepperanim->boneWorldPosition(Bone::Head), at}) {
                    const Vec2 px = run.seen(p);
                    EXPECT_GT(px.x, 0.08f * run.engine().screenSize().x) << "at " << run.now();
                    EXPECT_LT(px.x, 0.92f * run.engine().screenSize().x) << "at " << run.now();
                }
            }
        }
        EXPECT_GE(caughtAt, 0.0);
        EXPECT_TRUE(thrownOut);
        // Carried and thrown: at most the pace of a thrown ball (25 m/s) in a tick, no jump.
        EXPECT_LE(largestStep, 25.0f / 60.0f);
    }
}

// ---- Fairness: the save is judged off the ball as seen ----

struct ReachCase {
    const char* shot;
    GoalkeeperShot setup;
    const char* handle; ///< the handle the player presses on
};

const ReachCase kReaches[] = {
    {"right glove", {0, true, kHandShotSeed}, "RhndRef"},
    {"right boot", {0, true, kFootShotSeed}, "LfootRef"},
    {"left glove", {1, true, kHandShotSeed}, "LhndRef"},
    {"left boot", {1, true, kFootShotSeed}, "RfootRef"},
};

/// Where the limb is put, across the screen from the ball, both ways: inside the ball's drawn outline
/// (a share of the ball's seen radius), or clear of it (the limb's drawn edge this many radii past the
/// ball's edge).
struct Offset {
    const char* name;
    float insideShare; ///< limb centre at this share of the ball's radius (when `clearBy` is 0)
    float clearBy;     ///< or: the gap between the two drawn outlines, in ball radii (signed: side)
};

const Offset kOffsets[] = {
    {"centre", 0.0f, 0.0f},           {"inside left edge", -0.8f, 0.0f}, {"inside right edge", 0.8f, 0.0f},
    {"half left", -0.45f, 0.0f},      {"half right", 0.45f, 0.0f},       {"clear to the left", 0.0f, -0.35f},
    {"clear to the right", 0.0f, 0.35f},
};

TEST(GoalkeeperBlockScene, ALimbOverTheBallAsSeenSavesAndOneClearOfItDoesNot) {
    std::printf("%-12s %-20s %-8s %9s %9s %7s %6s\n", "shot", "limb at", "handle", "aimed px", "arrival", "ball r", "saved");
    for (const ReachCase& r : kReaches) {
        for (const Offset& o : kOffsets) {
            SCOPED_TRACE(std::string(r.shot) + ", " + o.name);
            GoalkeeperRun run(r.setup);
            run.reachWith(r.handle, [&](GoalkeeperRun& g, GameObject& limb) {
                const float ball = g.seenRadius(g.ball().transform.position(), GoalkeeperRun::kBallRadiusForTests);
                if (o.clearBy == 0.0f) return Vec2{o.insideShare * ball, 0.0f};
                const float side = o.clearBy < 0.0f ? -1.0f : 1.0f;
                return Vec2{side * (ball + g.seenHalfWidth(limb) + std::abs(o.clearBy) * ball), 0.0f};
            });
            ASSERT_FALSE(run.picked.empty());
            ASSERT_TRUE(run.atArrival.has_value());
            run.runToResult();
            const bool inside = o.clearBy == 0.0f;
            std::printf("%-12s %-20s %-8s %9.1f %9.1f %7.1f %6s\n", r.shot, o.name, run.picked.c_str(), run.aimed.x,
                        run.atArrival->x, run.ballRadiusSeen, run.gc->caught() ? "yes" : "no");
            // The ball comes to the keeper in the slow motion, where the player sees it.
            EXPECT_TRUE(run.arrivedInSlowMotion);
            const float ballR = run.ballRadiusSeen;
            if (inside) {
                // Put over the ball, and still there when the ball came: inside its drawn outline.
                EXPECT_NEAR(run.atArrival->x, run.aimed.x, 0.1f * ballR);
                EXPECT_NEAR(run.atArrival->y, run.aimed.y, 0.1f * ballR);
                EXPECT_LE(std::abs(run.atArrival->x), ballR);
            } else {
                // Beside it, the drawn outlines clearly apart when the ball came.
                EXPECT_GE(std::abs(run.atArrival->x) - run.limbHalfWidthSeen - ballR, 0.2f * ballR);
            }
            EXPECT_EQ(run.gc->caught(), inside);
            ASSERT_TRUE(run.result.has_value());
            EXPECT_EQ(*run.result, inside);
        }
    }
}

TEST(GoalkeeperBlockScene, GoalSendsTheKeeperToTheFailSpot) {
    for (const NamedShot& s : {kShots[0], kShots[2]}) {
        SCOPED_TRACE(s.name);
        GoalkeeperRun run(s.shot);
        run.runUntilClock(4.8);
        const Vec3 keeper = run.engine().find("goalkepper")->transform.position();
        EXPECT_FLOAT_EQ(keeper.x, run.gc->isRight() ? GameController::kFailSpotRightX : GameController::kFailSpotLeftX);
        EXPECT_FLOAT_EQ(keeper.z, GameController::kFailSpotZ);
        EXPECT_TRUE(run.gc->goalkepperanim->getBool("Fail"));
        // The ball ended in the net, short of its back.
        const Vec3 ball = run.engine().find("ball")->transform.position();
        EXPECT_GT(ball.z, goalkeeperblock::kGoalLineZ + 0.5f);
        EXPECT_LT(ball.z, goalkeeperblock::kGoalLineZ + goalkeeperblock::kNetDepth);
        EXPECT_TRUE(run.engine().find("netting")->get<NetShake>()->met()) << "the net takes the ball";
    }
}

} // namespace
} // namespace md
