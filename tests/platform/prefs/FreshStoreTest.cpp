// A first start in an empty data folder: the game's thread takes the folder and starts playing at once;
// the writer's thread lays the saves file out behind it, and the analytics queue opens after that.
#include "platform/prefs/Saves.h"
#include "platform/prefs/PrefWriter.h"
#include "platform/prefs/FileSizeLimit.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/analytics/Uploader.h"
#include "platform/services/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace md {
namespace {

namespace fs = std::filesystem;

// Holds the writer's first job until the test lets it go.
class Gate {
public:
    std::function<void()> hold() {
        return [this] {
            std::unique_lock<std::mutex> lock(mutex);
            reachedOn = std::this_thread::get_id();
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        };
    }
    /// Waits until the writer stands at the gate; the thread it runs on.
    std::thread::id reached() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return reachedOn != std::thread::id(); });
        return reachedOn;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    ~Gate() { release(); }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id reachedOn;
    bool released = false;
};

// How many tables the file holds, read as another program would (-1 when it cannot be read).
int tablesIn(const std::string& dbPath) {
    sqlite3* db = nullptr;
    int tables = -1;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &query, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            tables = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return tables;
}

bool anythingMovedAside(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

TEST(FreshStore, TheGamePlaysWhileTheWriterLaysTheFileOutAndEverythingLandsInIt) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    Gate gate;
    PrefWriterTuning tuning;
    tuning.beforeFirstJob = gate.hold();
    {
        Saves saves = openSaves(folder.path(), log, tuning);
        ASSERT_TRUE(saves.persistent);
        ASSERT_NE(saves.queue, nullptr);
        EXPECT_NE(gate.reached(), std::this_thread::get_id()) << "the layout is the writer thread's job";
        EXPECT_EQ(tablesIn(saves.dbPath), 0) << "openSaves returned before the layout was made";

        // The store serves the game meanwhile: reads, writes queued behind the layout, analytics events.
        AnalyticsWorker worker(*saves.queue, log);
        EXPECT_EQ(saves.prefs->getInt("Money"), 0);
        saves.prefs->setInt("Money", 750);
        saves.prefs->setString("Clothesmat", "01");
        saves.prefs->submit();
        saves.analytics->progression(Progression::Start, "FreeKick");
        saves.analytics->progression(Progression::Complete, "FreeKick");
        EXPECT_EQ(saves.prefs->getInt("Money"), 750);
        EXPECT_EQ(saves.prefs->keeping(), Keeping::Kept);
        EXPECT_EQ(tablesIn(saves.dbPath), 0) << "nothing reached the file while the writer was held";

        gate.release();
        saves.prefs->flush();
        EXPECT_EQ(saves.prefs->keeping(), Keeping::Kept);
        worker.stop(0.0);
        const auto pending = saves.queue->pending();
        ASSERT_EQ(pending.size(), 2u) << "events sent before the queue's connection opened are queued";
        EXPECT_EQ(pending[0].status, Progression::Start);
        EXPECT_EQ(pending[1].status, Progression::Complete);
        EXPECT_EQ(pending[1].seq, 2);
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    Saves again = openSaves(folder.path(), log);
    EXPECT_FALSE(again.startedAfresh);
    EXPECT_EQ(again.prefs->getInt("Money"), 750);
    EXPECT_EQ(again.prefs->getString("Clothesmat"), "01");
    ASSERT_NE(again.queue, nullptr);
    EXPECT_EQ(again.queue->pending().size(), 2u);
    const std::string install = again.queue->installId();
    EXPECT_EQ(install.size(), 32u);
    EXPECT_EQ(install.find_first_not_of("0123456789abcdef"), std::string::npos) << install;
}

// Another program's write transaction on the file, from the moment the writer would lay it out.
class HeldFile {
public:
    explicit HeldFile(const std::string& dbPath) {
        sqlite3_open(dbPath.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~HeldFile() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

private:
    sqlite3* db = nullptr;
};

struct FailedLayout {
    const char* name;
    Keeping told;
};

class FreshStoreFailing : public ::testing::TestWithParam<FailedLayout> {};

TEST_P(FreshStoreFailing, TheWriterGivesUpCalmlyAndPlayGoesOnInMemory) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    const std::string dbPath = folder / "prefs.db";
    std::optional<test::FileSizeLimit> full;
    std::optional<HeldFile> held;
    const bool diskFull = GetParam().told == Keeping::DiskFull;
    PrefWriterTuning tuning;
    tuning.busyGiveUp = std::chrono::milliseconds(200);
    // What goes wrong starts after the folder's lock and the check, on the writer's thread, as it lays out.
    tuning.beforeFirstJob = [&] {
        if (diskFull)
            full.emplace(0);
        else
            held.emplace(dbPath);
    };
    {
        Saves saves = openSaves(folder.path(), log, tuning);
        ASSERT_TRUE(saves.persistent);
        saves.prefs->setInt("Money", 750);
        saves.prefs->flush();
        full.reset();
        held.reset();
        EXPECT_EQ(saves.prefs->keeping(), GetParam().told);
        EXPECT_EQ(saves.prefs->getInt("Money"), 750) << "play goes on in memory";
        saves.prefs->setInt("Money", 500);
        saves.prefs->flush();
        EXPECT_EQ(saves.prefs->getInt("Money"), 500);
        saves.analytics->progression(Progression::Start, "FreeKick"); // no connection to queue it in: no harm
    }
    int told = 0;
    for (const std::string& line : log.lines()) told += line.find("saves are off: could not write") != std::string::npos;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(anythingMovedAside(folder.path()));

    // The next start finds the file as empty as before: a fresh store, not a damaged one.
    Log next;
    next.setSilenced(true);
    Saves again = openSaves(folder.path(), next);
    EXPECT_TRUE(again.persistent);
    EXPECT_FALSE(again.startedAfresh);
    again.prefs->setInt("Money", 250);
    again.prefs->flush();
    EXPECT_EQ(again.prefs->keeping(), Keeping::Kept);
    EXPECT_TRUE(next.lines().empty()) << next.lines().front();
}

INSTANTIATE_TEST_SUITE_P(Faults, FreshStoreFailing,
                         ::testing::Values(FailedLayout{"disk_full", Keeping::DiskFull},
                                           FailedLayout{"held_by_another_program", Keeping::Busy}),
                         [](const ::testing::TestParamInfo<FailedLayout>& info) { return info.param.name; });

} // namespace
} // namespace md
