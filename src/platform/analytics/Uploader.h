#pragma once
// Delivery of the analytics queue (platform/analytics/SqliteAnalytics.h) to a collector over HTTP(S).
//
// Uploader is the logic with no thread of its own: it hands out the oldest queued events as one batch
// (newline-delimited JSON, one object per event, see encodeBatch), and when the collector's answer is a
// success (2xx, the whole answer read) it acknowledges them, which deletes them from the queue. Any
// other outcome (refused, timed out, 500, cut off) keeps them and backs off: 1 s, 2 s, 4 s ... up to
// a cap (5 min), each wait drawn between half and all of that. A batch that reached the collector but
// whose answer was lost is sent again; the collector drops the copy by (install, run, seq).
//
// AnalyticsWorker is the desktop's two background threads around it: the queue's writer (it commits what
// the game hands over, within milliseconds, whatever the network does) and, when a collector is set, the
// sender. Nothing of it runs on the tick: the game's thread only hands an event over and wakes the writer. The web build drives Uploader from the browser's timers
// and fetch instead (app/WebSender).
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/core/Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace md {

class Log;

/// What came back from one POST.
struct HttpAnswer {
    int status = 0;        ///< the HTTP status, 0 when no answer came
    bool complete = false; ///< the whole answer was read (false when the connection broke or timed out)
    std::string error;     ///< why it failed, for the log: a generic reason, never the URL
    bool ok() const { return complete && status >= 200 && status < 300; }
};

/// Sends one POST and waits for the answer (desktop: app/CurlSender).
class HttpSender {
public:
    virtual ~HttpSender() = default;
    virtual HttpAnswer post(const std::string& url, const std::string& contentType, const std::string& body) = 0;
    /// From another thread: the post under way (and any later one) gives up at once.
    virtual void cancel() {}
};

/// The content type of a batch.
inline constexpr const char* kBatchContentType = "application/x-ndjson";

struct UploadSettings {
    std::string url;                    ///< the collector; checked with checkCollectorUrl()
    int batchSize = 100;                ///< events per POST
    double firstBackoffSeconds = 1.0;   ///< the wait after a first failure
    double maxBackoffSeconds = 300.0;   ///< the cap on any wait
};

/// True when `url` may be a collector: http:// or https://, a host, no spaces or control characters.
/// Otherwise false with the reason in `whyNot` (which never repeats the URL).
bool checkCollectorUrl(const std::string& url, std::string& whyNot);
/// "https://host:port" of a checked URL: what log lines name, never its path, query or user.
std::string collectorOrigin(const std::string& url);
/// The wire form of `events`: one JSON object per line, each ending in '\n'.
std::string encodeBatch(const std::vector<SqliteAnalytics::QueuedEvent>& events, const std::string& installId);
/// Seconds since 1970 as "2026-12-24T16:42:59.123Z".
std::string isoUtcTime(double unixSeconds);

class Uploader {
public:
    struct Batch {
        std::int64_t lastId = 0; ///< acknowledged on success
        int count = 0;
        std::string body;
    };

    /// `queue` and `log` must outlive the uploader.
    Uploader(SqliteAnalytics& queue, UploadSettings settings, Log& log);

    /// The next batch to send at `now` (seconds on a steady clock), or nothing while the queue is empty or a
    /// back-off runs.
    std::optional<Batch> next(ClockTime now);
    /// The oldest batch whatever the back-off, for a send whose answer never comes back (a page's beacon).
    std::optional<Batch> oldestBatch();
    /// The answer to `batch`: acknowledges it on success, else starts the next back-off from `now`.
    void answered(const Batch& batch, const HttpAnswer& answer, ClockTime now);
    /// When the current back-off ends (a time of next()'s clock); now or earlier when none runs.
    double retryAt() const { return retryTime; }
    bool backingOff(ClockTime now) const { return failures > 0 && now < retryTime; }
    const UploadSettings& settings() const { return config; }
    std::int64_t deliveredCount() const { return delivered; } ///< events acknowledged in this run

private:
    SqliteAnalytics& queue;
    UploadSettings config;
    Log& log;
    std::string origin;
    int failures = 0;
    double retryTime = 0.0;
    std::int64_t delivered = 0;
    std::minstd_rand jitter;
};

#ifndef __EMSCRIPTEN__
class AnalyticsWorker {
public:
    /// At exit the sender gets this long to deliver what is queued (a headless run may last milliseconds).
    static constexpr double kExitSendSeconds = 2.0;

    /// Starts the queue's writer thread, which opens the queue's connection first: from now on `queue` hands
    /// events over to it. With a `sender` and `settings.url` a second thread delivers them, so a send that
    /// hangs never holds up a commit.
    /// Everything given must outlive the worker.
    AnalyticsWorker(SqliteAnalytics& queue, Log& log, HttpSender* sender = nullptr, UploadSettings settings = {});
    /// Stops it (see stop()).
    ~AnalyticsWorker();
    AnalyticsWorker(const AnalyticsWorker&) = delete;
    AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;

    /// Commits every event handed over and ends the writer; then lets the sender deliver what is queued
    /// for up to `sendSeconds` (until the queue is empty, a send fails or a back-off runs), gives up the
    /// send under way at that deadline (its events stay queued) and ends the sender.
    void stop(double sendSeconds = kExitSendSeconds);
    /// Wakes the writer: new events. Never waits (the game's thread calls it on the tick): when the writer
    /// holds its lock this moment, it looks again within kMissedWakeSeconds.
    void wake();
    static constexpr double kMissedWakeSeconds = 0.25;
    /// Events delivered so far in this run.
    std::int64_t deliveredCount() const;

private:
    void writeLoop();
    void sendLoop();
    void wakeSender();

    SqliteAnalytics& queue;
    HttpSender* sender;
    std::optional<Uploader> uploader;

    // The writer's side.
    std::mutex writeMutex;
    std::condition_variable writeChanged;
    bool writeWoken = false;
    std::atomic<bool> wakeAsked{false};
    bool writerStopping = false;
    std::thread writer;

    // The sender's side.
    mutable std::mutex sendMutex;
    std::condition_variable sendChanged;
    bool sendWoken = false;
    bool draining = false;     ///< the exit's last sends: stop once nothing more can go
    bool drained = false;      ///< the sender has nothing more to send at the exit
    bool senderStopping = false;
    std::int64_t delivered = 0;
    std::thread senderThread;
    bool stopped = false;
};
#endif

} // namespace md
