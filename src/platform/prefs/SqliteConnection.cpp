/*
 * Owns a raw SQLite handle and remembers the last failure beside it. Both ways of opening go
 * through openWith(), which first closes whatever was open. Failures end in fail(), which stores a
 * code and a text and returns false; these are kept apart from the handle, so they can still be
 * read after a failed open has closed it.
 */
#include "platform/prefs/SqliteConnection.h"

#include <sqlite3.h>

namespace md {

SqliteConnection::~SqliteConnection() { close(); }

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this == &other) return *this;
    close();
    db = other.db;
    code = other.code;
    systemError = other.systemError;
    error = std::move(other.error);
    // Without this both destructors would close the same handle.
    other.db = nullptr;
    other.code = 0;
    other.systemError = 0;
    other.error.clear();
    return *this;
}

bool SqliteConnection::open(const std::string& path) {
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

namespace {

// `path` as a file: URI, every byte outside the unreserved set percent-encoded ('?' and '#' included).
std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // Unsigned, so that a byte above 127 gives a table index of 8 to 15 below, not a negative one.
    // '?' is 0x3F and becomes "%3F".
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xf];
        }
    }
    return uri;
}

} // namespace

bool SqliteConnection::openReadOnly(const std::string& path, bool immutable) {
    if (!immutable) return openWith(path, SQLITE_OPEN_READONLY);
    // The path is encoded first, or a '?' in a folder name would start the URI's parameters too
    // early.
    return openWith(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool SqliteConnection::openWith(const std::string& name, int flags) {
    close();
    code = 0;
    error.clear();
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // Even a failed open hands back a handle that carries the message and must be closed.
        if (db == nullptr) return fail(SQLITE_NOMEM, "out of memory");
        // The message lives in the handle, so it is copied before close().
        fail();
        close();
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    return true;
}

void SqliteConnection::close() {
    if (db == nullptr) return;
    // If statements are still unfinalized, close_v2 puts off the release until the last of them is
    // finalized.
    sqlite3_close_v2(db);
    db = nullptr;
}

bool SqliteConnection::exec(const char* sql) {
    if (db == nullptr) return fail(SQLITE_MISUSE, "connection is not open");
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    systemError = sqlite3_system_errno(db);
    // Extended codes are on, and the low byte is the primary code: 778 (SQLITE_IOERR_WRITE)
    // becomes 10 (SQLITE_IOERR).
    return fail(rc & 0xff, text);
}

bool SqliteConnection::isReadOnly() const { return db != nullptr && sqlite3_db_readonly(db, "main") == 1; }

void SqliteConnection::setCheckpointOnClose(bool checkpoint) {
    // SQLite's option is the negative one: 1 turns the checkpoint off.
    if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpoint ? 0 : 1, nullptr);
}

void SqliteConnection::setBusyTimeoutMilliseconds(int milliseconds) {
    if (db != nullptr) sqlite3_busy_timeout(db, milliseconds);
}

bool SqliteConnection::fail() {
    if (db == nullptr) return fail(SQLITE_MISUSE, "connection is not open");
    systemError = sqlite3_system_errno(db);
    return fail(sqlite3_errcode(db) & 0xff, sqlite3_errmsg(db));
}

bool SqliteConnection::fail(int resultCode, const std::string& message) {
    code = resultCode;
    error = message;
    return false;
}

bool SqliteConnection::rollback() {
    // Copied because exec() overwrites all three when the ROLLBACK fails as well.
    const int failedCode = code;
    const int failedSystemError = systemError;
    const std::string failedMessage = error;
    // After some errors, such as a full disk, SQLite may already have rolled back by itself;
    // autocommit is then on again and a ROLLBACK would only fail.
    if (db != nullptr && !sqlite3_get_autocommit(db)) exec("ROLLBACK");
    systemError = failedSystemError;
    return fail(failedCode, failedMessage);
}

} // namespace md
