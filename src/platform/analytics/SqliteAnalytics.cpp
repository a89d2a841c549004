/*
 * Queues progression events in an SQLite table so that they outlast the run, until a collector has
 * taken them. progression() pushes onto a lock-free list; commitHandedIn() empties that list and
 * writes the batch in one transaction, on the caller's thread or on a background writer's.
 * pending() hands out the oldest rows and acknowledge() deletes them once sent. The connection
 * opens on first need, and dbMutex guards it together with its statements and the retry list. Once
 * it is open, a busy file means trying again later, while other database errors end queueing for
 * the run.
 */
#include "platform/analytics/SqliteAnalytics.h"

#include "platform/prefs/SqliteTransaction.h"
#include "platform/prefs/StoreFile.h"
#include "platform/services/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <random>
#include <set>

#ifndef MATCHDAY_VERSION
#define MATCHDAY_VERSION "dev"
#endif

namespace md {
namespace {

// Columns the uploader needs beyond the first layout's (id, status, name, created). Older files get them
// added on open; fixed text only.
constexpr const char* kAddedColumns[][2] = {
    {"tick", "ALTER TABLE analytics_queue ADD COLUMN tick INTEGER"},
    {"seconds", "ALTER TABLE analytics_queue ADD COLUMN seconds REAL"},
    {"run", "ALTER TABLE analytics_queue ADD COLUMN run TEXT"},
    {"seq", "ALTER TABLE analytics_queue ADD COLUMN seq INTEGER"},
    {"version", "ALTER TABLE analytics_queue ADD COLUMN version TEXT"},
};

constexpr std::chrono::milliseconds kOpeningBusyGiveUp{500};

// 128 random bits as 32 hex digits.
std::string randomId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        // The zero padding keeps each part at eight digits: a draw of 0x1f gives "0000001f". The
        // ninth char of the buffer holds the terminator.
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

double unixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::set<std::string> queueColumns(SqliteConnection& db) {
    std::set<std::string> names;
    SqliteStatement info;
    if (!info.prepare(db, "PRAGMA table_info(analytics_queue)")) return names;
    while (info.step() == SqliteStatement::Step::Row) names.insert(info.columnText(1));
    return names;
}

// One row of "SELECT id, status, name, created, tick, seconds, run, seq, version": a row from before
// the run's sequence numbers counts by its id.
SqliteAnalytics::QueuedEvent queuedEvent(const SqliteStatement& row) {
    SqliteAnalytics::QueuedEvent event;
    event.id = row.columnInt(0);
    // The cast checks nothing: both SELECTs that feed this function keep only status 1 to 3, the
    // values of Progression.
    event.status = static_cast<Progression>(row.columnInt(1));
    event.name = row.columnText(2);
    event.createdUnixSeconds = row.columnReal(3);
    event.tick = row.columnInt(4);
    event.seconds = row.columnReal(5);
    event.run = row.columnText(6);
    event.seq = row.columnType(7) == SqliteStatement::ColumnType::Null ? event.id : row.columnInt(7);
    event.version = row.columnText(8);
    return event;
}

} // namespace

const char* gameVersion() { return MATCHDAY_VERSION; }

std::unique_ptr<SqliteAnalytics> SqliteAnalytics::make(const std::string& dbPath, Log& log, int limit, RetryPolicy retry) {
    std::unique_ptr<SqliteAnalytics> client(new SqliteAnalytics(log));
    client->dbPath = dbPath;
    client->retryPolicy = retry;
    // The queue holds at least one event: a limit of 0 or -5 becomes 1.
    client->limit = limit < 1 ? 1 : limit;
    client->run = randomId();
    return client;
}

std::unique_ptr<SqliteAnalytics> SqliteAnalytics::open(const std::string& dbPath, Log& log, std::string& whyNot,
                                                       int limit, RetryPolicy retry) {
    std::unique_ptr<SqliteAnalytics> client = make(dbPath, log, limit, retry);
    bool connected = false;
    {
        std::lock_guard<std::mutex> holdDb(client->dbMutex);
        connected = client->connect(whyNot);
    }
    if (!connected) return nullptr;
    return client;
}

// Touches no file; the first call that needs the database connects, or openConnection() does so
// ahead of time.
std::unique_ptr<SqliteAnalytics> SqliteAnalytics::openLater(const std::string& dbPath, Log& log, int limit,
                                                            RetryPolicy retry) {
    return make(dbPath, log, limit, retry);
}

bool SqliteAnalytics::connect(std::string& whyNot) {
    // The order matters: prepareLayout adds the columns that the INSERT and SELECT name, and those
    // would not prepare against an older file without them. The first failure skips the rest.
    const bool ready =
        openStoreConnection(db, dbPath) && prepareLayout(whyNot) &&
        insertEvent.prepare(db, "INSERT INTO analytics_queue(status, name, created, tick, seconds, run, seq, "
                                "version) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)") &&
        selectPending.prepare(db, "SELECT id, status, name, created, tick, seconds, run, seq, version "
                                  "FROM analytics_queue WHERE status BETWEEN 1 AND 3 ORDER BY id LIMIT ?1") &&
        deleteUpTo.prepare(db, "DELETE FROM analytics_queue WHERE id <= ?1") &&
        dropOldest.prepare(db, "DELETE FROM analytics_queue WHERE id IN (SELECT id FROM analytics_queue "
                               "ORDER BY id LIMIT max(0, (SELECT count(*) FROM analytics_queue) - ?1))") &&
        countRows.prepare(db, "SELECT count(*) FROM analytics_queue");
    if (!ready) {
        // prepareLayout has already filled whyNot if it was the part that failed, and its text is
        // the more exact one.
        if (whyNot.empty()) whyNot = "cannot open the analytics queue in " + dbPath + ": " + db.lastError();
        // Failed is final: connectLocked answers false from then on and does not try the file
        // again.
        link = Link::Failed;
        install.clear();
        db.close();
        return false;
    }
    link = Link::Open;
    return true;
}

// The caller holds dbMutex. Only the first call does any work; later ones just report how it went,
// so the log gets the reason once.
bool SqliteAnalytics::connectLocked() {
    if (link != Link::NotYet) return link == Link::Open;
    std::string whyNot;
    if (!connect(whyNot)) {
        queueing = false;
        log.info("analytics: " + whyNot + "; events are not queued in this run");
        return false;
    }
    // clear() was called before there was a connection, so the rows left from earlier runs go now,
    // before the caller reads or writes any.
    if (clearOnOpen) {
        clearOnOpen = false;
        StatementReset done(deleteUpTo);
        deleteUpTo.bind(1, std::numeric_limits<std::int64_t>::max());
        if (!deleteUpTo.run() && !meansBusy(db.lastCode())) stopQueueingLocked("clear the events of");
    }
    return true;
}

bool SqliteAnalytics::openConnection() {
    std::lock_guard<std::mutex> holdDb(dbMutex);
    return connectLocked();
}

// The id is read from the file, so the connection opens first; opening is no change a caller can see.
const std::string& SqliteAnalytics::installId() const {
    std::lock_guard<std::mutex> holdDb(dbMutex);
    const_cast<SqliteAnalytics*>(this)->connectLocked();
    return install;
}

// True when the file's queue already has all it needs (every column, no row without a run, an install id),
// found by reading alone: then the opening takes no write lock, which would keep the prefs writer (or
// another program) waiting.
bool SqliteAnalytics::layoutIsCurrent() {
    const std::set<std::string> columns = queueColumns(db);
    for (const auto& column : kAddedColumns)
        if (columns.count(column[0]) == 0) return false;
    SqliteStatement legacy;
    // Done means that no row lacks a run. A row found, or an error, sends the caller on to the
    // full preparation.
    if (!legacy.prepare(db, "SELECT 1 FROM analytics_queue WHERE run IS NULL LIMIT 1") ||
        legacy.step() != SqliteStatement::Step::Done)
        return false;
    SqliteStatement read;
    if (!read.prepare(db, "SELECT id FROM analytics_install LIMIT 1") || read.step() != SqliteStatement::Step::Row)
        return false;
    install = read.columnText(0);
    // An id stored as empty text counts as missing, so prepareLayout goes on to make one.
    return !install.empty();
}

// Adds the columns and the install table an older file lacks, gives rows queued by an older game a key of
// their own, and makes this install's id the first time. One transaction, when anything is missing.
bool SqliteAnalytics::prepareLayout(std::string& whyNot) {
    if (layoutIsCurrent()) return true;
    db.clearFailure();
    install.clear();
    // Names the stage for the error text. It still reads "lock" if the transaction fails before
    // its body has marked another stage.
    const char* step = "lock";
    auto failed = [&](const char* what) {
        step = what;
        return false;
    };
    // The start of a run waits little for a file another program holds: events are then not queued in
    // this run, and the game starts on time.
    RetryPolicy opening = retryPolicy;
    opening.busyGiveUp = std::min(opening.busyGiveUp, kOpeningBusyGiveUp);
    const TransactionOutcome outcome = runTransaction(db, opening, [&] {
        // The body may run more than once, so it starts without an id that an earlier, undone
        // attempt read or made.
        install.clear();
        // Looked up again inside the transaction: another program may have added columns since
        // layoutIsCurrent read them, and adding a column twice is an error in SQLite.
        const std::set<std::string> columns = queueColumns(db);
        for (const auto& column : kAddedColumns)
            if (columns.count(column[0]) == 0 && !db.exec(column[1])) return failed("extend");
        if (!db.exec("CREATE TABLE IF NOT EXISTS analytics_install(id TEXT NOT NULL)")) return failed("extend");
        {
            // The old rows share one new run id and take their row id as seq: rows 7 and 8 become
            // (run, 7) and (run, 8), so the pair still tells events apart.
            SqliteStatement legacy;
            if (!legacy.prepare(db, "UPDATE analytics_queue SET run = ?1, seq = id, tick = coalesce(tick, 0), "
                                    "seconds = coalesce(seconds, 0), version = coalesce(version, '') WHERE run IS NULL"))
                return failed("read");
            legacy.bind(1, randomId());
            if (!legacy.run()) return failed("update");
        }
        {
            SqliteStatement read;
            if (!read.prepare(db, "SELECT id FROM analytics_install LIMIT 1")) return failed("read");
            const SqliteStatement::Step found = read.step();
            if (found == SqliteStatement::Step::Error) return failed("read");
            if (found == SqliteStatement::Step::Row) install = read.columnText(0);
        }
        if (install.empty()) {
            install = randomId();
            SqliteStatement make;
            if (!make.prepare(db, "INSERT INTO analytics_install(id) VALUES(?1)")) return failed("extend");
            make.bind(1, install);
            if (!make.run()) return failed("extend");
        }
        // From here only the commit can fail, and that is reported as "extend".
        step = "extend";
        return true;
    });
    if (outcome.committed) return true;
    whyNot = std::string("cannot ") + step + " the analytics queue in " + dbPath + ": " + outcome.why;
    return false;
}

void SqliteAnalytics::initialize() { ++initializeRuns; }

// Frees events still on the list without writing them; an owner who wants them in the file calls
// commitHandedIn() first.
SqliteAnalytics::~SqliteAnalytics() { takeHandedIn(); }

void SqliteAnalytics::progression(Progression status, const std::string& name) {
    if (queueing && sharing) {
        const RunClock clock = runClock ? runClock() : RunClock{};
        // Pushed on the list without a lock: the writer, however it is scheduled, never holds up the tick.
        HandedIn* event = new HandedIn{status, name, unixNow(), clock, nextSeq++, handedIn.load(std::memory_order_relaxed)};
        // When another thread has changed the head, the failed exchange loads the new head into
        // event->next and the loop tries again. The release order makes the filled event visible
        // to the acquire in takeHandedIn.
        while (!handedIn.compare_exchange_weak(event->next, event, std::memory_order_release, std::memory_order_relaxed)) {
        }
        // Without a background writer the event is committed here, on the caller's thread; with
        // one, this call only wakes it.
        if (!deferred)
            commitHandedIn();
        else if (wake)
            wake();
    }
    // Reported even when sharing is off or queueing has stopped, since the echo does not depend on
    // the file.
    if (onEvent) onEvent(status, name);
}

void SqliteAnalytics::setBackgroundWriter(bool on, std::function<void()> wakeWriter) {
    deferred = on;
    wake = on ? std::move(wakeWriter) : nullptr;
}

std::vector<SqliteAnalytics::HandedIn> SqliteAnalytics::takeHandedIn() {
    // One exchange detaches the whole list, so each event goes to a single taker, and a push that
    // comes later starts a new list.
    HandedIn* newestFirst = handedIn.exchange(nullptr, std::memory_order_acquire);
    std::vector<HandedIn> events;
    while (newestFirst != nullptr) {
        HandedIn* next = newestFirst->next;
        events.push_back(std::move(*newestFirst));
        delete newestFirst;
        newestFirst = next;
    }
    // Pushing A, B, C leaves the list as C, B, A; callers need the order of the calls.
    std::reverse(events.begin(), events.end());
    return events;
}

// Returns false only when the file was busy and the batch waits in `retry`, so the caller should
// come back. True does not mean that something was written; `written` tells that.
bool SqliteAnalytics::commitHandedIn(int* written) {
    if (written != nullptr) *written = 0;
    std::vector<HandedIn> taken = takeHandedIn();
    std::lock_guard<std::mutex> holdDb(dbMutex);
    // Events kept from a busy attempt are older than those just taken, so they go in front. The
    // row ids then follow the order of the events, which is also the order of sending and
    // dropping.
    std::vector<HandedIn> events = std::move(retry);
    retry.clear();
    events.insert(events.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
    if (static_cast<int>(events.size()) > limit) {
        // More than the queue may hold came in while the file could not be written: the oldest go.
        events.erase(events.begin(), events.end() - limit);
        tellDropping();
    }
    if (events.empty() || !queueing) return true;
    if (!connectLocked()) return true; // said why once; nothing is queued in this run
    if (writeLocked(events)) {
        if (written != nullptr) *written = static_cast<int>(events.size());
        // Runs with dbMutex still held, so the callback must not call back into methods that lock
        // it, such as pending() or queuedCount(); that would deadlock.
        if (onCommitted) onCommitted();
        return true;
    }
    // Any other error would likely come back with each commit, so queueing ends and this batch is
    // let go.
    if (!meansBusy(db.lastCode())) {
        stopQueueingLocked("queue an event in");
        return true;
    }
    // Busy: they go first with the next commit.
    retry = std::move(events);
    return false;
}

// The caller holds dbMutex and has the connection open. Inserts and trimming share one
// transaction: after a failure none of the batch is in the file, and it can be retried whole
// without doubling events.
bool SqliteAnalytics::writeLocked(const std::vector<HandedIn>& events) {
    const std::string version = gameVersion();
    int dropped = 0;
    const TransactionOutcome outcome = runTransaction(db, retryPolicy, [&] {
        for (const HandedIn& e : events) {
            StatementReset done(insertEvent);
            insertEvent.bind(1, static_cast<std::int64_t>(e.status));
            insertEvent.bind(2, e.name);
            insertEvent.bind(3, e.createdUnixSeconds);
            insertEvent.bind(4, e.clock.tick);
            insertEvent.bind(5, e.clock.seconds);
            insertEvent.bind(6, run);
            insertEvent.bind(7, e.seq);
            insertEvent.bind(8, version);
            if (!insertEvent.run()) return false;
        }
        StatementReset done(dropOldest);
        // With a limit of 100, 97 rows and 5 new ones make 102, so the two lowest ids go. The
        // max(0, ...) in the statement matters: SQLite takes a negative LIMIT as no limit, and a
        // queue that is not full would be emptied.
        dropOldest.bind(1, static_cast<std::int64_t>(limit));
        if (!dropOldest.run()) return false;
        // sqlite3_changes reports on the latest finished change, so it is read right after the
        // DELETE. Assigning rather than adding keeps the count right if the body runs again.
        dropped = sqlite3_changes(db.handle());
        return true;
    });
    if (!outcome.committed) return false;
    if (dropped > 0) tellDropping();
    return true;
}

void SqliteAnalytics::tellDropping() {
    // The exchange lets only the first caller see false, so the message appears once per client.
    if (!toldDropping.exchange(true))
        log.info("analytics: the queue is full (" + std::to_string(limit) +
                 " events); dropping the oldest first until a collector takes them");
}

// Reading removes nothing: the same rows come back until acknowledge() deletes them. A busy file
// ends the read early and leaves the queue in use.
std::vector<SqliteAnalytics::QueuedEvent> SqliteAnalytics::pending(int limitCount) {
    std::vector<QueuedEvent> events;
    std::lock_guard<std::mutex> holdDb(dbMutex);
    if (!queueing || !connectLocked()) return events;
    StatementReset done(selectPending);
    selectPending.bind(1, static_cast<std::int64_t>(limitCount));
    SqliteStatement::Step step;
    while ((step = selectPending.step()) == SqliteStatement::Step::Row) events.push_back(queuedEvent(selectPending));
    if (step == SqliteStatement::Step::Error && !meansBusy(db.lastCode())) stopQueueingLocked("read the queue in");
    return events;
}

// Deletes every row up to and including upToId, not just those of one batch. After sending ids 4,
// 5 and 6 the caller passes 6, and only once they have arrived.
void SqliteAnalytics::acknowledge(std::int64_t upToId) {
    std::lock_guard<std::mutex> holdDb(dbMutex);
    if (!queueing || !connectLocked()) return;
    StatementReset done(deleteUpTo);
    deleteUpTo.bind(1, upToId);
    // A busy file keeps the events: they are sent again and the collector drops the copies.
    if (!deleteUpTo.run() && !meansBusy(db.lastCode())) stopQueueingLocked("clear sent events from");
}

// Turning sharing off also discards what is already waiting; turning it on again starts from new
// events.
void SqliteAnalytics::setSharing(bool on) {
    sharing = on;
    if (!on) clear();
}

void SqliteAnalytics::clear() {
    // Events can wait in three places, and each is dealt with in turn: the handed-in list, the
    // retry list and the table.
    takeHandedIn();
    std::lock_guard<std::mutex> holdDb(dbMutex);
    retry.clear();
    if (link == Link::NotYet) {
        // The game's thread does not wait for the connection to clear what it has not read yet.
        clearOnOpen = true;
        return;
    }
    if (link != Link::Open) return;
    StatementReset done(deleteUpTo);
    deleteUpTo.bind(1, std::numeric_limits<std::int64_t>::max());
    if (!deleteUpTo.run() && !meansBusy(db.lastCode())) stopQueueingLocked("clear the events of");
}

std::int64_t SqliteAnalytics::queuedCount() {
    std::lock_guard<std::mutex> holdDb(dbMutex);
    if (!connectLocked()) return 0;
    StatementReset done(countRows);
    // Counts rows of any status, and not the events still in memory. A result of 0 can also mean
    // that the file could not be opened or read.
    return countRows.step() == SqliteStatement::Step::Row ? countRows.columnInt(0) : 0;
}

bool SqliteAnalytics::isQueueing() const { return queueing; }

// The caller holds dbMutex and calls this straight after the failure, while lastError() still
// describes it. The connection stays open; the flag alone turns later work away.
void SqliteAnalytics::stopQueueingLocked(const char* action) {
    queueing = false;
    log.info(std::string("analytics: could not ") + action + " " + dbPath + " (" + db.lastError() +
             "); events are no longer queued in this run");
}

bool SqliteAnalytics::readQueue(const std::string& dbPath, std::vector<QueuedEvent>& events, std::string& installId,
                                std::string& whyNot) {
    // Uses a read-only connection of its own, so an older file is read as it stands and is not
    // extended.
    SqliteConnection db;
    if (!db.openReadOnly(dbPath, false)) {
        whyNot = "cannot open " + dbPath + ": " + db.lastError();
        return false;
    }
    db.setBusyTimeoutMilliseconds(2000);
    const std::set<std::string> columns = queueColumns(db);
    // A file from before the added columns reads with their defaults.
    std::string select = "SELECT ";
    // The order must match the column numbers in queuedEvent, which reads by position.
    const char* names[] = {"id", "status", "name", "created", "tick", "seconds", "run", "seq", "version"};
    for (int i = 0; i < 9; ++i) {
        if (i > 0) select += ", ";
        // A file with only the first four columns gets NULL for the other five, and queuedEvent
        // then uses the row id as seq.
        select += columns.count(names[i]) != 0 ? names[i] : "NULL";
    }
    select += " FROM analytics_queue WHERE status BETWEEN 1 AND 3 ORDER BY id";
    SqliteStatement query;
    bool ok = !columns.empty() && query.prepare(db, select.c_str());
    SqliteStatement::Step step = SqliteStatement::Step::Done;
    while (ok && (step = query.step()) == SqliteStatement::Step::Row) events.push_back(queuedEvent(query));
    // Rows read before an error stay in `events`, so a caller should use them only when the result
    // is true.
    if (ok && step != SqliteStatement::Step::Done) ok = false;
    if (!ok) whyNot = dbPath + " holds no readable analytics queue: " + db.lastError();
    installId.clear();
    SqliteStatement install;
    // A file without the install table still reads as a success, with installId left empty.
    if (ok && install.prepare(db, "SELECT id FROM analytics_install LIMIT 1") &&
        install.step() == SqliteStatement::Step::Row)
        installId = install.columnText(0);
    return ok;
}

} // namespace md
