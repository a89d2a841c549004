// The set-piece levels' characters played to the end of each outcome through the session with real input:
// no body moves more than a body can in one frame (the keeper's dive, save, throw and getting up; the
// kicker; the wall), and no two bodies stand inside each other at rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/DefensiveWallRun.h"
#include "scenes/FreeKickRun.h"
#include "scenes/GoalkeeperBlockRun.h"
#include "scenes/GoalkeeperBlockScene.h"
#include "scenes/LevelPlans.h"
#include "support/BodyMotion.h"

namespace md {
namespace {

using test::BodyMotion;
using test::LevelRun;

struct Ending {
    const char* name;
    std::function<std::unique_ptr<LevelRun>()> play;
};

std::vector<Ending> endings() {
    using test::GoalkeeperRun;
    const LevelPlans* freeKick = levelPlans(4);
    const LevelPlans* wall = levelPlans(7);
    return {
        {"keeper saves a right glove shot",
         [] { return std::make_unique<GoalkeeperRun>(test::GoalkeeperShot{0, true, test::kHandShotSeed}, goalkeeperWinPlan()); }},
        {"keeper saves a left boot shot",
         [] { return std::make_unique<GoalkeeperRun>(test::GoalkeeperShot{1, true, test::kFootShotSeed}, goalkeeperWinPlan()); }},
        {"keeper beaten on the right", [] { return std::make_unique<GoalkeeperRun>(test::GoalkeeperShot{0, true, test::kHandShotSeed}); }},
        {"keeper beaten on the left", [] { return std::make_unique<GoalkeeperRun>(test::GoalkeeperShot{1, true, test::kFootShotSeed}); }},
        {"free kick scores", [freeKick] { return std::make_unique<test::FreeKickRun>(freeKick->win, true); }},
        {"free kick at the keeper", [freeKick] { return std::make_unique<test::FreeKickRun>(freeKick->lose[0], true); }},
        {"free kick wide", [freeKick] { return std::make_unique<test::FreeKickRun>(freeKick->lose[1], true); }},
        {"wall blocks", [wall] { return std::make_unique<test::DefensiveWallRun>(wall->win); }},
        {"wall beaten", [wall] { return std::make_unique<test::DefensiveWallRun>(wall->lose[1]); }},
    };
}

/// Every character; slow motion (a finger dragging the keeper's dive) followed but not judged; at rest
/// when no drawn part moved 5 mm in the tick.
BodyMotion::Watch setPieceWatch() {
    BodyMotion::Watch w;
    w.judgeSlowMotion = false;
    return w;
}

/// After the scene's start has placed everyone.
constexpr double kPlacedSeconds = 0.2;
/// Past the hand-over: the endings' last moves under the result screen.
constexpr double kAfterResultSeconds = 1.0;

TEST(SetPieceBodies, NoBodyMovesMoreInOneFrameThanABodyCan) {
    std::printf("%-34s %-22s %9s %-10s %9s\n", "ending", "character", "hips m", "bone", "bone m");
    for (const Ending& ending : endings()) {
        SCOPED_TRACE(ending.name);
        std::unique_ptr<LevelRun> run = ending.play();
        run->runUntil(kPlacedSeconds);
        BodyMotion motion(run->engine(), setPieceWatch());
        motion.sample(run->now());
        while (!run->result && run->session.realTime() < LevelRun::kLimitSeconds) {
            run->tick();
            motion.sample(run->now());
        }
        ASSERT_TRUE(run->result.has_value());
        const double until = run->session.realTime() + kAfterResultSeconds;
        while (run->session.realTime() < until) {
            run->tick();
            motion.sample(run->now());
        }
        const std::vector<BodyMotion::Step> hipsRows = motion.table(BodyMotion::Parts::Hips);
        const std::vector<BodyMotion::Step> boneRows = motion.table(BodyMotion::Parts::Drawn);
        for (std::size_t i = 0; i < hipsRows.size() && i < boneRows.size(); ++i)
            std::printf("%-34s %-22s %9.3f %-10s %9.3f\n", ending.name, hipsRows[i].who.c_str(), hipsRows[i].metres,
                        boneRows[i].bone.c_str(), boneRows[i].metres);
        const BodyMotion::Step hips = motion.worst(BodyMotion::Parts::Hips);
        const BodyMotion::Step bone = motion.worst(BodyMotion::Parts::Drawn);
        EXPECT_LE(hips.metres, BodyMotion::kHipsPerTick) << hips.describe();
        EXPECT_LE(bone.metres, BodyMotion::kBonePerTick) << bone.describe();
    }
}

TEST(SetPieceBodies, NoTwoBodiesStandInsideEachOtherAtRest) {
    for (const Ending& ending : endings()) {
        SCOPED_TRACE(ending.name);
        std::unique_ptr<LevelRun> run = ending.play();
        BodyMotion motion(run->engine(), setPieceWatch());
        auto tickWatched = [&] {
            run->tick();
            motion.sample(run->now());
        };
        while (run->session.realTime() < 1.0) tickWatched();
        EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Any), std::vector<std::string>{}) << "before the shot";
        while (!run->result && run->session.realTime() < LevelRun::kLimitSeconds) tickWatched();
        ASSERT_TRUE(run->result.has_value());
        // Those still standing or lying as the level hands over (a celebration jumps on).
        EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Both), std::vector<std::string>{}) << "as the level hands over";
    }
}

} // namespace
} // namespace md
