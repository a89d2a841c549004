#pragma once
// The saves file on disk (prefs.db): its layout, the settings every connection to it uses, and the check
// made when the game opens it. Private to the saves code; the rest of the game goes through openSaves().
#include <functional>
#include <string>
#include <vector>

#include "platform/prefs/PrefStore.h"
#include "platform/prefs/SqliteConnection.h"

namespace md {

class Log;
struct PrefWrite;
struct RetryPolicy;

/// The data folder's lock: an exclusive flock on `prefs.lock` in it, held by the one process that saves
/// there for as long as the lock lives. A second process finds it taken.
class FolderLock {
public:
    enum class Outcome {
        Held,        ///< this process holds the folder now
        InUse,       ///< another process holds it
        NotPossible, ///< no lock can be had here (a folder that cannot be written, a file system without locks)
    };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Tries to take the lock on `folder` without waiting; `why` gets the reason when it is not Held.
    static FolderLock take(const std::string& folder, Outcome& outcome, std::string& why);
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

/// Reads the prefs of the saves file `dbPath` without writing anything anywhere (for a file or folder
/// that can only be read, a full disk, or saves in use by another process). False, with the reason, when
/// there is no valid store to read.
bool readStoreSnapshot(const std::string& dbPath, std::vector<PrefWrite>& rows, std::string& whyNot);

/// Why the saves file `dbPath` (or its folder) cannot be written, in the player's terms: ReadOnly when the
/// folder or the file forbids writing, DiskFull when the disk has no room or the file may grow no further
/// (a size limit on this process, which SQLite reports as a bare I/O error), else Unwritable.
Keeping unwritableBecause(const std::string& dbPath);

/// Opens a connection to the saves file with the settings saves rely on: synchronous=FULL (a write that
/// returned survives a crash or a power cut) and a short wait when another process holds the lock. While
/// this process is still laying out a fresh store there (see markLayoutUnderWay), it waits for that first.
bool openStoreConnection(SqliteConnection& connection, const std::string& dbPath);

/// A fresh store's layout is being made at `dbPath` by this process (on the writer's thread): until
/// markLayoutDone(), openStoreConnection() to it waits, so nothing ever looks at a half-made file.
void markLayoutUnderWay(const std::string& dbPath);
/// The layout at `dbPath` is made, or could not be (waiting connections then find out for themselves).
void markLayoutDone(const std::string& dbPath);

/// A saves file as checkStoreFile() left it: the connection that checked it, open for the store's writer
/// (synchronous=FULL), and whether it still needs its layout.
struct CheckedStore {
    SqliteConnection connection;
    bool fresh = false;      ///< the file was missing or empty: its contents are empty, layOutFreshStore() is due
    bool movedAside = false; ///< it was no valid store: moved aside, and this is a fresh one
};

/// Checks `dbPath` as prepareStoreFile() does, without making a fresh store's layout: a missing or empty
/// file is left as it is, with `checked.fresh` set. False, with the reason in `whyNot`, when the file cannot
/// be used at all.
bool checkStoreFile(const std::string& dbPath, Log& log, CheckedStore& checked, std::string& whyNot);

/// Makes the fresh store's layout on `db` (the connection checkStoreFile() left): the write-ahead log, the
/// tables and the install id in one commit, the folder synced. False, with the reason, when it cannot; the
/// connection's last failure then says what SQLite said.
/// A file another connection holds is waited out as `patience` says; `onFailedTry(code)` hears of each try
/// that failed (see runTransaction()).
bool layOutFreshStore(SqliteConnection& db, const std::string& dbPath, Log& log, const RetryPolicy& patience,
                      std::string& whyNot, const std::function<void(int code)>& onFailedTry = {});

/// Makes `dbPath` hold a valid, current saves file, in write-ahead-log mode. A missing or empty file
/// becomes a fresh store. A file that is not a store (random bytes, truncated, another layout) is moved
/// aside to `<dbPath>.corrupt-YYYYMMDD-HHMMSS` together with its -wal/-shm, with one log line, and a fresh
/// store takes its place (and `movedAside`, when given, is set). False, with the reason in `whyNot`, when the
/// file cannot be used at all.
bool prepareStoreFile(const std::string& dbPath, Log& log, std::string& whyNot, bool* movedAside = nullptr);

} // namespace md
