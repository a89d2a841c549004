/*
 * Wraps one compiled SQLite statement through its cycle of prepare, bind, step, column reads and
 * reset. A failed bind returns nothing to its caller; its code waits in `bindFailure` until step()
 * reports it on the connection, and reset() clears it. Column reads apply to the row the last
 * step() reached, so they must come before the next step() or reset().
 */
#include "platform/prefs/SqliteStatement.h"

#include "platform/prefs/SqliteConnection.h"

#include <sqlite3.h>

namespace md {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement); }

bool SqliteStatement::prepare(SqliteConnection& connection, const char* sql) {
    // Stored before anything can fail, so that a later step() on the unprepared statement can
    // still report its error there.
    this->connection = &connection;
    sqlite3_finalize(statement);
    statement = nullptr;
    if (!connection.isOpen()) return connection.fail(SQLITE_MISUSE, "connection is not open");
    if (sqlite3_prepare_v3(connection.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        statement = nullptr;
        return connection.fail();
    }
    return true;
}

void SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: SQLite copies the bytes, so the caller's string may go away before step().
    // A null pointer would bind SQL NULL; an empty string must stay an empty string.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    const int rc = sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    // Keeps the first failure; a later one would hide the cause.
    if (rc != SQLITE_OK && bindFailure == 0) bindFailure = rc;
}

void SqliteStatement::bind(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(statement, index, value);
    if (rc != SQLITE_OK && bindFailure == 0) bindFailure = rc;
}

void SqliteStatement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(statement, index, value);
    if (rc != SQLITE_OK && bindFailure == 0) bindFailure = rc;
}

SqliteStatement::Step SqliteStatement::step() {
    if (statement == nullptr) {
        if (connection != nullptr) connection->fail(SQLITE_MISUSE, "statement is not prepared");
        return Step::Error;
    }
    // Running now would treat the parameter that failed to bind as NULL.
    if (bindFailure != 0) {
        // The low byte is the primary result code: extended code 3082 (0x0C0A) becomes 10,
        // SQLITE_IOERR.
        connection->fail(bindFailure & 0xff, sqlite3_errstr(bindFailure));
        return Step::Error;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    connection->fail();
    return Step::Error;
}

void SqliteStatement::reset() {
    if (statement == nullptr) return;
    // The result only repeats the last step's error, which step() has already reported.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    bindFailure = 0;
}

SqliteStatement::ColumnType SqliteStatement::columnType(int column) const {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

std::int64_t SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(statement, column); }

double SqliteStatement::columnReal(int column) const { return sqlite3_column_double(statement, column); }

std::string SqliteStatement::columnText(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // Asked for after the text, since sqlite3_column_text may convert the value and change its
    // length.
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0) return {};
    return std::string(bytes, static_cast<std::size_t>(size));
}

} // namespace md
