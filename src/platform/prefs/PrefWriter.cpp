/*
 * Queues numbered transactions of preference writes and commits them to SQLite, on a worker thread
 * when threaded and inside the enqueueing call otherwise. A store is opened first, read if it
 * already has rows, then started; the first job lays out a fresh store before any commit touches
 * it. From there each batch goes from the queue through draining, one retried transaction and a
 * commit counter that waiting callers watch. Queue, counters and failure state are shared under
 * one mutex, while the database work itself runs outside it. Once a commit or the layout fails for
 * good, the counter jumps to the last number handed out, so nobody waits for dropped writes.
 */
#include "platform/prefs/PrefWriter.h"

#include "platform/prefs/StoreFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace md {
namespace {

using Step = SqliteStatement::Step;
using ColumnType = SqliteStatement::ColumnType;
using Clock = std::chrono::steady_clock;


// A stored integer the game can use: an SQL integer within the range of int. Anything else (a real, a
// blob, a number past int, left there by an older build or an edited file) reads as missing.
bool usableInt(const SqliteStatement& row, int column, int& value) {
    // The type is asked before the value because SQLite converts on reading: a text '12' would
    // otherwise pass as the integer 12.
    if (row.columnType(column) != ColumnType::Integer) return false;
    const std::int64_t stored = row.columnInt(column);
    // Compared while still 64 bits wide: 2147483648 is refused here, where a cast first would have
    // changed its value.
    if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(stored);
    return true;
}


#if MATCHDAY_THREADS
using Guard = std::unique_lock<std::mutex>;
// Declares a local named `lock` that holds the mutex to the end of the enclosing scope; the
// condition variable waits below use it by that name. Without threads it expands to nothing.
#define MD_GUARD Guard lock(guard)
#else
#define MD_GUARD
#endif

} // namespace

bool readStoreRows(SqliteConnection& db, std::vector<PrefWrite>& rows) {
    rows.clear();
    SqliteStatement selectAll;
    if (!selectAll.prepare(db, "SELECT key, value FROM prefs")) return false;
    Step step;
    while ((step = selectAll.step()) == Step::Row) {
        PrefWrite row;
        row.key = selectAll.columnText(0);
        if (usableInt(selectAll, 1, row.number)) {
            row.kind = PrefWrite::Kind::Int;
        } else if (selectAll.columnType(1) == ColumnType::Text) {
            row.kind = PrefWrite::Kind::String;
            row.text = selectAll.columnText(1);
        } else {
            continue; // reads as missing
        }
        rows.push_back(std::move(row));
    }
    // The loop also ends on an error, and then `rows` may hold part of the table, so a caller must
    // not use it after false.
    return step == Step::Done;
}

std::unique_ptr<PrefWriter> PrefWriter::open(CheckedStore&& checked, const std::string& dbPath, PrefWriterTuning tuning,
                                             Log& log, std::string& whyNot) {
    std::unique_ptr<PrefWriter> writer(new PrefWriter());
    writer->tuning = std::move(tuning);
#if !MATCHDAY_THREADS
    writer->tuning.threaded = false;
#endif
    writer->dbPath = dbPath;
    writer->log = &log;
    writer->db = std::move(checked.connection);
    // SQLite's own wait is kept short: the writer's retries with growing pauses do the waiting.
    writer->db.setBusyTimeoutMilliseconds(static_cast<int>(std::min<std::int64_t>(50, writer->tuning.busyGiveUp.count())));
    if (checked.fresh) {
        // No table to prepare against yet: the first job makes them.
        writer->layoutDue = true;
        writer->layoutMarked = true;
        markLayoutUnderWay(dbPath);
        return writer;
    }
    // With the table already there, settings() and waitFor() need not wait for the thread's first
    // job.
    writer->firstJobDone = true;
    if (!writer->prepare()) {
        whyNot = "cannot open the store in " + dbPath + ": " + writer->db.lastError();
        return nullptr;
    }
    return writer;
}

bool PrefWriter::prepare() {
    if (!db.isOpen()) return db.fail(SQLITE_MISUSE, "connection is not open");
    if (!upsertValue.prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)") ||
        !deleteEverything.prepare(db, "DELETE FROM prefs"))
        return false;
    // What the connection really runs with, as SQLite reports it, not what was asked for.
    SqliteStatement mode, sync;
    if (!mode.prepare(db, "PRAGMA journal_mode") || mode.step() != Step::Row || !sync.prepare(db, "PRAGMA synchronous") ||
        sync.step() != Step::Row)
        return false;
    opened.journalMode = mode.columnText(0);
    opened.synchronous = static_cast<int>(sync.columnInt(0));
    return true;
}

void PrefWriter::firstJob() {
    if (tuning.beforeFirstJob) tuning.beforeFirstJob();
    bool ok = true;
    std::string why;
    if (layoutDue) {
        // A file held by another program shows as waiting, as a held commit does.
        const Clock::time_point began = Clock::now();
        ok = layOutFreshStore(db, dbPath, *log, tuning, why, [&](int code) { noteTrouble(code, began); });
        noteTrouble(0, began);
        if (ok && !prepare()) {
            ok = false;
            why = "cannot open the store: " + db.lastError();
        }
    }
    {
        MD_GUARD;
        // prepare() has filled `opened` before this flag is set under the mutex, so settings() can
        // hand out a reference once it has seen the flag.
        firstJobDone = true;
        if (!ok) giveUpLocked(why);
    }
    // Done after a failed layout too, since the mark is owed either way. Clearing the flag keeps
    // the destructor from paying it twice.
    if (layoutMarked) {
        layoutMarked = false;
        markLayoutDone(dbPath);
    }
#if MATCHDAY_THREADS
    done.notify_all();
#endif
}

void PrefWriter::giveUpLocked(const std::string& why) {
    givenUp = true;
    givenUpWhy = why;
    givenUpCode = db.lastCode();
    givenUpSystemError = db.lastSystemError();
    waiting.clear();
    // Releases every waiter: with 7 queued and 4 committed, the counter becomes 7 although 5 to 7
    // were dropped. Only gaveUp() tells the two cases apart.
    lastCommitted = lastQueued;
}

const PrefWriter::Settings& PrefWriter::settings() const {
#if MATCHDAY_THREADS
    MD_GUARD;
    done.wait(lock, [&] { return firstJobDone; });
#endif
    return opened;
}

PrefWriter::~PrefWriter() {
#if MATCHDAY_THREADS
    if (worker.joinable()) {
        {
            MD_GUARD;
            // Set under the mutex, so the worker cannot miss the wake between testing its
            // condition and going to sleep.
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }
#endif
    // Never started: nothing will lay the store out, and nobody may wait for it.
    if (layoutMarked) markLayoutDone(dbPath);
}

bool PrefWriter::readAll(std::vector<PrefWrite>& rows) { return readStoreRows(db, rows); }

void PrefWriter::start() {
#if MATCHDAY_THREADS
    if (tuning.threaded) {
        if (!worker.joinable()) worker = std::thread([this] { run(); });
        return;
    }
#endif
    // Inline, enqueue() commits at once with the statements that the first job prepares, so a
    // fresh store has to pass through here before its first write.
    if (!firstJobDone) firstJob();
}

std::uint64_t PrefWriter::enqueue(std::vector<PrefWrite> writes) {
    std::uint64_t number = 0;
    {
        MD_GUARD;
        // Numbering and queueing share one lock, which keeps the queue in number order; drain()
        // relies on that when it takes the last number as its mark.
        number = ++lastQueued;
        if (givenUp) {
            lastCommitted = number; // dropped: nothing will ever commit it
            return number;
        }
        waiting.emplace_back(number, std::move(writes));
    }
#if MATCHDAY_THREADS
    if (tuning.threaded) {
        wake.notify_one();
        return number;
    }
#endif
    drain();
    return number;
}

void PrefWriter::waitFor(std::uint64_t number) {
#if MATCHDAY_THREADS
    MD_GUARD;
    done.wait(lock, [&] { return (firstJobDone && lastCommitted >= number) || givenUp; });
#else
    (void)number;
#endif
}

bool PrefWriter::waitFor(std::uint64_t number, std::chrono::milliseconds limit) {
#if MATCHDAY_THREADS
    MD_GUARD;
    return done.wait_for(lock, limit, [&] { return (firstJobDone && lastCommitted >= number) || givenUp; });
#else
    (void)number;
    (void)limit;
    return true;
#endif
}

std::uint64_t PrefWriter::committed() const {
    MD_GUARD;
    return lastCommitted;
}

bool PrefWriter::gaveUp(std::string& why) const {
    MD_GUARD;
    if (givenUp) why = givenUpWhy;
    return givenUp;
}

int PrefWriter::gaveUpCode(int* systemError) const {
    MD_GUARD;
    if (systemError != nullptr) *systemError = givenUp ? givenUpSystemError : 0;
    return givenUp ? givenUpCode : 0;
}

std::chrono::milliseconds PrefWriter::troubleFor(int& code) const {
    MD_GUARD;
    code = troubleCode;
    if (troubleCode == 0) return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - troubleSince);
}

void PrefWriter::setCommitListener(std::function<void()> listener) {
    MD_GUARD;
    onCommitted = std::move(listener);
}

void PrefWriter::run() {
#if MATCHDAY_THREADS
    firstJob();
    for (;;) {
        {
            MD_GUARD;
            wake.wait(lock, [&] { return stopping || !waiting.empty(); });
            // Stopping alone does not end the loop: writes still queued are drained first, and the
            // next pass returns.
            if (waiting.empty()) return; // stopping, and nothing is left
        }
        drain();
    }
#endif
}

void PrefWriter::drain() {
    std::vector<PrefWrite> together;
    std::uint64_t upTo = 0;
    {
        MD_GUARD;
        if (waiting.empty()) return;
        for (auto& [number, writes] : waiting) {
            // Transactions 4, 5 and 6 become one list with `upTo` 6. Their order is kept, so a
            // DeleteAll in 5 removes what 4 wrote but not what 6 writes.
            upTo = number;
            for (PrefWrite& write : writes) together.push_back(std::move(write));
        }
        waiting.clear();
    }
    std::string why;
    const bool ok = commit(together, why);
    std::function<void()> listener;
    {
        MD_GUARD;
        // Copied under the lock and called after it is released, because a listener that asks for
        // committed() would otherwise lock the same mutex twice.
        listener = onCommitted;
        if (ok) {
            lastCommitted = std::max(lastCommitted, upTo);
        } else {
            giveUpLocked(why);
        }
    }
#if MATCHDAY_THREADS
    done.notify_all();
#endif
    if (ok && listener) listener();
}

bool PrefWriter::commit(const std::vector<PrefWrite>& writes, std::string& why) {
    const Clock::time_point began = Clock::now();
    // The list is only read, never moved from, so each retry can replay all of it.
    const TransactionOutcome outcome = runTransaction(
        db, tuning, [&] { return writeAll(writes); }, [&](int code) { noteTrouble(code, began); });
    noteTrouble(0, began);
    if (!outcome.committed) why = outcome.why;
    return outcome.committed;
}

void PrefWriter::noteTrouble(int code, Clock::time_point began) {
    MD_GUARD;
    // The start is kept from the first failure on, and later failures change just the code. It is
    // the time commit() or the layout began: a try begun at 0 ms that fails at 50 ms reads as 80
    // ms of trouble at 80 ms.
    if (code != 0 && troubleCode == 0) troubleSince = began;
    troubleCode = code;
}

bool PrefWriter::writeAll(const std::vector<PrefWrite>& writes) {
    for (const PrefWrite& write : writes) {
        if (write.kind == PrefWrite::Kind::DeleteAll) {
            StatementReset done(deleteEverything);
            if (!deleteEverything.run()) return false;
            continue;
        }
        StatementReset done(upsertValue);
        upsertValue.bind(1, write.key);
        if (write.kind == PrefWrite::Kind::Int)
            upsertValue.bind(2, static_cast<std::int64_t>(write.number));
        else
            upsertValue.bind(2, write.text);
        if (!upsertValue.run()) return false;
    }
    return true;
}

} // namespace md
