#pragma once
// Delivery of the analytics queue (platform/prefs/SqliteAnalytics.h) to a collector over HTTP(S).
//
// Uploader is the logic with no thread of its own: it hands out the oldest queued events as one batch
// (newline-delimited JSON, one object per event, see encodeBatch), and when the collector's answer is a
// success (2xx, the whole answer read) it acknowledges them, which deletes them from the queue. Any
// other outcome (refused, timed out, 500, cut off) keeps them and backs off: 1 s, 2 s, 4 s ... up to
// a cap (5 min), each wait drawn between half and all of that. A batch that reached the collector but
// whose answer was lost is sent again; the collector drops the copy by (install, run, seq).
//
// AnalyticsWorker is the desktop's background thread around it: the queue's writer (it commits what the
// game hands over) and, when a collector is set, the sender. Nothing of it runs on the tick: the game's
// thread only hands an event over and wakes it. The web build drives Uploader from the browser's timers
// and fetch instead (app/WebSender).
#include "platform/prefs/SqliteAnalytics.h"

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
    std::optional<Batch> next(double now);
    /// The oldest batch whatever the back-off, for a send whose answer never comes back (a page's beacon).
    std::optional<Batch> oldestBatch();
    /// The answer to `batch`: acknowledges it on success, else starts the next back-off from `now`.
    void answered(const Batch& batch, const HttpAnswer& answer, double now);
    /// When the current back-off ends (a time of next()'s clock); now or earlier when none runs.
    double retryAt() const { return retryTime; }
    bool backingOff(double now) const { return failures > 0 && now < retryTime; }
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
    /// Starts the thread: from now on `queue` hands events over to it. With a `sender` and `settings.url`
    /// it also delivers them. Everything given must outlive the worker.
    AnalyticsWorker(SqliteAnalytics& queue, Log& log, HttpSender* sender = nullptr, UploadSettings settings = {});
    /// Stops it (see stop()).
    ~AnalyticsWorker();
    AnalyticsWorker(const AnalyticsWorker&) = delete;
    AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;

    /// Gives up a send under way (its events stay queued), commits every event handed over, ends the thread.
    void stop();
    /// Wakes the thread: new events, or a reason to look again. Never waits for the thread (the game's
    /// thread calls it on the tick): when the thread holds its lock this moment, it looks again within
    /// kMissedWakeSeconds.
    void wake();
    static constexpr double kMissedWakeSeconds = 0.25;
    /// Events delivered so far in this run.
    std::int64_t deliveredCount() const;

private:
    void run();

    SqliteAnalytics& queue;
    HttpSender* sender;
    std::optional<Uploader> uploader;
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    std::atomic<bool> wakeAsked{false};
    bool stopping = false;
    std::int64_t delivered = 0;
    std::thread thread;
};
#endif

} // namespace md
