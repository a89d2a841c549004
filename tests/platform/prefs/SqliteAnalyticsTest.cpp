// The analytics clients: events reach onEvent, and the SQLite queue keeps them until acknowledged.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/prefs/SqliteAnalytics.h"
#include "platform/services/Analytics.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace md {
namespace {

using Sent = std::pair<Progression, std::string>;

// Runs every TEST_P twice, once per bool: true takes the client that openSaves built on a scratch
// folder, false the in-memory one. The test body talks only through the client pointer, so it
// states what both must do alike.
class AnalyticsContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        log.setSilenced(true);
        if (GetParam()) {
            saves = openSaves(folder.path(), log);
            // A fatal failure in SetUp makes gtest skip the test body, so the body never sees a
            // null client.
            ASSERT_NE(saves.queue, nullptr);
            client = saves.analytics.get();
        } else {
            client = &memory;
        }
    }

    // Members are destroyed in reverse order, so saves goes first, while the log and the folder it
    // was opened with still exist.
    test::ScratchFolder folder;
    Log log;
    Saves saves;
    MemoryAnalytics memory;
    // Not owned: points into saves or at memory, both members of the same fixture.
    AnalyticsClient* client = nullptr;
};

TEST_P(AnalyticsContract, InitializesAnyNumberOfTimesAndEchoesEveryEvent) {
    std::vector<Sent> echoed;
    client->onEvent = [&](Progression status, const std::string& name) { echoed.emplace_back(status, name); };
    client->progression(Progression::Start, "Menu"); // before initialize: still sent
    client->initialize();
    client->progression(Progression::Complete, "FreeKick");
    client->initialize();
    client->initialize();
    client->progression(Progression::Fail, "ThrowIn");

    EXPECT_EQ(client->initializeCount(), 3);
    EXPECT_EQ(echoed, (std::vector<Sent>{{Progression::Start, "Menu"},
                                         {Progression::Complete, "FreeKick"},
                                         {Progression::Fail, "ThrowIn"}}));
    // The listener holds a reference to the local vector, which dies before the fixture's client
    // does, so it is taken off here.
    client->onEvent = nullptr;
    client->progression(Progression::Start, "Passing"); // no listener: nothing breaks
}

INSTANTIATE_TEST_SUITE_P(Clients, AnalyticsContract, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Sqlite" : "Memory"); });

TEST(SqliteAnalyticsQueue, KeepsEventsAcrossReopenUntilAcknowledged) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    {
        // The scope ends the Saves object, so the next openSaves has to read the events back from
        // the folder.
        Saves saves = openSaves(folder.path(), log);
        saves.analytics->initialize();
        saves.analytics->progression(Progression::Start, "GoalkeeperBlock");
        saves.analytics->progression(Progression::Complete, "GoalkeeperBlock");
        saves.analytics->progression(Progression::Start, "ThrowIn");
        saves.prefs->deleteAll(); // wiping the saves leaves the queue alone
    }
    std::int64_t secondId = 0;
    {
        Saves saves = openSaves(folder.path(), log);
        const auto pending = saves.queue->pending();
        ASSERT_EQ(pending.size(), 3u);
        EXPECT_EQ(pending[0].status, Progression::Start);
        EXPECT_EQ(pending[1].status, Progression::Complete);
        EXPECT_EQ(pending[1].name, "GoalkeeperBlock");
        EXPECT_EQ(pending[2].name, "ThrowIn");
        EXPECT_LT(pending[0].id, pending[1].id);
        EXPECT_LT(pending[1].id, pending[2].id);
        // The clock check has slack on both sides: with before at 1000.0, times from 999.0 to
        // 1060.0 pass.
        EXPECT_GE(pending[0].createdUnixSeconds, before - 1.0);
        EXPECT_LE(pending[2].createdUnixSeconds, before + 60.0);
        EXPECT_EQ(saves.queue->pending(2).size(), 2u);

        secondId = pending[1].id;
        // Acknowledging an id also drops the events before it. Of three pending events,
        // acknowledging the second leaves one, and the Fail event added next makes the two that
        // the last opening finds.
        saves.queue->acknowledge(secondId);
        saves.analytics->progression(Progression::Fail, "ThrowIn");
    }
    Saves saves = openSaves(folder.path(), log);
    const auto pending = saves.queue->pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].name, "ThrowIn");
    EXPECT_EQ(pending[1].status, Progression::Fail);
    EXPECT_GT(pending[0].id, secondId);
    saves.queue->acknowledge(pending[1].id);
    EXPECT_TRUE(saves.queue->pending().empty());
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace md
