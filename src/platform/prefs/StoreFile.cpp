#include "platform/prefs/StoreFile.h"

#include "platform/prefs/PrefWriter.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"
#include "platform/prefs/SqliteTransaction.h"
#include "platform/services/Log.h"

#include <sqlite3.h>

#include "platform/core/Threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#if MATCHDAY_THREADS
#include <condition_variable>
#endif

namespace md {
namespace {

// "MDAY" in the file header's application id: tells our saves from any other SQLite file.
constexpr std::int64_t kApplicationId = 0x4D444159;
constexpr std::int64_t kLayoutVersion = 1;
constexpr int kBusyTimeoutMilliseconds = 500;

// Fixed text only. The numbers are kApplicationId and kLayoutVersion. A fresh store gets the analytics
// queue's whole layout and its install id here, in the same commit: the queue's own opening then finds
// nothing to add, and a first start pays for one commit, not two.
constexpr const char* kCreateLayout =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS analytics_queue(id INTEGER PRIMARY KEY, status INTEGER, name TEXT, created REAL, "
    "tick INTEGER, seconds REAL, run TEXT, seq INTEGER, version TEXT);"
    "CREATE TABLE IF NOT EXISTS analytics_install(id TEXT NOT NULL);"
    "INSERT INTO analytics_install(id) SELECT lower(hex(randomblob(16))) WHERE NOT EXISTS (SELECT 1 FROM analytics_install);"
    "PRAGMA application_id = 1296318809;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1296318809);

enum class Inspection { Valid, Empty, NotAStore, Unusable };

// SQLite's verdicts that mean "this file is damaged or not a database", as opposed to "cannot get at it".
bool meansDamaged(int code) { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }

Inspection failedRead(SqliteConnection& db, std::string& reason) {
    reason = db.lastError();
    return meansDamaged(db.lastCode()) ? Inspection::NotAStore : Inspection::Unusable;
}

// Runs a one-row, one-integer pragma or query; false on failure.
bool readInteger(SqliteConnection& db, const char* sql, std::int64_t& value) {
    SqliteStatement query;
    if (!query.prepare(db, sql) || query.step() != SqliteStatement::Step::Row) return false;
    value = query.columnInt(0);
    return true;
}

Inspection inspect(SqliteConnection& db, std::string& reason) {
    {
        SqliteStatement check;
        if (!check.prepare(db, "PRAGMA quick_check(1)")) return failedRead(db, reason);
        if (check.step() != SqliteStatement::Step::Row) return failedRead(db, reason);
        const std::string verdict = check.columnText(0);
        if (verdict != "ok") {
            reason = "damaged: " + verdict;
            return Inspection::NotAStore;
        }
    }
    std::int64_t applicationId = 0, version = 0, objects = 0;
    if (!readInteger(db, "PRAGMA application_id", applicationId) || !readInteger(db, "PRAGMA user_version", version) ||
        !readInteger(db, "SELECT count(*) FROM sqlite_master", objects))
        return failedRead(db, reason);
    if (objects == 0 && applicationId == 0) return Inspection::Empty;
    if (applicationId != kApplicationId) {
        reason = "a database of some other program";
        return Inspection::NotAStore;
    }
    if (version != kLayoutVersion) {
        reason = "unknown layout version " + std::to_string(version);
        return Inspection::NotAStore;
    }
    for (const char* probe : {"SELECT key, value FROM prefs LIMIT 0",
                              "SELECT id, status, name, created FROM analytics_queue LIMIT 0"}) {
        SqliteStatement query;
        if (query.prepare(db, probe)) continue;
        if (db.lastCode() != SQLITE_ERROR) return failedRead(db, reason);
        reason = "wrong layout: " + db.lastError();
        return Inspection::NotAStore;
    }
    return Inspection::Valid;
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// A renamed or newly created file is only sure to survive a power cut once its folder is synced.
void syncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves the damaged file and its -wal/-shm out of the way. The -wal must go too: left behind, SQLite
// would replay its pages into the fresh store.
bool moveAside(const std::string& dbPath, std::string& aside, std::string& whyNot) {
    namespace fs = std::filesystem;
    const std::string base = dbPath + ".corrupt-" + localTimestamp();
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(dbPath, aside, ec);
    if (ec) {
        whyNot = dbPath + " is not a valid store and cannot be moved aside: " + ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = dbPath + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside + suffix, ec);
        if (ec) {
            whyNot = "cannot move " + from + " aside: " + ec.message();
            return false;
        }
    }
    syncFolderOf(dbPath);
    return true;
}

// One commit, retried as any write is (another program holding the file a moment is waited out).
bool createLayout(SqliteConnection& db, const RetryPolicy& patience, const std::function<void(int)>& onFailedTry,
                  std::string& whyNot) {
    const TransactionOutcome outcome =
        runTransaction(db, patience, [&] { return db.exec(kCreateLayout); }, onFailedTry);
    if (outcome.committed) return true;
    whyNot = "cannot create the store: " + outcome.why;
    return false;
}

// The write-ahead log keeps a crash from tearing a write; a file system without shared memory may refuse
// it, and then the rollback journal (still synchronous=FULL) does the same job more slowly. A file another
// connection holds is waited for as long as `patience` says.
void useWriteAheadLog(SqliteConnection& db, const std::string& dbPath, Log& log, const RetryPolicy& patience,
                      const std::function<void(int)>& onFailedTry = {}) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    int pauseMilliseconds = 5;
    for (;;) {
        SqliteStatement pragma;
        if (pragma.prepare(db, "PRAGMA journal_mode=WAL") && pragma.step() == SqliteStatement::Step::Row) {
            const std::string mode = pragma.columnText(0);
            if (mode != "wal") log.info("saves: " + dbPath + ": no write-ahead log here, using journal mode " + mode);
            return;
        }
        if (!meansBusy(db.lastCode()) || Clock::now() - began >= patience.busyGiveUp) break;
        if (onFailedTry) onFailedTry(db.lastCode());
        sqlite3_sleep(pauseMilliseconds);
        pauseMilliseconds = std::min(pauseMilliseconds * 2, 500);
    }
    log.info("saves: " + dbPath + ": no write-ahead log (" + db.lastError() + "), using the rollback journal");
}

} // namespace

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd); // closing the last descriptor releases the flock
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = other.fd;
        other.fd = -1;
    }
    return *this;
}

FolderLock FolderLock::take(const std::string& folder, Outcome& outcome, std::string& why) {
    const std::string path = (std::filesystem::path(folder) / "prefs.lock").string();
    FolderLock lock;
    lock.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written may still hold the lock file of a process that can.
    if (lock.fd < 0) lock.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock.fd < 0) {
        outcome = Outcome::NotPossible;
        why = "cannot open " + path + ": " + std::strerror(errno);
        return lock;
    }
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) == 0) {
        outcome = Outcome::Held;
        return lock;
    }
    const int error = errno;
    outcome = error == EWOULDBLOCK ? Outcome::InUse : Outcome::NotPossible;
    why = error == EWOULDBLOCK ? "another running game holds " + path : "cannot lock " + path + ": " + std::strerror(error);
    ::close(lock.fd);
    lock.fd = -1;
    return lock;
}

bool readStoreSnapshot(const std::string& dbPath, std::vector<PrefWrite>& rows, std::string& whyNot) {
    rows.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dbPath, ec)) {
        whyNot = "there is no store at " + dbPath;
        return false;
    }
    // The file with its write-ahead log first; where not even the log's index can be made, the file alone.
    for (const bool immutable : {false, true}) {
        SqliteConnection db;
        if (!db.openReadOnly(dbPath, immutable)) {
            whyNot = "cannot read " + dbPath + ": " + db.lastError();
            continue;
        }
        std::string reason;
        const Inspection found = inspect(db, reason);
        if (found == Inspection::NotAStore) {
            whyNot = dbPath + " is not a valid store (" + reason + ")";
            return false;
        }
        if (found == Inspection::Empty) return true;
        if (found == Inspection::Valid && readStoreRows(db, rows)) return true;
        whyNot = "cannot read " + dbPath + ": " + (found == Inspection::Valid ? db.lastError() : reason);
    }
    return false;
}

Keeping unwritableBecause(const std::string& dbPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(dbPath);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    if (::access(folder.c_str(), W_OK) != 0) return Keeping::ReadOnly;
    if (fs::exists(file, ec) && ::access(dbPath.c_str(), W_OK) != 0) return Keeping::ReadOnly;
    struct statvfs space {};
    if (::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) return Keeping::DiskFull;
    rlimit size{};
    if (::getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != RLIM_INFINITY) {
        // Within a few pages of the limit: the next write could not grow it.
        constexpr std::uintmax_t kRoom = 64 * 1024;
        for (const std::string& path : {dbPath, dbPath + "-wal"}) {
            const std::uintmax_t bytes = fs::file_size(path, ec);
            if (!ec && bytes + kRoom >= size.rlim_cur) return Keeping::DiskFull;
        }
    }
    return Keeping::Unwritable;
}

namespace {

// The stores this process is laying out on a writer's thread. One process holds a data folder, so this
// process is the only one that could be making the layout of any store named here.
struct LayoutsUnderWay {
    std::mutex guard;
    std::set<std::string> paths;
#if MATCHDAY_THREADS
    std::condition_variable done;
#endif
};

LayoutsUnderWay& layoutsUnderWay() {
    static LayoutsUnderWay layouts;
    return layouts;
}

std::string layoutKey(const std::string& dbPath) { return std::filesystem::path(dbPath).lexically_normal().string(); }

void awaitLayout(const std::string& dbPath) {
    LayoutsUnderWay& layouts = layoutsUnderWay();
    const std::string key = layoutKey(dbPath);
    std::unique_lock<std::mutex> lock(layouts.guard);
#if MATCHDAY_THREADS
    layouts.done.wait(lock, [&] { return layouts.paths.count(key) == 0; });
#endif
}

} // namespace

void markLayoutUnderWay(const std::string& dbPath) {
    LayoutsUnderWay& layouts = layoutsUnderWay();
    std::lock_guard<std::mutex> lock(layouts.guard);
    layouts.paths.insert(layoutKey(dbPath));
}

void markLayoutDone(const std::string& dbPath) {
    LayoutsUnderWay& layouts = layoutsUnderWay();
    {
        std::lock_guard<std::mutex> lock(layouts.guard);
        layouts.paths.erase(layoutKey(dbPath));
    }
#if MATCHDAY_THREADS
    layouts.done.notify_all();
#endif
}

bool openStoreConnection(SqliteConnection& connection, const std::string& dbPath) {
    awaitLayout(dbPath);
    if (!connection.open(dbPath)) return false;
    connection.setBusyTimeoutMilliseconds(kBusyTimeoutMilliseconds);
    return connection.exec("PRAGMA synchronous=FULL");
}

bool checkStoreFile(const std::string& dbPath, Log& log, CheckedStore& checked, std::string& whyNot) {
    checked.fresh = false;
    checked.movedAside = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Plain open first: even a pragma reads the file, and the file is not trusted yet.
        SqliteConnection& db = checked.connection;
        if (!db.open(dbPath)) {
            whyNot = "cannot open " + dbPath + ": " + db.lastError();
            return false;
        }
        if (db.isReadOnly()) {
            whyNot = dbPath + " can only be read";
            db.close();
            return false;
        }
        // While the file is under suspicion, closing must not fold its log into it.
        db.setCheckpointOnClose(false);
        db.setBusyTimeoutMilliseconds(kBusyTimeoutMilliseconds);
        std::string reason;
        Inspection found = inspect(db, reason);
        if ((found == Inspection::Valid || found == Inspection::Empty) && !db.exec("PRAGMA synchronous=FULL")) {
            found = Inspection::Unusable;
            reason = db.lastError();
        }
        switch (found) {
        case Inspection::Valid: {
            // The game's thread: SQLite's own short wait, no retries.
            RetryPolicy once;
            once.busyGiveUp = std::chrono::milliseconds(0);
            useWriteAheadLog(db, dbPath, log, once);
            db.setCheckpointOnClose(true);
            return true;
        }
        case Inspection::Empty:
            checked.fresh = true;
            return true;
        case Inspection::Unusable:
            whyNot = "cannot read " + dbPath + ": " + reason;
            db.close();
            return false;
        case Inspection::NotAStore: {
            db.close();
            if (attempt > 0) {
                whyNot = "a fresh store at " + dbPath + " does not check out: " + reason;
                return false;
            }
            std::string aside;
            if (!moveAside(dbPath, aside, whyNot)) return false;
            log.info("saves: " + dbPath + " is not a valid store (" + reason + "); moved it to " + aside +
                     " and started a fresh one");
            checked.movedAside = true;
            break;
        }
        }
    }
    whyNot = "cannot prepare " + dbPath;
    return false;
}

bool layOutFreshStore(SqliteConnection& db, const std::string& dbPath, Log& log, const RetryPolicy& patience,
                      std::string& whyNot, const std::function<void(int code)>& onFailedTry) {
    useWriteAheadLog(db, dbPath, log, patience, onFailedTry);
    if (!createLayout(db, patience, onFailedTry, whyNot)) return false;
    // The layout is durable in the write-ahead log (synced at its commit, the log's folder entry too);
    // folding it into the file now would cost two more syncs. The next checkpoint folds it in.
    syncFolderOf(dbPath);
    db.setCheckpointOnClose(true);
    return true;
}

bool prepareStoreFile(const std::string& dbPath, Log& log, std::string& whyNot, bool* movedAside) {
    CheckedStore checked;
    if (!checkStoreFile(dbPath, log, checked, whyNot)) return false;
    if (movedAside && checked.movedAside) *movedAside = true;
    if (!checked.fresh) return true;
    if (!layOutFreshStore(checked.connection, dbPath, log, RetryPolicy{}, whyNot)) return false;
    // Closed with the layout left in the log, as the writer would leave it.
    checked.connection.setCheckpointOnClose(false);
    return true;
}

} // namespace md
