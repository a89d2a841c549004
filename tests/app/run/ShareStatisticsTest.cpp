// The "share play statistics" switch against a real collector on 127.0.0.1: off, nothing is sent and
// nothing stays queued, whether it was stored before the start or flipped in play; on again, the events
// from then on are queued and sent. The --events lines are the player's own and keep every event.
#include "app/run/Session.h"
#include "career/PlayerSettings.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "scenes/Scenes.h"
#include "support/TestCollector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace md {
namespace {

using test::TestCollector;

SessionOptions collectorOptions(const std::string& dataDir, const std::string& url) {
    SessionOptions o;
    o.dataDir = dataDir;
    o.analyticsUrl = url;
    o.level = 1;
    o.quietLog = true;
    return o;
}

int progressionLines(const Session& s) {
    int n = 0;
    for (const std::string& line : s.eventLines()) n += line.find("\"type\":\"progression\"") != std::string::npos;
    return n;
}

/// The level again: one more start event.
void restartLevel(Session& s) {
    s.engine().loadScene(1);
    s.tickHeadless();
    s.tickHeadless();
}

/// Waits a while for what a sender thread might still do.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

TEST(ShareStatistics, StoredOffNothingIsSentOrQueuedAndTheEventsFileKeepsEverything) {
    test::ScratchFolder folder;
    TestCollector collector;
    ASSERT_TRUE(collector.listening());
    SessionOptions o = collectorOptions(folder / "data", collector.url());
    o.sets = {{"StatsOff", "1"}};
    Session s(o, gameScenes());
    s.start();
    s.runUntil(1.0);
    restartLevel(s);
    settle();
    s.stopUploads();
    EXPECT_EQ(collector.requestCount(), 0);
    ASSERT_NE(s.analyticsQueue(), nullptr);
    EXPECT_EQ(s.analyticsQueue()->queuedCount(), 0);
    EXPECT_EQ(progressionLines(s), 2) << "both starts are in the player's own lines";
}

TEST(ShareStatistics, SwitchedOffInPlayTheQueueEmptiesAndStaysEmptyUntilItIsOnAgain) {
    test::ScratchFolder folder;
    TestCollector collector;
    ASSERT_TRUE(collector.listening());
    // Refused at first, so the first events wait in the queue.
    collector.answerNext(std::vector<TestCollector::Answer>(1000, TestCollector::Answer::Error500));
    Session s(collectorOptions(folder / "data", collector.url()), gameScenes());
    s.start();
    s.tick();
    restartLevel(s);
    SqliteAnalytics& queue = *s.analyticsQueue();
    ASSERT_TRUE(collector.waitFor([&](const TestCollector& t) { return t.requestCount() >= 1 && queue.queuedCount() == 2; }));

    setPlayerSwitch(s.prefs(), s.app(), PlayerSwitch::Statistics, false);
    EXPECT_EQ(queue.queuedCount(), 0) << "emptied at once";
    EXPECT_EQ(s.prefs().getInt("StatsOff"), 1);
    collector.answerNext({});
    const int requestsWhenOff = collector.requestCount();
    restartLevel(s);
    restartLevel(s);
    settle();
    EXPECT_EQ(queue.queuedCount(), 0) << "new events stay out";
    EXPECT_EQ(collector.requestCount(), requestsWhenOff) << "the uploads stopped";
    EXPECT_TRUE(collector.lines().empty());

    setPlayerSwitch(s.prefs(), s.app(), PlayerSwitch::Statistics, true);
    restartLevel(s);
    ASSERT_TRUE(collector.waitFor([](const TestCollector& t) { return t.lines().size() == 1; }));
    EXPECT_NE(collector.lines()[0].find("\"status\":\"start\""), std::string::npos);
    ASSERT_TRUE(collector.waitFor([&](const TestCollector&) { return queue.queuedCount() == 0; }));
    EXPECT_EQ(progressionLines(s), 5) << "every start is in the player's own lines, shared or not";
}

} // namespace
} // namespace md
