// Analytics delivery against a real collector on 127.0.0.1: the queue's events arrive in order and, once
// the collector drops copies by (install, run, seq), exactly once, whatever the collector does on the way;
// a game killed in the middle of a send loses nothing.
#include "app/backend/CurlSender.h"
#include "platform/prefs/Saves.h"
#include "platform/prefs/ScratchFolder.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/services/Json.h"
#include "platform/services/Log.h"
#include "platform/analytics/Uploader.h"
#include "support/RunGame.h"
#include "support/TestCollector.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace md {
namespace {

using test::ArrivedEvent;
using test::TestCollector;
using Answer = TestCollector::Answer;

const char* const kLevels[] = {"GoalkeeperBlock", "ThrowIn", "CrowdWave", "FreeKick", "Passing"};

// Quick failures and short waits, so a misbehaving collector costs the test little time.
UploadSettings quickSettings(const std::string& url) {
    UploadSettings settings;
    settings.url = url;
    settings.batchSize = 8;
    settings.firstBackoffSeconds = 0.02;
    settings.maxBackoffSeconds = 0.1;
    return settings;
}
CurlSender::Timeouts quickTimeouts() { return {500, 300}; }

// What the collector must end up with for `sent` events of one run.
std::vector<ArrivedEvent> expectedEvents(const SqliteAnalytics& queue, const std::vector<std::pair<Progression, std::string>>& sent) {
    std::vector<ArrivedEvent> events;
    long long seq = 1;
    for (const auto& [status, name] : sent)
        events.push_back({queue.installId(), queue.runId(), seq++, progressionStatusName(status), name});
    return events;
}

struct FaultCase {
    const char* name;
    std::vector<Answer> firstAnswers; ///< then Ok
    bool startsDown;                  ///< no collector at all at first
    bool storesCopies;                ///< the collector keeps a batch whose answer the game never read
};

class CollectorFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        log.setSilenced(true);
        saves = openSaves(folder.path(), log);
        ASSERT_NE(saves.queue, nullptr);
    }
    test::ScratchFolder folder;
    Log log;
    Saves saves;
};

TEST_P(CollectorFaults, EveryEventArrivesInOrderAndOnceAfterDeduplication) {
    const FaultCase& c = GetParam();
    SqliteAnalytics& queue = *saves.queue;
    std::vector<std::pair<Progression, std::string>> sent;
    auto play = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const Progression status = i % 3 == 0 ? Progression::Start : (i % 3 == 1 ? Progression::Fail : Progression::Complete);
            const std::string name = kLevels[sent.size() % 5];
            queue.progression(status, name);
            sent.emplace_back(status, name);
        }
    };
    // 1. Events queued while the game was offline.
    play(21);

    auto collector = std::make_unique<TestCollector>();
    ASSERT_TRUE(collector->listening());
    const int port = collector->port();
    const std::string url = collector->url();
    collector->answerNext(c.firstAnswers);
    collector->setSlowMilliseconds(1000);
    if (c.startsDown) collector->stop();

    CurlSender sender(quickTimeouts());
    AnalyticsWorker worker(queue, log, &sender, quickSettings(url));
    // 2. More events while the worker runs, handed over from this (the game's) thread.
    play(12);

    if (c.startsDown) {
        // 3. The collector comes up where it was only after the game has failed to reach it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!log.contains("could not deliver") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(log.contains("could not deliver"));
        collector = std::make_unique<TestCollector>(port);
        ASSERT_TRUE(collector->listening());
    }
    ASSERT_TRUE(collector->waitFor([&](const TestCollector& t) { return test::deduplicated(t.lines()).size() >= sent.size(); }))
        << collector->lines().size() << " lines arrived of " << sent.size();
    ASSERT_TRUE(collector->waitFor([&](const TestCollector&) { return queue.queuedCount() == 0; }));
    worker.stop();

    int unreadable = 0;
    EXPECT_EQ(test::deduplicated(collector->lines(), &unreadable), expectedEvents(queue, sent));
    EXPECT_EQ(unreadable, 0);
    if (c.storesCopies) {
        EXPECT_GT(collector->lines().size(), sent.size()) << "the lost answers' batches came twice";
    }
    EXPECT_EQ(collector->lastRequestLine(), "POST /ingest HTTP/1.1");
    EXPECT_EQ(collector->lastContentType(), "application/x-ndjson");
    EXPECT_EQ(worker.deliveredCount(), static_cast<std::int64_t>(sent.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Uploads, CollectorFaults,
    ::testing::Values(FaultCase{"Healthy", {}, false, false},
                      FaultCase{"DownAtFirst", {}, true, false},
                      FaultCase{"Answers500", {Answer::Error500, Answer::Error500, Answer::Error500}, false, false},
                      FaultCase{"AnswersTooSlowly", {Answer::Slow, Answer::Slow}, false, true},
                      FaultCase{"ClosesMidAnswer", {Answer::CloseMidAnswer, Answer::CloseMidAnswer}, false, true},
                      FaultCase{"ClosesUnanswered", {Answer::CloseUnanswered, Answer::CloseUnanswered}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves in a scratch folder with `count` level starts queued.
struct QueuedStarts {
    QueuedStarts(int count, const char* level) {
        log.setSilenced(true);
        saves = openSaves(folder.path(), log);
        if (saves.queue == nullptr) return;
        for (int i = 0; i < count; ++i) saves.queue->progression(Progression::Start, level);
    }
    test::ScratchFolder folder;
    Log log;
    Saves saves;
};

TEST(Uploads, StoppingGivesUpASendUnderWayAndKeepsItsEvents) {
    QueuedStarts queued(5, "FreeKick");
    ASSERT_NE(queued.saves.queue, nullptr);
    SqliteAnalytics& queue = *queued.saves.queue;

    TestCollector collector;
    collector.answerNext({Answer::Slow});
    collector.setSlowMilliseconds(60000);
    CurlSender sender({500, 60000}); // the game would wait a minute for this answer
    AnalyticsWorker worker(queue, queued.log, &sender, quickSettings(collector.url()));
    ASSERT_TRUE(collector.waitFor([](const TestCollector& t) { return t.requestCount() == 1; }));

    const auto before = std::chrono::steady_clock::now();
    worker.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "an exit waits for no collector";
    EXPECT_EQ(queue.queuedCount(), 5);
    EXPECT_EQ(worker.deliveredCount(), 0);
}

// libcurl is loaded by the first send, not with the sender; where it cannot be loaded, a send fails like
// any other (back-off, events kept) and a sender that can load it delivers them later.
TEST(Uploads, LibcurlLoadsAtTheFirstSendAndAMissingOneIsAFailedSend) {
    QueuedStarts queued(3, "Passing");
    ASSERT_NE(queued.saves.queue, nullptr);
    SqliteAnalytics& queue = *queued.saves.queue;
    TestCollector collector;
    ASSERT_TRUE(collector.listening());
    {
        CurlSender missing(quickTimeouts(), {"libcurl-not-installed.so.4"});
        Uploader uploader(queue, quickSettings(collector.url()), queued.log);
        const auto batch = uploader.next(0.0);
        ASSERT_TRUE(batch);
        const HttpAnswer answer = missing.post(collector.url(), kBatchContentType, batch->body);
        EXPECT_FALSE(answer.ok());
        EXPECT_NE(answer.error.find("no HTTP client"), std::string::npos) << answer.error;
        uploader.answered(*batch, answer, 0.0);
        EXPECT_TRUE(uploader.backingOff(0.001));
        EXPECT_EQ(queue.queuedCount(), 3);
    }
    EXPECT_EQ(collector.requestCount(), 0);

    auto curlLoaded = [] {
        void* handle = dlopen(CurlSender::defaultLibraries().front().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) dlclose(handle);
        return handle != nullptr;
    };
    const bool loadedBefore = curlLoaded(); // an earlier test in this process may have loaded it
    CurlSender sender(quickTimeouts());
    if (!loadedBefore) {
        EXPECT_FALSE(curlLoaded()) << "making a sender loads no libcurl";
    }
    AnalyticsWorker worker(queue, queued.log, &sender, quickSettings(collector.url()));
    ASSERT_TRUE(collector.waitFor([&](const TestCollector&) { return queue.queuedCount() == 0; }));
    worker.stop();
    EXPECT_EQ(test::deduplicated(collector.lines()).size(), 3u);
}

// ---- A real game killed while its send is under way ----

// Starts `args` (found on PATH) with its output thrown away; its process id, or -1.
pid_t spawnQuietly(const std::vector<std::string>& args) {
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    test::tieToTest(parent);
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

std::vector<std::pair<std::string, std::string>> progressionsIn(const std::string& eventsFile) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(eventsFile);
    std::map<std::string, std::string> m;
    for (std::string line; std::getline(in, line);)
        if (parseFlatJson(line, m) && m["type"] == "progression") out.emplace_back(m["status"], m["name"]);
    return out;
}

TEST(Uploads, AGameKilledDuringASendLosesNothing) {
    test::ScratchFolder folder;
    const std::string data = folder / "data", events = folder / "events.txt", taps = folder / "taps.txt";
    {
        // Taps that keep the game retrying the level: a new start and fail every few seconds of play.
        std::ofstream script(taps);
        for (int i = 1; i < 20000; ++i) script << i * 0.5 << " tap 0.5 0.5\n";
    }
    TestCollector collector;
    ASSERT_TRUE(collector.listening());
    // The first batch is stored but its answer never comes in time: the game is killed while it waits.
    collector.answerNext({Answer::Slow});
    collector.setSlowMilliseconds(30000);

    const pid_t game = spawnQuietly({md::test::gameBinary(), "--headless", "--data", data, "--level", "1", "--seconds", "100000",
                                     "--input", taps, "--events", events, "--analytics-url", collector.url()});
    ASSERT_GT(game, 0);
    const bool sending = collector.waitFor([](const TestCollector& t) { return t.requestCount() == 1; });
    // Let the game play on (and queue more) while the send hangs, then kill it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(game, SIGKILL);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(sending) << "the game never sent";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill";

    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(data, log);
    ASSERT_NE(saves.queue, nullptr);
    // Everything the killed run committed is still queued, the batch under way included: its events are a
    // prefix of what the run played, in order and with no gap.
    const auto queued = saves.queue->pending(100000);
    const auto played = progressionsIn(events);
    const auto firstBatch = test::deduplicated(collector.lines());
    ASSERT_FALSE(firstBatch.empty());
    ASSERT_GE(queued.size(), firstBatch.size());
    ASSERT_LE(queued.size(), played.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(queued[i].seq, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(progressionStatusName(queued[i].status), played[i].first);
        EXPECT_EQ(queued[i].name, played[i].second);
    }

    // The next start delivers them; the collector drops the first batch's copy.
    CurlSender sender(quickTimeouts());
    AnalyticsWorker worker(*saves.queue, log, &sender, quickSettings(collector.url()));
    ASSERT_TRUE(collector.waitFor([&](const TestCollector&) { return saves.queue->queuedCount() == 0; }));
    worker.stop();
    const auto arrived = test::deduplicated(collector.lines());
    ASSERT_EQ(arrived.size(), queued.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(arrived[i].seq, queued[i].seq);
        EXPECT_EQ(arrived[i].run, queued[i].run);
        EXPECT_EQ(arrived[i].install, saves.queue->installId());
    }
    EXPECT_GT(collector.lines().size(), arrived.size()) << "the batch under way at the kill came twice";
}


TEST(Uploads, TheGameSendsToTheStoredCollectorAndRefusesABadOne) {
    test::ScratchFolder folder;
    const std::string data = folder / "data", events = folder / "events.txt";
    TestCollector collector;
    ASSERT_TRUE(collector.listening());
    const std::string told = "analytics: sending events to http://127.0.0.1:" + std::to_string(collector.port());
    int status = 0;
    // The setting is stored by the first run and names the collector for the later ones too.
    std::string out = test::runGame("--headless --autoplay --data " + data + " --events " + events +
                                        " --set AnalyticsUrl=" + collector.url(),
                                    status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find(told), std::string::npos) << out;
    out = test::runGame("--headless --level 1 --seconds 1 --data " + data, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(out.find(told), std::string::npos) << out;

    // What the autoplay run played has been delivered or is still queued (an exit gives up a send under
    // way), in order and once.
    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(data, log);
    ASSERT_NE(saves.queue, nullptr);
    std::map<std::string, std::map<long long, std::pair<std::string, std::string>>> byRun;
    for (const ArrivedEvent& e : test::deduplicated(collector.lines())) byRun[e.run][e.seq] = {e.status, e.name};
    for (const auto& e : saves.queue->pending(100000)) byRun[e.run][e.seq] = {progressionStatusName(e.status), e.name};
    const auto played = progressionsIn(events);
    ASSERT_FALSE(played.empty());
    ASSERT_FALSE(collector.lines().empty());
    bool found = false;
    for (const auto& [run, bySeq] : byRun) {
        if (bySeq.size() != played.size()) continue;
        found = true;
        long long seq = 1;
        for (const auto& [number, event] : bySeq) {
            EXPECT_EQ(number, seq++);
            EXPECT_EQ(event, played[static_cast<std::size_t>(number - 1)]);
        }
    }
    EXPECT_TRUE(found) << "no run with all " << played.size() << " events of the autoplay run";

    for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1:8080"}) {
        const std::string refused = test::runGame(std::string("--headless --seconds 0 --analytics-url ") + bad, status);
        EXPECT_EQ(status, 2) << bad;
        EXPECT_NE(refused.find("--analytics-url"), std::string::npos) << refused;
    }
}

// ---- TLS: a collector the system does not trust gets nothing ----

TEST(Uploads, ACollectorWithAnUntrustedCertificateGetsNothing) {
    test::ScratchFolder folder;
    const std::string cert = folder / "cert.pem", key = folder / "key.pem";
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                             "-subj /CN=127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl (Debian's, with ca-certificates) makes the test's certificate";
    int port = 0;
    {
        TestCollector probe; // a free port, given back at once
        port = probe.port();
    }
    const pid_t server = spawnQuietly(
        {"openssl", "s_server", "-quiet", "-www", "-accept", std::to_string(port), "-cert", cert, "-key", key});
    ASSERT_GT(server, 0);
    // Wait for it to listen.
    bool up = false;
    for (int i = 0; i < 500 && !up; ++i) {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        up = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    Log log;
    log.setSilenced(true);
    Saves saves = openSaves(folder / "data", log);
    ASSERT_NE(saves.queue, nullptr);
    saves.queue->progression(Progression::Start, "FreeKick");
    CurlSender sender({5000, 10000}); // a handshake may take a while on a busy machine
    const HttpAnswer answer =
        sender.post("https://127.0.0.1:" + std::to_string(port) + "/ingest", kBatchContentType, "{}\n");
    {
        AnalyticsWorker worker(*saves.queue, log, &sender, quickSettings("https://127.0.0.1:" + std::to_string(port) + "/in"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!log.contains("could not deliver") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(up) << "openssl s_server did not start";
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("certificate"), std::string::npos) << answer.error;
    EXPECT_TRUE(log.contains("could not deliver to https://127.0.0.1:" + std::to_string(port)));
    EXPECT_EQ(saves.queue->queuedCount(), 1) << "the event waits for a collector it can trust";
}

} // namespace
} // namespace md
