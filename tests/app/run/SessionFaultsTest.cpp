// The saves' faults as a session meets them during play: the player is told on screen (the progress
// notice) whenever progress is not being kept and when it is kept again; a scene change never waits out
// a saves file another program holds; analytics events reach the disk while a send hangs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/backend/CurlSender.h"
#include "app/run/Session.h"
#include "platform/prefs/Saves.h"
#include "platform/prefs/FileSizeLimit.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/prefs/StoreFile.h"
#include "platform/analytics/Uploader.h"
#include "support/TestCollector.h"
#include "support/TestEngine.h"

namespace md {
namespace {

using Clock = std::chrono::steady_clock;

// One empty scene at index 0 and 1: the faults are the saves', not a level's.
SceneTable plainScenes() {
    SceneTable t;
    t.add(0, "Plain", [](Engine& e) { e.spawn("nothing"); });
    t.add(1, "Other", [](Engine& e) { e.spawn("nothing"); });
    return t;
}

std::unique_ptr<Session> sessionIn(const std::string& dataDir) {
    SessionOptions o;
    o.dataDir = dataDir;
    o.quietLog = true;
    auto s = std::make_unique<Session>(o, plainScenes());
    s->start();
    return s;
}

// Another program's write transaction on the saves file, held until released.
class HeldWriteLock {
public:
    explicit HeldWriteLock(const std::string& dbPath) {
        sqlite3_open(dbPath.c_str(), &db);
        held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldWriteLock() {
        release();
        sqlite3_close(db);
    }
    void release() {
        if (held) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        held = false;
    }
    bool holding() const { return held; }
    /// The integer the file holds for `key` as this connection reads it now; -1 when none.
    int intAt(const std::string& key) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &query, nullptr);
        sqlite3_bind_text(query, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        const int value = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
        sqlite3_finalize(query);
        return value;
    }

private:
    sqlite3* db = nullptr;
    bool held = false;
};

struct SavesFault {
    std::string name;
    /// Sets the fault up in `folder` before the session opens its saves there (or once it plays, see
    /// `duringPlay`); what it returns holds the fault for as long as it lives.
    std::function<std::shared_ptr<void>(const test::ScratchFolder& folder)> make;
    bool duringPlay;      ///< made after the session started, while it keeps writing
    std::string says;     ///< part of the line on screen
    bool comesBack;       ///< the fault ends during the run: the line says so, then goes
};
void PrintTo(const SavesFault& c, std::ostream* os) { *os << c.name; }

class SavesFaults : public ::testing::TestWithParam<SavesFault> {};

// Plays on, writing every tick, and returns the notice line once it holds `part` (or the last one seen).
std::string playUntilTheLineSays(Session& s, const std::string& part, double wallSeconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(wallSeconds);
    int n = 0;
    while (Clock::now() < until) {
        s.prefs().setString("Clothesmat", std::string(512, static_cast<char>('a' + n++ % 26)));
        s.tick();
        if (s.app().progressNoticeLine().find(part) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return s.app().progressNoticeLine();
}

TEST_P(SavesFaults, ThePlayerIsToldProgressIsNotKeptAndWhenItIsAgain) {
    const SavesFault& c = GetParam();
    test::ScratchFolder folder;
    const std::string dataDir = folder / "data";
    { sessionIn(dataDir); } // a store with its layout, as after an earlier run
    std::shared_ptr<void> fault;
    if (!c.duringPlay) fault = c.make(folder);
    std::unique_ptr<Session> s = sessionIn(dataDir);
    if (c.duringPlay) fault = c.make(folder);
    EXPECT_NE(playUntilTheLineSays(*s, c.says, 4.0).find(c.says), std::string::npos)
        << "the line on screen: \"" << s->app().progressNoticeLine() << "\"";
    EXPECT_GT(s->prefs().getString("Clothesmat").size(), 0u) << "play goes on with what it wrote";
    if (!c.comesBack) return;
    fault.reset();
    EXPECT_NE(playUntilTheLineSays(*s, "saved again", 4.0).find("saved again"), std::string::npos)
        << "the line on screen: \"" << s->app().progressNoticeLine() << "\"";
    s->runUntil(s->realTime() + 5.0);
    EXPECT_EQ(s->app().progressNoticeLine(), "") << "the line goes once progress is kept again";
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SavesFaults,
    ::testing::Values(
        SavesFault{"ASecondGameOnTheFolder",
                   [](const test::ScratchFolder& f) -> std::shared_ptr<void> {
                       FolderLock::Outcome outcome;
                       std::string why;
                       return std::make_shared<FolderLock>(FolderLock::take(f / "data", outcome, why));
                   },
                   false, "open twice", false},
        SavesFault{"NoFolderToSaveIn",
                   [](const test::ScratchFolder& f) -> std::shared_ptr<void> {
                       std::filesystem::remove_all(f / "data");
                       test::writeBytes(f / "data", "not a folder");
                       return nullptr;
                   },
                   false, "not saved", false},
        SavesFault{"AFileThatCanGrowNoFurther",
                   [](const test::ScratchFolder&) -> std::shared_ptr<void> {
                       return std::make_shared<test::FileSizeLimit>(36000);
                   },
                   true, "disk is full", false},
        SavesFault{"ALockHeldForLong",
                   [](const test::ScratchFolder& f) -> std::shared_ptr<void> {
                       return std::make_shared<HeldWriteLock>(f / "data/prefs.db");
                   },
                   true, "waiting", true}),
    [](const ::testing::TestParamInfo<SavesFault>& info) { return info.param.name; });

TEST(SessionSaves, ASceneChangeNeverWaitsOutAFileAnotherProgramHolds) {
    test::ScratchFolder folder;
    std::unique_ptr<Session> s = sessionIn(folder / "data");
    s->prefs().flush(); // the writer has laid out the fresh store before the other program comes
    HeldWriteLock other(folder / "data/prefs.db");
    ASSERT_TRUE(other.holding());
    s->prefs().setInt("Level", 4);
    s->tick();
    s->engine().loadScene(1);
    // The old scene is held for a while, frames going on, then the change goes ahead without the saves.
    for (int i = 0; i < 1000 && s->engine().sceneIndex() != 1; ++i) {
        const auto before = Clock::now();
        s->tick();
        EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500)) << "the frames stopped for the saves";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(s->engine().sceneIndex(), 1);
    other.release();
    s->prefs().flush();
    s.reset();
    Log log;
    log.setSilenced(true);
    EXPECT_EQ(openPrefStore(folder / "data", log)->getInt("Level"), 4) << "the saves caught up once the file was free";
}

// A scene change over a saves file another program holds until the test lets go. The old scene (its
// "old" object) wrote "Money"; the new scene's start notes what the file holds for it by then.
struct HeldChange {
    test::ScratchFolder folder;
    std::unique_ptr<Session> s;
    int moneyInFileAtNewStart = -2; ///< -2: the new scene has not started
    std::unique_ptr<HeldWriteLock> other;

    explicit HeldChange(std::chrono::milliseconds settleWait) {
        SessionOptions o;
        o.dataDir = folder / "data";
        o.quietLog = true;
        o.settleWait = settleWait;
        SceneTable t;
        t.add(0, "Old", [](Engine& e) { e.spawn("old"); });
        t.add(1, "New", [this](Engine& e) {
            e.spawn("new").add<test::Probe>().onStart = [this](test::Probe&) {
                moneyInFileAtNewStart = other->intAt("Money");
            };
        });
        s = std::make_unique<Session>(o, t);
        s->start();
        s->tick();
        s->prefs().flush(); // the writer has laid out the fresh store before the other program comes
        other = std::make_unique<HeldWriteLock>(folder / "data/prefs.db");
        s->prefs().setInt("Money", 250);
        s->engine().loadScene(1);
    }
    /// The `tick` of the --events line of the scene that loaded last.
    std::string lastSceneTick() const {
        std::string tick;
        for (const std::string& line : s->eventLines())
            if (line.find("\"type\":\"scene\"") != std::string::npos) tick = line.substr(8, line.find(',') - 8);
        return tick;
    }
};

TEST(SessionSaves, AWindowedSceneChangeHoldsTheOldSceneUntilWhatItStoredIsCommitted) {
    HeldChange c(std::chrono::minutes(1)); // no running out here: only the commit lets the change go
    ASSERT_TRUE(c.other->holding());
    Engine& e = c.s->engine();
    const std::uint64_t asking = e.tickCount() + 1;
    for (int i = 0; i < 20; ++i) {
        const auto before = Clock::now();
        c.s->tick();
        EXPECT_LT(Clock::now() - before, std::chrono::seconds(2)) << "tick " << i << " waited for the saves";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(e.sceneIndex(), 0) << "held while the file is held";
    EXPECT_NE(e.find("old"), nullptr);
    EXPECT_EQ(e.playTickCount(), asking) << "only the tick that asked played";
    c.other->release();
    for (int i = 0; i < 5000 && e.sceneIndex() != 1; ++i) {
        c.s->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(e.sceneIndex(), 1);
    c.s->tick();
    EXPECT_EQ(c.moneyInFileAtNewStart, 250) << "what the old scene stored is in the file before the new one starts";
    EXPECT_EQ(c.s->prefs().keeping(), Keeping::Kept);
}

TEST(SessionSaves, AHeadlessSceneChangeWaitsBetweenTicksAndSpendsNoTickOnIt) {
    // The file held past the wait: the change goes ahead without the saves, still in no extra tick.
    HeldChange c(std::chrono::milliseconds(100));
    const std::uint64_t asking = c.s->engine().tickCount() + 1;
    c.s->tickHeadless();
    EXPECT_EQ(c.s->engine().sceneIndex(), 1);
    EXPECT_EQ(c.lastSceneTick(), std::to_string(asking));
    EXPECT_EQ(c.s->engine().playTickCount(), asking) << "no tick was held";
    c.s->tickHeadless();
    EXPECT_EQ(c.moneyInFileAtNewStart, -1) << "the file was still held";
    c.other->release();
}

TEST(SessionOutputs, AFailedWriteToTheRecordingIsToldOnce) {
    SessionOptions o;
    o.recordFile = "/dev/full";
    o.quietLog = true;
    Session s(o, plainScenes());
    s.start();
    for (int i = 0; i < 3; ++i) {
        s.pointerDown(Vec2{10.0f, 10.0f});
        s.pointerUp(Vec2{10.0f, 10.0f});
        s.tick();
    }
    ASSERT_EQ(s.outputFailures().size(), 1u);
    EXPECT_NE(s.outputFailures()[0].find("cannot write --record /dev/full (No space left on device)"), std::string::npos)
        << s.outputFailures()[0];
}

TEST(SessionSaves, EventsReachTheDiskWhileASendHangs) {
    test::ScratchFolder folder;
    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(folder / "data", log);
    ASSERT_NE(saves.queue, nullptr);
    test::TestCollector collector; // takes the request and answers only after a minute
    collector.answerNext({test::TestCollector::Answer::Slow});
    collector.setSlowMilliseconds(60000);
    CurlSender sender({500, 60000});
    UploadSettings settings;
    settings.url = collector.url();
    AnalyticsWorker worker(*saves.queue, log, &sender, settings);
    saves.analytics->progression(Progression::Start, "ThrowIn");
    ASSERT_TRUE(collector.waitFor([](const test::TestCollector& t) { return t.requestCount() == 1; }));
    saves.analytics->progression(Progression::Complete, "ThrowIn");
    saves.analytics->progression(Progression::Start, "CrowdWave");
    // What another process (or the game after a crash) finds in the file.
    const auto until = Clock::now() + std::chrono::seconds(2);
    std::vector<SqliteAnalytics::QueuedEvent> onDisk;
    std::string install, whyNot;
    while (Clock::now() < until) {
        onDisk.clear();
        SqliteAnalytics::readQueue(saves.dbPath, onDisk, install, whyNot);
        if (onDisk.size() == 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(onDisk.size(), 3u) << "events handed over during the send were not committed";
}

} // namespace
} // namespace md
