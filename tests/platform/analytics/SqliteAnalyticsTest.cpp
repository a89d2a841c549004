// The analytics clients: events reach onEvent, and the SQLite queue keeps them until acknowledged.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/analytics/Analytics.h"
#include "platform/prefs/StoreFile.h"
#include "platform/services/Log.h"
#include "platform/analytics/Uploader.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <set>
#include <utility>

namespace md {
namespace {

using Sent = std::pair<Progression, std::string>;

// Runs one test body against two clients: with parameter true the one openSaves hands out, with
// false the in-memory one. Tests talk only through the base pointer, so whatever they expect must
// hold for both. That pointer owns nothing; saves or memory keeps its target alive for the whole
// test.
class AnalyticsContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        log.setSilenced(true);
        if (GetParam()) {
            saves = openSaves(folder.path(), log);
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test gets to use
            // a client that was never set.
            ASSERT_NE(saves.queue, nullptr);
            client = saves.analytics.get();
        } else {
            client = &memory;
        }
    }

    test::ScratchFolder folder;
    Log log;
    // Declared after folder and log, so it is destroyed before them and the database is closed
    // while its folder still exists.
    Saves saves;
    MemoryAnalytics memory;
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

    // Counts the calls, not whether the client is ready: one call before the second event and two
    // more before the third make 3.
    EXPECT_EQ(client->initializeCount(), 3);
    EXPECT_EQ(echoed, (std::vector<Sent>{{Progression::Start, "Menu"},
                                         {Progression::Complete, "FreeKick"},
                                         {Progression::Fail, "ThrowIn"}}));
    // The listener holds a reference to echoed, a local of this test, while the client lives on in
    // the fixture. Clearing it also sets up the case of an event with nobody listening.
    client->onEvent = nullptr;
    client->progression(Progression::Start, "Passing"); // no listener: nothing breaks
}

INSTANTIATE_TEST_SUITE_P(Clients, AnalyticsContract, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Sqlite" : "Memory"); });

TEST(SqliteAnalyticsQueue, KeepsEventsAcrossReopenUntilAcknowledged) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    // Taken from the system clock because the queue stamps events in Unix seconds. The checks
    // below allow 1 second of slack before this moment and 60 after it.
    const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    {
        // Each Saves lives in a block of its own, so the next openSaves has to find the events on
        // disk and not in an object still in memory.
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
        EXPECT_GE(pending[0].createdUnixSeconds, before - 1.0);
        EXPECT_LE(pending[2].createdUnixSeconds, before + 60.0);
        EXPECT_EQ(saves.queue->pending(2).size(), 2u);

        secondId = pending[1].id;
        // Acknowledging an id removes that event and the ones queued before it. Of the three
        // events the two GoalkeeperBlock ones go and the ThrowIn start stays; with the fail added
        // next, the following open finds two.
        saves.queue->acknowledge(secondId);
        saves.analytics->progression(Progression::Fail, "ThrowIn");
    }
    Saves saves = openSaves(folder.path(), log);
    const auto pending = saves.queue->pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].name, "ThrowIn");
    EXPECT_EQ(pending[1].status, Progression::Fail);
    EXPECT_GT(pending[0].id, secondId);
    // One call with the newest id empties the queue, as the older event goes with it.
    saves.queue->acknowledge(pending[1].id);
    EXPECT_TRUE(saves.queue->pending().empty());
    // Silencing a log does not stop it from recording lines, as the test of the queue's bound
    // counts one in a silenced log. An empty list therefore shows that reopening and acknowledging
    // reported nothing.
    EXPECT_TRUE(log.lines().empty());
}

TEST(SqliteAnalyticsQueue, StampsEachEventWithWhatACollectorNeedsToDropCopies) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    std::string install, firstRun;
    {
        Saves saves = openSaves(folder.path(), log);
        install = saves.queue->installId();
        firstRun = saves.queue->runId();
        std::int64_t tick = 100;
        // The clock reads tick by reference at each event, so changing the variable is enough to
        // move time. The first event is queued at tick 100, the second at tick 160, which is 160 /
        // 60 or about 2.67 seconds.
        saves.queue->setRunClock([&tick] { return SqliteAnalytics::RunClock{tick, static_cast<double>(tick) / 60.0}; });
        saves.analytics->progression(Progression::Start, "Passing");
        tick = 160;
        saves.analytics->progression(Progression::Fail, "Passing");
    }
    Saves saves = openSaves(folder.path(), log);
    saves.analytics->progression(Progression::Start, "Passing");
    // The install's id is made once and kept; every run has its own, and numbers its events from 1.
    EXPECT_EQ(saves.queue->installId(), install);
    EXPECT_EQ(install.size(), 32u);
    EXPECT_NE(saves.queue->runId(), firstRun);
    const auto pending = saves.queue->pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].run, firstRun);
    EXPECT_EQ(pending[0].seq, 1);
    EXPECT_EQ(pending[1].seq, 2);
    EXPECT_EQ(pending[1].tick, 160);
    EXPECT_DOUBLE_EQ(pending[1].seconds, 160.0 / 60.0);
    EXPECT_EQ(pending[2].run, saves.queue->runId());
    // Both runs have an event numbered 1, so seq alone can't identify an event; it takes the run
    // id as well.
    EXPECT_EQ(pending[2].seq, 1);
    EXPECT_EQ(pending[2].version, gameVersion());
}

TEST(SqliteAnalyticsQueue, EventsQueuedByAnOlderGameGetAKeyOfTheirOwn) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    const std::string dbPath = folder / "prefs.db";
    std::string whyNot;
    // Must come before the raw inserts: sqlite3_open alone creates no tables, and the inserts need
    // analytics_queue to exist.
    ASSERT_TRUE(prepareStoreFile(dbPath, log, whyNot)) << whyNot;
    {
        // What the first layout's game wrote: status, name and time only.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        // The two rows share name and time and give no run or seq, so nothing in what was written
        // here could serve as a distinct key. Status 3 is read back below as Fail.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO analytics_queue(status, name, created) VALUES(1, 'FreeKick', 1.5e9);"
                               "INSERT INTO analytics_queue(status, name, created) VALUES(3, 'FreeKick', 1.5e9);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // This connection is closed before the queue opens the same file, so the rows are read
        // through a fresh one.
        sqlite3_close(db);
    }
    auto queue = SqliteAnalytics::open(dbPath, log, whyNot);
    ASSERT_NE(queue, nullptr) << whyNot;
    queue->progression(Progression::Start, "Passing");
    const auto pending = queue->pending();
    ASSERT_EQ(pending.size(), 3u);
    // A set swallows duplicates, so its size reaches 3 only if no two events share a (run, seq)
    // pair, neither the two old rows with each other nor either of them with the new event.
    std::set<std::pair<std::string, std::int64_t>> keys;
    for (const auto& e : pending) {
        EXPECT_FALSE(e.run.empty());
        keys.insert({e.run, e.seq});
    }
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(pending[1].status, Progression::Fail);
}

struct BoundCase {
    const char* name;
    bool backgroundWriter;
};

class QueueBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(QueueBound, DropsTheOldestFirstWithOneLogLine) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(folder.path(), log);
    std::string whyNot;
    // The last argument bounds the queue to 50 events. This is a second queue on the database that
    // saves already has open, made only to get the small bound.
    auto queue = SqliteAnalytics::open(saves.dbPath, log, whyNot, 50);
    ASSERT_NE(queue, nullptr) << whyNot;
    {
        // The worker gets no sender, so it only writes. It lives in this inner block so that it is
        // destroyed, and its writing finished, before the queue is counted; without that the
        // background case would race with the checks.
        std::unique_ptr<AnalyticsWorker> writer;
        if (GetParam().backgroundWriter) writer = std::make_unique<AnalyticsWorker>(*queue, log);
        for (int i = 0; i < 130; ++i) queue->progression(Progression::Start, "Level" + std::to_string(i));
    }
    EXPECT_EQ(queue->queuedCount(), 50);
    const auto pending = queue->pending();
    ASSERT_EQ(pending.size(), 50u);
    // 130 events against a bound of 50 drop the first 80, Level0 to Level79. Names count from 0
    // and seq from 1, so the oldest survivor is Level80 with seq 81: dropping events does not
    // renumber the rest.
    EXPECT_EQ(pending.front().name, "Level80");
    EXPECT_EQ(pending.front().seq, 81);
    EXPECT_EQ(pending.back().name, "Level129");
    int told = 0;
    for (const auto& line : log.lines()) told += line.find("dropping the oldest") != std::string::npos ? 1 : 0;
    // 80 events were dropped, yet the log is told once and not once per event.
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, QueueBound,
                         ::testing::Values(BoundCase{"EachEventItsOwnCommit", false},
                                           BoundCase{"BackgroundWriter", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
