/*
 * Checks a collector's URL, turns queued events into newline-delimited JSON batches, decides when
 * each batch may be sent, and runs the two desktop threads that commit and deliver events. An
 * event travels from the game's thread to the writer, which commits it and wakes the sender; the
 * sender asks for a batch, posts it and reports the answer, which either acknowledges the events
 * or starts a back-off. The writer and the sender have separate mutexes, and neither holds its own
 * during disk or network work. At exit the writer ends first, so the sender's last batches include
 * everything it committed.
 */
#include "platform/analytics/Uploader.h"

#include "platform/services/Json.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace md {
namespace {

constexpr std::size_t kMaxUrlLength = 2048;

// Lowers ASCII letters only, whatever the locale is. A text shorter than `length` comes back
// whole, so a comparison with a longer prefix simply fails.
std::string lowerPrefix(const std::string& text, std::size_t length) {
    std::string out = text.substr(0, length);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Length of "http://" or "https://" at the start of `url`, 0 for any other scheme.
std::size_t schemeLength(const std::string& url) {
    if (lowerPrefix(url, 7) == "http://") return 7;
    if (lowerPrefix(url, 8) == "https://") return 8;
    return 0;
}

// The host and port of `url` (after the scheme, before the path), without any "user:password@".
std::string hostAndPort(const std::string& url) {
    const std::size_t from = schemeLength(url);
    const std::size_t end = url.find_first_of("/?#", from);
    std::string authority = url.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    return authority;
}

} // namespace

// The tests run from the whole text down to the port, and the first that fails sets `whyNot`. On
// success `whyNot` is left as it was.
bool checkCollectorUrl(const std::string& url, std::string& whyNot) {
    if (url.size() > kMaxUrlLength) {
        whyNot = "the collector URL is longer than " + std::to_string(kMaxUrlLength) + " characters";
        return false;
    }
    // Read as unsigned, so bytes of 0x80 and above do not turn negative and count as control
    // characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            whyNot = "the collector URL holds a space or a control character";
            return false;
        }
    if (schemeLength(url) == 0) {
        whyNot = "the collector URL must start with http:// or https://";
        return false;
    }
    const std::string authority = hostAndPort(url);
    // host[:port], where an IPv6 host is written in brackets: [::1]:9000.
    std::string host = authority, port;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        // "[::1]:9000" has its closing bracket at 4, so the host is "[::1]", the rest ":9000" and
        // the port "9000". The colons inside the brackets are never taken for the port's.
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            whyNot = "the collector URL's host opens a [ it never closes";
            return false;
        }
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') {
            whyNot = "the collector URL has something other than a port after its host";
            return false;
        }
        hasPort = !rest.empty();
        if (hasPort) port = rest.substr(1);
    } else {
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            hasPort = true;
        }
        if (host.find_first_of("[]") != std::string::npos) {
            whyNot = "the collector URL's host holds a bracket outside an IPv6 address";
            return false;
        }
    }
    if (host.empty() || host == "[]") {
        whyNot = "the collector URL names no host";
        return false;
    }
    // A colon with nothing after it is refused too. The length and digit tests come before
    // std::stoi, which would throw on an empty or non-numeric text; five digits are at most 99999,
    // which fits an int.
    if (hasPort && (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(port) == 0 || std::stoi(port) > 65535)) {
        whyNot = "the collector URL's port is not a number from 1 to 65535";
        return false;
    }
    return true;
}

std::string collectorOrigin(const std::string& url) {
    const std::size_t scheme = schemeLength(url);
    return lowerPrefix(url, scheme) + hostAndPort(url);
}

std::string isoUtcTime(double unixSeconds) {
    // Rounding down keeps the fraction from going negative before 1970 as well: -0.25 gives the
    // second -1 and 750 milliseconds.
    const double whole = std::floor(unixSeconds);
    int millis = static_cast<int>(std::lround((unixSeconds - whole) * 1000.0));
    std::time_t t = static_cast<std::time_t>(whole);
    // A fraction of 0.9996 rounds to 1000 milliseconds, which would print four digits; it is
    // carried into the next second as .000.
    if (millis >= 1000) {
        millis -= 1000;
        ++t;
    }
    std::tm parts{};
    // The variant that fills the caller's struct, because gmtime's shared result could be
    // overwritten by another thread.
    gmtime_r(&t, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

// No events give an empty body. The install id is the same for the whole queue, so it is passed
// once and repeated in each object.
std::string encodeBatch(const std::vector<SqliteAnalytics::QueuedEvent>& events, const std::string& installId) {
    std::string body;
    for (const auto& e : events) {
        body += "{\"tick\":" + std::to_string(e.tick) + ",\"seconds\":" + fixedDecimals(e.seconds, 4) +
                ",\"type\":\"progression\",\"status\":" + jsonString(progressionStatusName(e.status)) +
                ",\"name\":" + jsonString(e.name) + ",\"install\":" + jsonString(installId) +
                ",\"run\":" + jsonString(e.run) + ",\"seq\":" + std::to_string(e.seq) +
                ",\"time\":" + jsonString(isoUtcTime(e.createdUnixSeconds)) + ",\"version\":" + jsonString(e.version) +
                "}\n";
    }
    return body;
}

// ---- Uploader ----

Uploader::Uploader(SqliteAnalytics& queue, UploadSettings settings, Log& log)
    : queue(queue), config(std::move(settings)), log(log), origin(collectorOrigin(config.url)),
      jitter(std::random_device{}()) {
    // A batch holds at least one event, a failure always causes a wait above zero, and the cap is
    // never below the first wait.
    config.batchSize = std::max(1, config.batchSize);
    config.firstBackoffSeconds = std::max(0.001, config.firstBackoffSeconds);
    config.maxBackoffSeconds = std::max(config.firstBackoffSeconds, config.maxBackoffSeconds);
}

std::optional<Uploader::Batch> Uploader::next(ClockTime now) {
    if (backingOff(now)) return std::nullopt;
    return oldestBatch();
}

std::optional<Uploader::Batch> Uploader::oldestBatch() {
    const auto events = queue.pending(config.batchSize);
    if (events.empty()) return std::nullopt;
    Batch batch;
    // The events come oldest first, so the last id covers the whole batch. Events queued while it
    // is being sent have higher ids and survive its acknowledge().
    batch.lastId = events.back().id;
    batch.count = static_cast<int>(events.size());
    batch.body = encodeBatch(events, queue.installId());
    return batch;
}

void Uploader::answered(const Batch& batch, const HttpAnswer& answer, ClockTime now) {
    if (answer.ok()) {
        queue.acknowledge(batch.lastId);
        delivered += batch.count;
        // Told before the count is reset, and only when a success ends a run of failures.
        if (failures > 0)
            log.info("analytics: " + origin + " takes events again, after " + std::to_string(failures) +
                     " failed tries");
        failures = 0;
        retryTime = now;
        return;
    }
    ++failures;
    // 1, 2, 4 ... times the first wait, capped; a random part of it so that many devices do not retry at once.
    const double doubled = config.firstBackoffSeconds * std::pow(2.0, std::min(failures - 1, 40));
    // With a first wait of 1 s and a cap of 300 s, the ninth failure in a row gives 256 s and the
    // tenth 512 s, cut to 300 s; the draw then lands between 150 and 300 s. Limiting the exponent
    // to 40 keeps the power from growing without end.
    const double ceiling = std::min(config.maxBackoffSeconds, doubled);
    std::uniform_real_distribution<double> share(0.5, 1.0);
    retryTime = now + ceiling * share(jitter);
    // One line for each run of failures, however long the collector stays away.
    if (failures == 1)
        log.info("analytics: could not deliver to " + origin + " (" + answer.error +
                 "); the events stay queued and go later");
}

// ---- AnalyticsWorker ----
#ifndef __EMSCRIPTEN__
namespace {
double steadyNow() {
    // The same clock and epoch that sendLoop() waits on, so retryAt() converts straight back to a
    // time point. Changes to the wall clock do not move a back-off.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

AnalyticsWorker::AnalyticsWorker(SqliteAnalytics& queue, Log& log, HttpSender* sender, UploadSettings settings)
    : queue(queue), sender(sender) {
    // Filled before either thread starts, because both loops look at it without a lock.
    if (sender != nullptr && !settings.url.empty()) uploader.emplace(queue, std::move(settings), log);
    queue.setBackgroundWriter(true, [this] { wake(); });
    writer = std::thread([this] { writeLoop(); });
    if (uploader) senderThread = std::thread([this] { sendLoop(); });
}

AnalyticsWorker::~AnalyticsWorker() { stop(); }

void AnalyticsWorker::stop(double sendSeconds) {
    // A second call does nothing, so the destructor may follow an explicit stop().
    if (stopped) return;
    stopped = true;
    // 1. Every event handed over is committed before anything else.
    {
        // Set under the lock, so the writer cannot test its condition, miss the change and then go
        // to sleep.
        std::lock_guard<std::mutex> hold(writeMutex);
        writerStopping = true;
    }
    writeChanged.notify_all();
    writer.join();
    // Events sent from now on are written where they are sent; any that raced in go now.
    queue.setBackgroundWriter(false);
    queue.commitHandedIn();
    if (!senderThread.joinable()) return;
    // 2. The sender's last sends, within the deadline.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, sendSeconds)));
    std::unique_lock<std::mutex> lock(sendMutex);
    draining = true;
    sendWoken = true;
    sendChanged.notify_all();
    // The wait releases `sendMutex`, which the sender needs to report that it is done.
    if (!sendChanged.wait_until(lock, deadline, [this] { return drained; })) {
        lock.unlock();
        sender->cancel(); // the send under way gives up; its events stay queued
        lock.lock();
    }
    // Separate from `draining`, which asks for the last sends: this one ends the loop, and a
    // drained sender is already waiting for it.
    senderStopping = true;
    lock.unlock();
    sendChanged.notify_all();
    senderThread.join();
}

void AnalyticsWorker::wake() {
    // Set before the lock is tried, so the wake leaves a trace even when the lock is taken.
    wakeAsked = true;
    std::unique_lock<std::mutex> hold(writeMutex, std::try_to_lock);
    if (!hold.owns_lock()) return; // the writer is between looks: it sees wakeAsked on its next one
    writeWoken = true;
    hold.unlock();
    writeChanged.notify_one();
}

void AnalyticsWorker::wakeSender() {
    {
        std::lock_guard<std::mutex> hold(sendMutex);
        sendWoken = true;
    }
    sendChanged.notify_one();
}

std::int64_t AnalyticsWorker::deliveredCount() const {
    // Reads the copy that sendLoop() makes under this lock; the uploader's own count belongs to
    // the sender's thread.
    std::lock_guard<std::mutex> hold(sendMutex);
    return delivered;
}

void AnalyticsWorker::writeLoop() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kBusyRetry = std::chrono::milliseconds(50);
    // Here, not on the game's thread: on a fresh store this waits for the prefs writer's layout.
    queue.openConnection();
    std::unique_lock<std::mutex> lock(writeMutex);
    bool committed = true;
    for (;;) {
        // Read before the commit, so one whole commit still runs after stop() has asked for the
        // end.
        const bool last = writerStopping;
        // Cleared before the commit, not after: an event handed over while it runs sets them again
        // and causes another pass. One whose wake is cleared here was handed over earlier, so this
        // commit takes it.
        writeWoken = false;
        wakeAsked = false;
        lock.unlock();
        // What the game handed over goes to disk at once: the queue is durable before any send.
        int written = 0;
        committed = queue.commitHandedIn(&written);
        if (written > 0 && uploader) wakeSender();
        lock.lock();
        if (last) return;
        if (writerStopping || writeWoken || wakeAsked) continue;
        // A wake that found the lock taken is seen at the latest after kMissedWakeSeconds; a busy file
        // is tried again sooner.
        auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(kMissedWakeSeconds));
        if (!committed) until = std::min(until, Clock::now() + kBusyRetry);
        writeChanged.wait_until(lock, until, [this] { return writeWoken || writerStopping || wakeAsked.load(); });
    }
}

void AnalyticsWorker::sendLoop() {
    using Clock = std::chrono::steady_clock;
    // Whether the queue may hold something to send: it is only read again when something changed.
    bool mayHoldEvents = true;
    std::unique_lock<std::mutex> lock(sendMutex);
    while (!senderStopping) {
        if (sendWoken) mayHoldEvents = true;
        sendWoken = false;
        // Taken before the send. If the exit is asked for during a post, that pass does not count
        // as a last one, and `sendWoken` brings another.
        const bool lastSends = draining;
        // The post runs unlocked, so the writer's wakeSender() does not wait for the network.
        lock.unlock();
        bool sent = false, failed = false;
        if (mayHoldEvents && !uploader->backingOff(steadyNow())) {
            if (std::optional<Uploader::Batch> batch = uploader->next(steadyNow())) {
                const HttpAnswer answer = sender->post(uploader->settings().url, kBatchContentType, batch->body);
                uploader->answered(*batch, answer, steadyNow());
                sent = true;
                failed = !answer.ok();
            } else {
                mayHoldEvents = false;
            }
        }
        lock.lock();
        delivered = uploader->deliveredCount();
        // At the exit a failure or a back-off ends the sends at once, since waiting it out would
        // use up the deadline.
        if (lastSends && (!mayHoldEvents || failed || uploader->backingOff(steadyNow()))) {
            drained = true;
            sendChanged.notify_all();
            sendChanged.wait(lock, [this] { return senderStopping; });
            break;
        }
        // After a success the next batch goes without a pause. With 250 events and batches of 100,
        // three posts send 100, 100 and 50, and a fourth look finds the queue empty.
        if (senderStopping || (sent && !failed) || sendWoken) continue;
        // Sleep until woken (new events, the exit) or the back-off ends.
        auto wokenOrStopping = [this] { return sendWoken || senderStopping || draining; };
        if (uploader->backingOff(steadyNow()))
            sendChanged.wait_until(lock,
                                   Clock::time_point(std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(uploader->retryAt()))),
                                   wokenOrStopping);
        else
            sendChanged.wait(lock, wokenOrStopping);
        // The exit's wake, or the end of a back-off: look at the queue again.
        mayHoldEvents = true;
    }
}

#endif

} // namespace md
