#pragma once
// The real analytics client: a durable queue of progression events in the saves file (table
// analytics_queue, its own connection), emptied by the uploader (platform/analytics/Uploader.h) in
// batches: pending() hands out the oldest, acknowledge() removes them once a collector took them.
// Events sent before initialize() are queued too.
//
// Every event is stamped where it happens with what a collector needs to drop duplicates after a retry:
// this install's random id (made once, kept in table analytics_install), this run's random id, a
// sequence number within the run, the time and the game's version; plus the tick and real seconds of
// the run, as the --events file writes them.
//
// Writing. Without a background writer each event is its own synchronous=FULL transaction, written
// inside progression() (tests, tools, the web build, where the file lives in memory). Once
// setBackgroundWriter() is called, progression() only hands the event over (a push on a lock-free list:
// no lock the writer could hold, no disk) and the writer's commitHandedIn() writes every event handed
// over since, in one transaction: an event is durable once the writer has committed it.
//
// Bound. The queue keeps at most `limit` events (kQueueLimit unless told): past that the oldest are
// dropped first, with one log line per run, so a device that is never online cannot fill its disk.
//
// Writes go through runTransaction() with the saves' one retry policy (SqliteTransaction.h). If the disk
// fails during a run, the queue logs one line and stops queueing (events still reach onEvent); analytics
// must never cost the player a level. A file still busy after the policy's retries is tried again by the
// next commit.
//
// Opening. openLater() gives a queue whose connection opens when it is first needed, on whichever thread
// needs it (the worker's, as it starts): the game's start never waits for it, and on a fresh store it
// waits for the writer's layout (openStoreConnection). Events sent before it is open are kept in memory and
// go with its first commit. If it cannot open, it logs one line and queues nothing in this run.
//
// Threads: progression(), setRunClock() and setBackgroundWriter() are for the game's thread; every other
// member may be called from any thread.
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"
#include "platform/prefs/SqliteTransaction.h"
#include "platform/analytics/Analytics.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace md {

class Log;

/// The game's version as events carry it ("0.1.0").
const char* gameVersion();

class SqliteAnalytics : public AnalyticsClient {
public:
    /// 10,000 events: about 1 MB of saves, and weeks of play at two events a level.
    static constexpr int kQueueLimit = 10000;

    struct QueuedEvent {
        std::int64_t id = 0;             ///< increases with every event; pass the last one sent to acknowledge()
        Progression status = Progression::Start;
        std::string name;
        double createdUnixSeconds = 0.0; ///< when the game sent it, seconds since 1970 (UTC)
        std::int64_t tick = 0;           ///< the run's tick when it was sent
        double seconds = 0.0;            ///< real seconds from the start of the run
        std::string run;                 ///< the run's random id
        std::int64_t seq = 0;            ///< 1, 2, 3 ... within the run
        std::string version;             ///< the game's version that sent it
    };

    /// Where the run stands when an event is sent (the session's engine tells).
    struct RunClock {
        std::int64_t tick = 0;
        double seconds = 0.0;
    };

    /// Opens the queue in the checked saves file `dbPath`; null, with the reason in `whyNot`, on failure.
    /// `log` must outlive the client.
    static std::unique_ptr<SqliteAnalytics> open(const std::string& dbPath, Log& log, std::string& whyNot,
                                                 int limit = kQueueLimit, RetryPolicy retry = {});
    /// The queue in the checked saves file `dbPath`, its connection opened when first needed. Never null.
    static std::unique_ptr<SqliteAnalytics> openLater(const std::string& dbPath, Log& log, int limit = kQueueLimit,
                                                      RetryPolicy retry = {});
    /// Reads every queued event of the saves file `dbPath` without writing to it (for reports), oldest first,
    /// and the file's install id ("" when none was made yet). False, with the reason, when it cannot.
    static bool readQueue(const std::string& dbPath, std::vector<QueuedEvent>& events, std::string& installId,
                          std::string& whyNot);

    ~SqliteAnalytics() override;

    void initialize() override;
    void progression(Progression status, const std::string& name) override;

    /// Where each event's tick and seconds come from; without one they are 0.
    void setRunClock(std::function<RunClock()> clock) { runClock = std::move(clock); }
    /// With `on`, progression() only hands events over from now on; `wake` (may be empty) is called on the
    /// game's thread after each, and the writer calls commitHandedIn(). Turned off, progression() writes
    /// again itself (the writer commits what it was handed before it goes).
    void setBackgroundWriter(bool on, std::function<void()> wake = {});
    /// Writes every event handed over and not yet written, in one transaction (how many in `written`);
    /// false when some are still waiting (the file was busy; they go with the next call).
    bool commitHandedIn(int* written = nullptr);

    /// Opens the connection now unless it is open already (the worker's thread, as it starts); false when
    /// the queue cannot open.
    bool openConnection();

    /// Queued events, oldest first, at most `limit` of them. Rows with an unknown status are skipped
    /// (and go with the next acknowledge() past them).
    std::vector<QueuedEvent> pending(int limit = 500);
    /// Removes every queued event whose id is `upToId` or lower.
    void acknowledge(std::int64_t upToId);
    /// How many events the file holds (not counting those handed over and not yet written).
    std::int64_t queuedCount();
    /// False once a disk failure has stopped the queue for the rest of the run.
    bool isQueueing() const;
    /// The player's "share play statistics" switch (on unless told). Switched off, the queue is emptied
    /// and events reach onEvent only (the --events file is the player's own), until it is switched on.
    void setSharing(bool on);
    bool isSharing() const { return sharing; }
    /// Deletes every queued event, those handed over and not yet written too.
    void clear();
    /// This install's random id (32 hex digits), made the first time the saves file was used ("" when the
    /// queue could not open).
    const std::string& installId() const;
    /// This run's random id (32 hex digits).
    const std::string& runId() const { return run; }
    /// Called after each commit of events, on the thread that committed (the web page syncs its files).
    std::function<void()> onCommitted;

private:
    struct HandedIn {
        Progression status;
        std::string name;
        double createdUnixSeconds;
        RunClock clock;
        std::int64_t seq;
        HandedIn* next; ///< the one handed over before it
    };

    explicit SqliteAnalytics(Log& log) : log(log) {}
    static std::unique_ptr<SqliteAnalytics> make(const std::string& dbPath, Log& log, int limit, RetryPolicy retry);
    /// Opens the connection the first time; true while it is open. Under `dbMutex`.
    bool connectLocked();
    bool connect(std::string& whyNot);
    /// Takes every event handed over so far, oldest first.
    std::vector<HandedIn> takeHandedIn();
    bool prepareLayout(std::string& whyNot);
    bool layoutIsCurrent();
    bool writeLocked(const std::vector<HandedIn>& events);
    void stopQueueingLocked(const char* action);
    void tellDropping();

    Log& log;
    std::string dbPath;
    std::string install;
    std::string run;
    int limit = kQueueLimit;
    RetryPolicy retryPolicy;
    std::function<RunClock()> runClock;
    std::int64_t nextSeq = 1;

    // Events handed over by the game's thread, newest first; the writer takes the whole list at once.
    std::atomic<HandedIn*> handedIn{nullptr};
    bool deferred = false;       ///< game's thread only
    std::function<void()> wake;  ///< game's thread only
    std::vector<HandedIn> retry; ///< taken but not written (a busy file); under `dbMutex`, before any newer

    // The connection and its statements; guarded by `dbMutex`.
    mutable std::mutex dbMutex;
    SqliteConnection db;
    SqliteStatement insertEvent;
    SqliteStatement selectPending;
    SqliteStatement deleteUpTo;
    SqliteStatement dropOldest;
    SqliteStatement countRows;
    enum class Link { NotYet, Open, Failed } link = Link::NotYet;
    bool clearOnOpen = false; ///< cleared before the connection opened: the file's queue goes when it does
    std::atomic<bool> queueing{true};
    bool sharing = true; ///< game's thread only
    std::atomic<bool> toldDropping{false};
};

} // namespace md
