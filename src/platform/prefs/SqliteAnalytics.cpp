/*
 * Runs three prepared statements over one connection: progression() inserts a row, pending() reads
 * rows without removing them, and acknowledge() deletes up to an id. An event can therefore come
 * back from later pending() calls until it is acknowledged. The flag `queueing` ties them
 * together: once a run of any statement fails it is cleared, and all three then leave the database
 * alone.
 */
#include "platform/prefs/SqliteAnalytics.h"

#include "platform/prefs/StoreFile.h"
#include "platform/services/Log.h"

#include <chrono>

namespace md {

std::unique_ptr<SqliteAnalytics> SqliteAnalytics::open(const std::string& dbPath, Log& log, std::string& whyNot) {
    std::unique_ptr<SqliteAnalytics> client(new SqliteAnalytics(log));
    client->dbPath = dbPath;
    // The chain stops at the first step that fails, so nothing is prepared on a connection that
    // did not open.
    const bool ready =
        openStoreConnection(client->db, dbPath) &&
        client->insertEvent.prepare(client->db,
                                    "INSERT INTO analytics_queue(status, name, created) VALUES(?1, ?2, ?3)") &&
        client->selectPending.prepare(client->db,
                                      "SELECT id, status, name, created FROM analytics_queue "
                                      "WHERE status BETWEEN 1 AND 3 ORDER BY id LIMIT ?1") &&
        client->deleteUpTo.prepare(client->db, "DELETE FROM analytics_queue WHERE id <= ?1");
    if (!ready) {
        whyNot = "cannot open the analytics queue in " + dbPath + ": " + client->db.lastError();
        return nullptr;
    }
    return client;
}

void SqliteAnalytics::initialize() { ++initializeRuns; }

void SqliteAnalytics::progression(Progression status, const std::string& name) {
    if (queueing) {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        StatementReset done(insertEvent);
        insertEvent.bind(1, static_cast<std::int64_t>(status));
        insertEvent.bind(2, name);
        insertEvent.bind(3, now);
        if (!insertEvent.run()) stopQueueing("queue an event in");
    }
    // Reached even when the insert failed or queueing has stopped, so the listener still gets the
    // event.
    if (onEvent) onEvent(status, name);
}

std::vector<SqliteAnalytics::QueuedEvent> SqliteAnalytics::pending(int limit) {
    std::vector<QueuedEvent> events;
    if (!queueing) return events;
    StatementReset done(selectPending);
    // SQLite takes a negative LIMIT as no limit; 0 gives no rows.
    selectPending.bind(1, static_cast<std::int64_t>(limit));
    SqliteStatement::Step step;
    while ((step = selectPending.step()) == SqliteStatement::Step::Row) {
        QueuedEvent event;
        event.id = selectPending.columnInt(0);
        event.status = static_cast<Progression>(selectPending.columnInt(1));
        event.name = selectPending.columnText(2);
        event.createdUnixSeconds = selectPending.columnReal(3);
        events.push_back(std::move(event));
    }
    if (step == SqliteStatement::Step::Error) stopQueueing("read the queue in");
    return events;
}

// With rows 4, 5 and 6 where 5 has status 9, pending() yields 4 and 6, and acknowledge(6) deletes
// all three.
void SqliteAnalytics::acknowledge(std::int64_t upToId) {
    if (!queueing) return;
    StatementReset done(deleteUpTo);
    deleteUpTo.bind(1, upToId);
    if (!deleteUpTo.run()) stopQueueing("clear sent events from");
}

// Callers check `queueing` first and nothing sets it back, so this logs at most once per client.
void SqliteAnalytics::stopQueueing(const char* action) {
    queueing = false;
    log.info(std::string("analytics: could not ") + action + " " + dbPath + " (" + db.lastError() +
             "); events are no longer queued in this run");
}

} // namespace md
