#pragma once
// The real analytics client: a durable queue of progression events in the saves file (table
// analytics_queue, its own connection), waiting for an uploader that sends them in batches: pending()
// hands out the oldest, acknowledge() removes them once they went through. Events sent before
// initialize() are queued too. Each event is its own synchronous=FULL transaction.
//
// If the disk fails during a run, the queue logs one line and stops queueing (events still reach onEvent);
// analytics must never cost the player a level.
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"
#include "platform/services/Analytics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace md {

class Log;

class SqliteAnalytics : public AnalyticsClient {
public:
    struct QueuedEvent {
        std::int64_t id = 0;             ///< increases with every event; pass the last one sent to acknowledge()
        Progression status = Progression::Start;
        std::string name;
        double createdUnixSeconds = 0.0; ///< when the game sent it, seconds since 1970 (UTC)
    };

    /// Opens the queue in the checked saves file `dbPath`; null, with the reason in `whyNot`, on failure.
    /// `log` must outlive the client.
    static std::unique_ptr<SqliteAnalytics> open(const std::string& dbPath, Log& log, std::string& whyNot);

    void initialize() override;
    void progression(Progression status, const std::string& name) override;

    /// Queued events, oldest first, at most `limit` of them. Rows with an unknown status are skipped
    /// (and go with the next acknowledge() past them).
    std::vector<QueuedEvent> pending(int limit = 500);
    /// Removes every queued event whose id is `upToId` or lower.
    void acknowledge(std::int64_t upToId);
    /// False once a disk failure has stopped the queue for the rest of the run.
    bool isQueueing() const { return queueing; }

private:
    explicit SqliteAnalytics(Log& log) : log(log) {}
    void stopQueueing(const char* action);

    Log& log;
    std::string dbPath;
    SqliteConnection db;
    SqliteStatement insertEvent;
    SqliteStatement selectPending;
    SqliteStatement deleteUpTo;
    bool queueing = true;
};

} // namespace md
