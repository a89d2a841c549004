#pragma once
// One SQLite connection, closed with its owner. Private to the saves code (prefs store and analytics
// queue); nothing outside src/platform/prefs uses it, and it keeps <sqlite3.h> out of every header.
#include <string>
#include <utility>

struct sqlite3;

namespace md {

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    /// Hands the open connection over (the checked file's connection becomes its writer's).
    SqliteConnection(SqliteConnection&& other) noexcept { *this = std::move(other); }
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;

    /// Opens `path` for reading and writing, creating the file when missing; false (see lastError) on failure.
    bool open(const std::string& path);
    /// Opens `path` for reading only, never creating or changing anything. With `immutable`, SQLite also
    /// skips the locks and the write-ahead log (for a folder where even those cannot be made); false on failure.
    bool openReadOnly(const std::string& path, bool immutable);
    /// Closes the connection (nothing happens when it is not open).
    void close();
    bool isOpen() const { return db != nullptr; }
    /// Runs fixed SQL text with no parameters: schema and pragmas only, never text built from data.
    bool exec(const char* sql);
    /// True when SQLite could only open the file for reading (its permissions forbid writing).
    bool isReadOnly() const;
    /// When false, closing leaves the write-ahead log as it is (used while a file is still being inspected).
    void setCheckpointOnClose(bool checkpoint);
    /// How long a statement waits for another connection's lock before it fails with "busy".
    void setBusyTimeoutMilliseconds(int milliseconds);

    /// Primary result code of the last failure (SQLITE_CORRUPT, SQLITE_NOTADB, ...), 0 when none.
    int lastCode() const { return code; }
    /// The operating system's errno behind the last failure (ENOSPC, EFBIG ...), 0 when none was given.
    int lastSystemError() const { return systemError; }
    /// Readable text of the last failure.
    const std::string& lastError() const { return error; }
    /// Records the connection's current error as the last failure; returns false for use in returns.
    bool fail();
    /// Forgets the last failure (a new try starts clean).
    void clearFailure() {
        code = 0;
        systemError = 0;
        error.clear();
    }
    /// Records a failure that did not come from SQLite itself.
    bool fail(int resultCode, const std::string& message);
    /// Rolls back the transaction under way, if any, keeping the failure that ended it as the last one
    /// (the rollback's own outcome never replaces it); returns false for use in returns.
    bool rollback();

    sqlite3* handle() const { return db; }

private:
    bool openWith(const std::string& name, int flags);

    sqlite3* db = nullptr;
    int code = 0;
    int systemError = 0;
    std::string error;
};

} // namespace md
