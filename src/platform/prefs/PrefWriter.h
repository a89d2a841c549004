#pragma once
// The preference store's writer: its own connection to the saves file, and on desktop its own thread, so
// that the game's tick never waits for the disk. Transactions are committed in the order they were
// handed over; when several wait, they go in one SQLite transaction together (never one split in two).
// A commit returns only once SQLite has flushed it (synchronous=FULL), so a transaction the writer has
// committed survives a crash or a power cut.
//
// Each commit is one runTransaction() (SqliteTransaction.h): a busy file (another connection holds the
// write lock) is retried with growing pauses for up to `busyGiveUp`; any other failure (disk full, I/O
// error) a few times; a failed statement is never committed. A file that stays unusable makes
// the writer give up: it drops what waits and everything handed over later, and says why in failure().
//
// A fresh store (a missing or empty file) gets its layout from the writer too, as its first job: the
// game's thread never waits for those syncs. Writes handed over meanwhile queue behind it; a layout that
// cannot be made makes the writer give up as a failed commit would.
//
// Without threads (the web build) the writer commits inline in enqueue(), and a fresh store's layout is
// made in start(). Private to the saves code.
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"
#include "platform/prefs/SqliteTransaction.h"
#include "platform/prefs/StoreFile.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Threads.h"
#if MATCHDAY_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace md {

/// One change to the prefs table.
struct PrefWrite {
    enum class Kind { Int, String, DeleteAll };
    Kind kind = Kind::Int;
    std::string key;
    int number = 0;
    std::string text;
};

/// Every usable row of the prefs table of an open saves file (ints as Kind::Int, strings as Kind::String;
/// values of another type or range are left out, as they read as missing); false on a read failure.
bool readStoreRows(SqliteConnection& db, std::vector<PrefWrite>& rows);

/// How patient the writer is with the file (the saves' one retry policy), and whether it has a thread.
struct PrefWriterTuning : RetryPolicy {
    bool threaded = MATCHDAY_THREADS != 0;  ///< false: commit inline (always so without threads)
    /// Runs on the writer's thread before its first job (a fresh store's layout, or the first commit);
    /// tests hold the writer there to see what the game's thread does without it.
    std::function<void()> beforeFirstJob;
};

class Log;

class PrefWriter {
public:
    /// The settings the writer's connection reported right after opening, read back from SQLite.
    struct Settings {
        std::string journalMode;  ///< "wal" when the write-ahead log is in use
        int synchronous = -1;     ///< 2 is FULL
    };

    /// Takes over the connection that checked the saves file `dbPath`; null, with the reason in `whyNot`, on
    /// failure. A fresh store is laid out by the writer's first job. `log` must outlive the writer.
    static std::unique_ptr<PrefWriter> open(CheckedStore&& checked, const std::string& dbPath, PrefWriterTuning tuning,
                                            Log& log, std::string& whyNot);
    /// Commits everything still waiting (unless it gave up), then closes.
    ~PrefWriter();
    PrefWriter(const PrefWriter&) = delete;
    PrefWriter& operator=(const PrefWriter&) = delete;

    /// The file's prefs as they are now, read before the writer starts (not for a fresh store: it holds
    /// none yet); false on a read failure.
    bool readAll(std::vector<PrefWrite>& rows);
    /// Starts the writer's thread (when threaded). Call once, after readAll().
    void start();

    /// Queues one transaction and returns its number (1, 2, 3 ...). Never waits for the disk when threaded.
    std::uint64_t enqueue(std::vector<PrefWrite> writes);
    /// Waits until transaction `number` and every one before it are committed (a fresh store's layout too),
    /// or the writer gave up.
    void waitFor(std::uint64_t number);
    /// The same, waiting at most `limit`; true when it is committed (or the writer gave up) by then.
    bool waitFor(std::uint64_t number, std::chrono::milliseconds limit);
    /// Number of the last transaction committed (0 before the first).
    std::uint64_t committed() const;
    /// True once the writer gave up; `why` gets the reason.
    bool gaveUp(std::string& why) const;
    /// SQLite's primary result code of the failure that made the writer give up (0 while it has not), and
    /// the system's errno behind it in `systemError`.
    int gaveUpCode(int* systemError = nullptr) const;
    /// How long the transaction under way has been failing and retried (0 while none fails); `code` gets
    /// the last failure's result code.
    std::chrono::milliseconds troubleFor(int& code) const;
    /// Called after each commit, on the thread that committed.
    void setCommitListener(std::function<void()> listener);
    /// Waits for a fresh store's layout first.
    const Settings& settings() const;

private:
    PrefWriter() = default;
    /// The statements and the settings read back; false (see db.lastError()) on failure.
    bool prepare();
    /// Before any commit: a fresh store's layout. Gives up when it cannot be made.
    void firstJob();
    /// Drops everything waiting and everything handed over later; under `guard`.
    void giveUpLocked(const std::string& why);
    /// Commits `writes` as one transaction, retrying as the tuning says; false with the reason when it gives up.
    bool commit(const std::vector<PrefWrite>& writes, std::string& why);
    /// The statements of one try; false as soon as one fails.
    bool writeAll(const std::vector<PrefWrite>& writes);
    /// Keeps troubleFor() up to date: `code` 0 after a success, else the failure of an attempt begun at `began`.
    void noteTrouble(int code, std::chrono::steady_clock::time_point began);
    /// Takes every waiting transaction and commits them together.
    void drain();
    void run();

    PrefWriterTuning tuning;
    std::string dbPath;
    SqliteConnection db;
    SqliteStatement upsertValue;
    SqliteStatement deleteEverything;
    Settings opened;
    std::function<void()> onCommitted;
    Log* log = nullptr;
    bool layoutDue = false;   ///< a fresh store: the first job lays it out
    bool layoutMarked = false; ///< markLayoutUnderWay() was called and markLayoutDone() is owed

    // Shared with the writer's thread, under `guard`.
    std::deque<std::pair<std::uint64_t, std::vector<PrefWrite>>> waiting;
    std::uint64_t lastQueued = 0;
    std::uint64_t lastCommitted = 0;
    bool firstJobDone = false;
    bool givenUp = false;
    std::string givenUpWhy;
    int givenUpCode = 0;
    int givenUpSystemError = 0;
    std::chrono::steady_clock::time_point troubleSince{}; ///< first failure of the transaction under way
    int troubleCode = 0;                                   ///< 0 while none fails
#if MATCHDAY_THREADS
    bool stopping = false;
    mutable std::mutex guard;
    std::condition_variable wake;
    mutable std::condition_variable done;
    std::thread worker;
#endif
};

} // namespace md
