// The uploader's logic without a network: the wire form of a batch, which collector URLs are taken, and
// how it backs off and acknowledges, on a clock the test turns.
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/analytics/Uploader.h"

#include <gtest/gtest.h>

#include <map>

namespace md {
namespace {

// Encodes the same event twice and compares the bytes, which fixes the order of the members, the
// number formats and the newline that ends each event, the last one included. The install id is
// passed separately because it belongs to the whole batch and not to a queued event.
TEST(UploadWire, OneEventIsOneFlatJsonLineWithTheEventsFieldsAndItsKey) {
    SqliteAnalytics::QueuedEvent e;
    e.status = Progression::Complete;
    e.name = "Free\"Kick";
    // The wire time is UTC with milliseconds, so the fraction .1234 arrives as .123.
    e.createdUnixSeconds = 1798130579.1234;
    e.tick = 766;
    // 766 / 60 is 12.7666..., which goes out rounded as 12.7667.
    e.seconds = 766.0 / 60.0;
    e.run = "r1";
    e.seq = 2;
    e.version = "0.1.0";
    const std::string body = encodeBatch({e, e}, "i1");
    const std::string line = "{\"tick\":766,\"seconds\":12.7667,\"type\":\"progression\",\"status\":\"complete\","
                             "\"name\":\"Free\\\"Kick\",\"install\":\"i1\",\"run\":\"r1\",\"seq\":2,"
                             "\"time\":\"2026-12-24T16:42:59.123Z\",\"version\":\"0.1.0\"}\n";
    EXPECT_EQ(body, line + line);
    std::map<std::string, std::string> members;
    ASSERT_TRUE(parseFlatJson(line, members));
    // The quote is escaped on the wire and must come back as it was after parsing.
    EXPECT_EQ(members["name"], "Free\"Kick");
    // Exactly ten members, so a field added to or lost from the wire form fails here too.
    EXPECT_EQ(members.size(), 10u);
}

struct UrlCase {
    const char* name;
    const char* url;
    bool taken;
    const char* origin; ///< what a log line may name
};

class CollectorUrl : public ::testing::TestWithParam<UrlCase> {};

// For a URL that is taken, the origin keeps the scheme in lower case, the host and the port, and
// drops user, path and query. For one that is refused, a reason must be given.
TEST_P(CollectorUrl, OnlyHttpAndHttpsWithAHostAreTakenAndLogsNameTheOriginOnly) {
    std::string whyNot;
    EXPECT_EQ(checkCollectorUrl(GetParam().url, whyNot), GetParam().taken) << whyNot;
    if (GetParam().taken) {
        EXPECT_EQ(collectorOrigin(GetParam().url), GetParam().origin);
    } else {
        EXPECT_FALSE(whyNot.empty());
        // The reason must not quote the URL, since it may carry a password or key that would then
        // end up in a log.
        EXPECT_EQ(whyNot.find(GetParam().url), std::string::npos);
    }
}

// Refused rows leave the origin empty because the test reads it only for URLs that are taken.
// BadPort uses 99999, beyond the highest port, 65535.
INSTANTIATE_TEST_SUITE_P(
    Urls, CollectorUrl,
    ::testing::Values(UrlCase{"Https", "https://collect.example.com/v1/events?key=s3cret", true, "https://collect.example.com"},
                      UrlCase{"HttpWithPort", "HTTP://127.0.0.1:8080/ingest", true, "http://127.0.0.1:8080"},
                      UrlCase{"UserIsNotLogged", "https://me:pw@example.com/in", true, "https://example.com"},
                      UrlCase{"Ipv6", "http://[::1]:9000/", true, "http://[::1]:9000"},
                      UrlCase{"FileScheme", "file:///etc/passwd", false, ""},
                      UrlCase{"Ftp", "ftp://example.com/up", false, ""},
                      UrlCase{"NoScheme", "example.com/ingest", false, ""},
                      UrlCase{"NoHost", "https:///ingest", false, ""},
                      UrlCase{"BadPort", "http://example.com:99999/", false, ""},
                      UrlCase{"UnclosedIpv6", "http://[::1/", false, ""},
                      UrlCase{"Ipv6ThenJunk", "http://[::1]x/", false, ""},
                      UrlCase{"BracketInAName", "http://exa]mple.com/", false, ""},
                      UrlCase{"Space", "https://example.com/a b", false, ""},
                      UrlCase{"NewLine", "https://example.com/\nHost: evil", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The uploader is handed the time with each call, so these tests move a plain number forward and
// never sleep. No sender is created either: the tests make up the answers, and the URL matters
// only for what the log says.
class UploaderClock : public ::testing::Test {
protected:
    void SetUp() override {
        log.setSilenced(true);
        saves = openSaves(folder.path(), log);
        ASSERT_NE(saves.queue, nullptr);
        settings.url = "https://collect.example.com/in";
        settings.batchSize = 4;
        settings.firstBackoffSeconds = 1.0;
        settings.maxBackoffSeconds = 30.0;
    }
    test::ScratchFolder folder;
    Log log;
    Saves saves;
    UploadSettings settings;
};

TEST_F(UploaderClock, FailuresBackOffDoublingUpToTheCapAndASuccessAcknowledgesTheBatch) {
    for (int i = 0; i < 6; ++i) saves.queue->progression(Progression::Start, "ThrowIn");
    Uploader uploader(*saves.queue, settings, log);
    double now = 1000.0;
    HttpAnswer refused;
    refused.error = "Couldn't connect to server";
    // Half the first back-off, so that the doubling below gives 1 second for the first failure.
    // The ceilings then run 1, 2, 4, 8, 16 and, as 32 is over the cap, 30 from the sixth failure
    // on.
    double previousCeiling = 0.5;
    for (int failure = 1; failure <= 10; ++failure) {
        SCOPED_TRACE("failure " + std::to_string(failure));
        auto batch = uploader.next(now);
        ASSERT_TRUE(batch.has_value());
        EXPECT_EQ(batch->count, 4);
        uploader.answered(*batch, refused, now);
        const double wait = uploader.retryAt() - now;
        const double ceiling = std::min(30.0, previousCeiling * 2.0);
        // The wait may fall anywhere in the upper half of the ceiling, so no exact value is
        // expected: after the third failure it is between 2 and 4 seconds.
        EXPECT_GE(wait, ceiling * 0.5);
        EXPECT_LE(wait, ceiling);
        EXPECT_FALSE(uploader.next(now + wait * 0.99).has_value()) << "nothing is sent while backing off";
        previousCeiling = ceiling;
        // Jumps to the very moment of the retry, at which next must hand out a batch again; the
        // loop's next round asserts it.
        now = uploader.retryAt();
    }
    EXPECT_EQ(saves.queue->queuedCount(), 6) << "failures keep every event";
    // The log names the origin only; the path /in of the configured URL is left out.
    EXPECT_TRUE(log.contains("could not deliver to https://collect.example.com (Couldn't connect to server)"));
    EXPECT_EQ(log.lines().size(), 1u) << "one line for a run of failures";

    HttpAnswer ok;
    ok.status = 204;
    ok.complete = true;
    auto batch = uploader.next(now);
    ASSERT_TRUE(batch.has_value());
    uploader.answered(*batch, ok, now);
    // With a batch size of 4, the six events go out as 4 and then 2, and a success removes just
    // the batch it answers.
    EXPECT_EQ(saves.queue->queuedCount(), 2);
    batch = uploader.next(now);
    ASSERT_TRUE(batch.has_value()) << "no wait after a success";
    EXPECT_EQ(batch->count, 2);
    uploader.answered(*batch, ok, now);
    EXPECT_EQ(saves.queue->queuedCount(), 0);
    EXPECT_EQ(uploader.deliveredCount(), 6);
    // An empty queue yields no batch at all, not one with a count of 0.
    EXPECT_FALSE(uploader.next(now).has_value());
}

TEST_F(UploaderClock, OnlyAWholeSuccessfulAnswerAcknowledges) {
    saves.queue->progression(Progression::Start, "ThrowIn");
    Uploader uploader(*saves.queue, settings, log);
    // A 200 whose body was cut off, the first status past the successes, a redirect and a client error
    // all keep the batch.
    const HttpAnswer notDelivered[] = {
        {200, false, "cut off"}, {300, true, "answered 300"}, {302, true, "answered 302"}, {400, true, "answered 400"}};
    double now = 0.0;
    for (const HttpAnswer& answer : notDelivered) {
        auto batch = uploader.next(now);
        ASSERT_TRUE(batch.has_value());
        uploader.answered(*batch, answer, now);
        EXPECT_EQ(saves.queue->queuedCount(), 1) << answer.error;
        // Each failure starts a back-off, so the clock has to move to its end or the next answer
        // in the list would have no batch to answer.
        now = uploader.retryAt();
    }
}

TEST_F(UploaderClock, ASuccessStartsTheBackOffAgainFromTheFirstWait) {
    for (int i = 0; i < 3; ++i) saves.queue->progression(Progression::Start, "ThrowIn");
    // One event per batch, so the success below takes one of the three and leaves events for the
    // failure after it.
    settings.batchSize = 1;
    Uploader uploader(*saves.queue, settings, log);
    const HttpAnswer refused{0, false, "refused"};
    const HttpAnswer ok{204, true, ""};
    double now = 0.0;
    // Five failures bring the ceiling to 16 seconds. Were it not reset by the success, the next
    // failure would wait at least 15, half of the 30 second cap, and so miss the limit of 1 second
    // checked at the end.
    for (int failure = 0; failure < 5; ++failure) {
        uploader.answered(*uploader.next(now), refused, now);
        now = uploader.retryAt();
    }
    uploader.answered(*uploader.next(now), ok, now);
    // Asked at the same moment as the success, which works because a success leaves no wait
    // behind.
    uploader.answered(*uploader.next(now), refused, now);
    EXPECT_LE(uploader.retryAt() - now, settings.firstBackoffSeconds)
        << "one failure after a success waits as a first failure does";
}

} // namespace
} // namespace md
