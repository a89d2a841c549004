// The SQLite store's writer: how the file is opened, busy files, batches, and the writer without a
// thread (as on the web). Reads always see every earlier write, committed or not.
#include "app/run/Session.h"
#include "platform/prefs/PrefWriter.h"
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/scene/Behaviour.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

namespace md {
namespace {

// A second connection to the saves file, as another program would open it.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& dbPath) { EXPECT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK); }
    ~OtherConnection() { sqlite3_close(db); }
    bool run(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    /// The integer the file holds for `key`, if any.
    std::optional<int> intAt(const std::string& key) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &query, nullptr);
        sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int> value;
        if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
        return value;
    }

private:
    sqlite3* db = nullptr;
};

class StoreWriter : public ::testing::Test {
protected:
    void SetUp() override { log.setSilenced(true); }
    Saves open(const PrefWriterTuning& tuning = {}) { return openSaves(folder.path(), log, tuning); }
    std::string dbPath() const { return folder / "prefs.db"; }

    test::ScratchFolder folder;
    Log log;
};

TEST_F(StoreWriter, OpensTheFileWithTheWriteAheadLogAndSynchronousFull) {
    Saves saves = open();
    auto* store = dynamic_cast<SqlitePrefStore*>(saves.prefs.get());
    ASSERT_NE(store, nullptr);
    // As the writer's own connection reports them: a store that dropped either would lose commits.
    EXPECT_EQ(store->settings().journalMode, "wal");
    EXPECT_EQ(store->settings().synchronous, 2) << "PRAGMA synchronous must read FULL";
}

TEST_F(StoreWriter, AWriteWaitsOutAnotherConnectionsLock) {
    Saves saves = open();
    saves.prefs->flush(); // the writer has laid out the fresh store before the other program comes
    OtherConnection other(dbPath());
    ASSERT_TRUE(other.run("BEGIN IMMEDIATE"));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.run("COMMIT");
    });
    saves.prefs->setInt("Money", 750);
    saves.prefs->submit();
    EXPECT_EQ(saves.prefs->getInt("Money"), 750) << "reads see the write while the file is locked";
    saves.prefs->flush();
    release.join();
    EXPECT_EQ(other.intAt("Money"), 750);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(StoreWriter, ALockThatStaysGivesUpWithOneLineAndPlayGoesOnInMemory) {
    PrefWriterTuning patience;
    patience.busyGiveUp = std::chrono::milliseconds(200);
    {
        Saves saves = open(patience);
        saves.prefs->setInt("Level", 5);
        saves.prefs->setInt("Money", 100);
        saves.prefs->flush();

        OtherConnection other(dbPath());
        ASSERT_TRUE(other.run("BEGIN IMMEDIATE"));
        saves.prefs->setInt("Money", 60);
        saves.prefs->setString("Clothesmat", "01");
        saves.prefs->flush();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("saves are off: could not write"), std::string::npos) << log.lines()[0];
        EXPECT_EQ(saves.prefs->getInt("Money"), 60);
        EXPECT_EQ(saves.prefs->getInt("Level"), 5) << "the run goes on from what was saved";
        EXPECT_EQ(saves.prefs->getString("Clothesmat"), "01");
        saves.prefs->setInt("Money", 55);
        saves.prefs->flush();
        EXPECT_EQ(saves.prefs->getInt("Money"), 55);
        EXPECT_EQ(log.lines().size(), 1u) << "one line for the run";
        other.run("ROLLBACK");
    }
    Saves reopened = open();
    EXPECT_EQ(reopened.prefs->getInt("Money"), 100) << "only what the writer committed is in the file";
}

TEST_F(StoreWriter, ABatchIsNeverSplitAcrossTransactions) {
    Saves saves = open();
    OtherConnection other(dbPath());
    PrefStore& prefs = *saves.prefs;
    {
        PrefBatch purchase(prefs);
        prefs.setInt("Money", 4500);
        {
            PrefBatch inner(prefs); // an inner batch ends nothing
        }
        prefs.flush(); // as a scene change in the middle would
        EXPECT_EQ(other.intAt("Money"), std::nullopt) << "half a batch reached the file";
        prefs.setInt("Upcount", 1);
    }
    prefs.flush();
    EXPECT_EQ(other.intAt("Money"), 4500);
    EXPECT_EQ(other.intAt("Upcount"), 1);
}

TEST_F(StoreWriter, AStatementThatFailsInsideABatchCommitsNoneOfIt) {
    {
        Saves saves = open();
        PrefStore& prefs = *saves.prefs;
        prefs.setInt("Money", 100);
        prefs.flush();
        OtherConnection other(dbPath());
        // The second key of the purchase is refused by the file itself.
        ASSERT_TRUE(other.run("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Clothesmat' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        {
            PrefBatch purchase(prefs);
            prefs.setInt("Money", 40);
            prefs.setString("Clothesmat", "01");
        }
        prefs.flush();
        EXPECT_EQ(other.intAt("Money"), 100) << "half a purchase reached the file";
        EXPECT_NE(prefs.keeping(), Keeping::Kept) << "a transaction that was not committed is not reported kept";
        EXPECT_TRUE(log.contains("saves are off: could not write"));
    }
    Saves reopened = open();
    EXPECT_EQ(reopened.prefs->getInt("Money"), 100);
    EXPECT_EQ(reopened.prefs->getString("Clothesmat"), "");
}

TEST_F(StoreWriter, WithoutAThreadCommitsInlineAndTellsTheListenerThere) {
    // The web build's writer: no threads, so submit() commits at once and calls the listener in place.
    PrefWriterTuning inlineWriter;
    inlineWriter.threaded = false;
    Saves saves = open(inlineWriter);
    OtherConnection other(dbPath());
    int commits = 0;
    std::thread::id where;
    saves.prefs->setCommitListener([&] {
        ++commits;
        where = std::this_thread::get_id();
    });
    saves.prefs->setInt("league", 3);
    saves.prefs->setInt("Level", 4);
    saves.prefs->submit();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(other.intAt("league"), 3);
    EXPECT_EQ(other.intAt("Level"), 4);
    saves.prefs->submit();
    EXPECT_EQ(commits, 1) << "nothing to commit, nothing to tell";
}

// Writes one key in its start (the first tick of its scene).
class WritesOnStart : public Cloneable<WritesOnStart, Behaviour> {
public:
    int value = 0;
    void start() override { prefs().setInt("Money", value); }
};

TEST_F(StoreWriter, ASceneChangeAndAPauseWaitUntilTheWritesAreInTheFile) {
    SceneTable scenes;
    for (int index : {0, 1})
        scenes.add(index, "Scene" + std::to_string(index),
                   [index](Engine& e) { e.spawn("writer").add<WritesOnStart>().value = 100 + index; });
    SessionOptions options;
    options.dataDir = folder.path();
    options.quietLog = true;
    Session session(options, scenes);
    session.start();
    OtherConnection other(dbPath());

    session.tick(); // scene 0 starts: writes 100
    session.app().notifyPause(true);
    EXPECT_EQ(other.intAt("Money"), 100) << "a pause waits for the writes";
    session.app().notifyPause(false);

    session.engine().loadScene(1);
    session.tickHeadless(); // loads scene 1
    session.tickHeadless(); // scene 1 starts: writes 101
    session.prefs().setInt("Level", 1); // a write of this tick
    session.engine().loadScene(0);
    session.tickHeadless(); // the load after this tick waits for both
    EXPECT_EQ(session.engine().sceneIndex(), 0);
    EXPECT_EQ(other.intAt("Money"), 101);
    EXPECT_EQ(other.intAt("Level"), 1);
}

} // namespace
} // namespace md
