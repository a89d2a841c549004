// The funnel report: the numbers per level from a small crowd of players whose play is known, read from
// the three kinds of input (a collector's NDJSON with copies, an --events file, a saves file's queue).
#include "app/run/FunnelReport.h"

#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Log.h"
#include "platform/analytics/Uploader.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <string>

namespace md {
namespace {

const LevelFunnel& level(const Funnel& f, const std::string& name) {
    for (const LevelFunnel& l : f.levels)
        if (l.name == name) return l;
    static LevelFunnel none;
    ADD_FAILURE() << "no row for " << name;
    return none;
}

TEST(FunnelReport, CountsPerLevelFromEveryKindOfInputAndDropsCopies) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    // Player A (a collector's file): fails the keeper level twice, wins it, wins the throw-in. Its second
    // batch arrived twice.
    SqliteAnalytics::QueuedEvent e;
    e.version = "0.1.0";
    e.run = "runA";
    std::vector<SqliteAnalytics::QueuedEvent> a;
    const std::pair<Progression, const char*> playA[] = {
        {Progression::Start, "GoalkeeperBlock"}, {Progression::Fail, "GoalkeeperBlock"},
        {Progression::Start, "GoalkeeperBlock"}, {Progression::Fail, "GoalkeeperBlock"},
        {Progression::Start, "GoalkeeperBlock"}, {Progression::Complete, "GoalkeeperBlock"},
        {Progression::Start, "ThrowIn"},         {Progression::Complete, "ThrowIn"}};
    for (const auto& [status, name] : playA) {
        e.status = status;
        e.name = name;
        ++e.seq;
        a.push_back(e);
    }
    const std::string firstBatch = encodeBatch({a.begin(), a.begin() + 4}, "installA");
    const std::string secondBatch = encodeBatch({a.begin() + 4, a.end()}, "installA");
    test::writeBytes(folder / "collector.ndjson", firstBatch + secondBatch + secondBatch + "not json\n");

    // Player B (an --events file): wins the keeper level at once and never starts the throw-in.
    test::writeBytes(folder / "events.txt",
                     "{\"tick\":0,\"seconds\":0.0000,\"type\":\"scene\",\"index\":1,\"name\":\"GoalkeeperBlock\"}\n"
                     "{\"tick\":1,\"seconds\":0.0167,\"type\":\"progression\",\"status\":\"start\",\"name\":\"GoalkeeperBlock\"}\n"
                     "{\"tick\":9,\"seconds\":0.1500,\"type\":\"progression\",\"status\":\"complete\",\"name\":\"GoalkeeperBlock\"}\n"
                     "{\"tick\":9,\"seconds\":0.1500,\"type\":\"result\",\"win\":true,\"scene\":\"GoalkeeperBlock\"}\n");

    // Player C (a saves folder's queue): starts the throw-in and leaves it unfinished.
    {
        Saves saves = openSaves(folder / "saves", log);
        ASSERT_NE(saves.queue, nullptr);
        saves.analytics->progression(Progression::Start, "ThrowIn");
    }

    FunnelInput input;
    for (const char* name : {"collector.ndjson", "events.txt", "saves"}) {
        std::string whyNot;
        ASSERT_TRUE(readFunnelInput(folder / name, input, whyNot)) << whyNot;
    }
    EXPECT_EQ(input.unreadableLines, 1);
    const Funnel funnel = buildFunnel(input.events);
    EXPECT_EQ(funnel.players, 3);
    EXPECT_EQ(funnel.copiesDropped, 4);
    EXPECT_EQ(funnel.events, 11);
    ASSERT_EQ(funnel.levels.size(), 11u) << "every level in build order, reached or not";
    EXPECT_EQ(funnel.levels[0].name, "GoalkeeperBlock");
    EXPECT_EQ(funnel.levels[10].name, "RefereeDialog");

    const LevelFunnel& keeper = level(funnel, "GoalkeeperBlock");
    EXPECT_EQ(keeper.players, 2);
    EXPECT_EQ(keeper.starts, 4);
    EXPECT_EQ(keeper.completes, 2);
    EXPECT_EQ(keeper.fails, 2);
    EXPECT_DOUBLE_EQ(keeper.winRate, 0.5);
    EXPECT_DOUBLE_EQ(keeper.retriesPerPlayer, 1.0); // A started three times, B once
    EXPECT_DOUBLE_EQ(keeper.dropOff, 0.5);          // B never started the throw-in

    const LevelFunnel& throwIn = level(funnel, "ThrowIn");
    EXPECT_EQ(throwIn.players, 2);
    EXPECT_EQ(throwIn.starts, 2);
    EXPECT_DOUBLE_EQ(throwIn.winRate, 1.0);
    EXPECT_DOUBLE_EQ(throwIn.dropOff, 1.0);
    EXPECT_DOUBLE_EQ(level(funnel, "CrowdWave").winRate, -1.0);
    EXPECT_DOUBLE_EQ(level(funnel, "RefereeDialog").dropOff, -1.0) << "the last level has no next";
}

TEST(FunnelReport, TheCommandWritesAChartWithTheNumbersAndRefusesWhatItCannotRead) {
    test::ScratchFolder folder;
    test::writeBytes(folder / "events.txt",
                     "{\"tick\":1,\"seconds\":0.0167,\"type\":\"progression\",\"status\":\"start\",\"name\":\"Passing\"}\n"
                     "{\"tick\":9,\"seconds\":0.1500,\"type\":\"progression\",\"status\":\"fail\",\"name\":\"Passing\"}\n");
    int status = 0;
    const std::string out = test::runGame("--report " + (folder / "funnel.svg") + " " + (folder / "events.txt"), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Passing"), std::string::npos) << out;
    const std::string svg = test::readBytes(folder / "funnel.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find(">5  Passing<"), std::string::npos);
    EXPECT_NE(svg.find(">0%<"), std::string::npos) << "the win rate beside the bar";

    test::runGame("--report " + (folder / "x.svg") + " " + (folder / "missing.ndjson"), status);
    EXPECT_EQ(status, 2);
}

} // namespace
} // namespace md
