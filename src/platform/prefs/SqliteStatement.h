#pragma once
// A prepared statement on a SqliteConnection. Values only ever reach SQL through bind(), never as text
// pasted into the statement. Private to the saves code.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace md {

class SqliteConnection;

class SqliteStatement {
public:
    enum class Step { Row, Done, Error };
    /// What a column of the current row holds.
    enum class ColumnType { Integer, Real, Text, Blob, Null };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    /// Compiles fixed SQL text once, to be run many times; false (see the connection's lastError) on failure.
    bool prepare(SqliteConnection& connection, const char* sql);
    bool isPrepared() const { return statement != nullptr; }

    /// Binds parameter `index` (1-based). A failed bind makes the next step() fail.
    void bind(int index, std::string_view text);
    void bind(int index, std::int64_t value);
    void bind(int index, double value);

    /// Runs to the next row; Error leaves the reason on the connection.
    Step step();
    /// Runs a statement that returns no rows; false on failure.
    bool run() { return step() == Step::Done; }
    /// Makes the statement ready to run again and drops its bindings (also after a failure).
    void reset();

    ColumnType columnType(int column) const;
    std::int64_t columnInt(int column) const;
    double columnReal(int column) const;
    /// The column's bytes, embedded zero bytes included.
    std::string columnText(int column) const;

private:
    SqliteConnection* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    int bindFailure = 0;
};

/// Resets a statement when the scope that used it ends, whatever way it ends.
class StatementReset {
public:
    explicit StatementReset(SqliteStatement& statement) : statement(statement) {}
    ~StatementReset() { statement.reset(); }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    SqliteStatement& statement;
};

} // namespace md
