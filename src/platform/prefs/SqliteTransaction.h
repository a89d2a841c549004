#pragma once
// The one way the saves code writes: a transaction that commits only when every statement in it
// succeeded, retried as one busy-and-retry policy says. The preference writer and the analytics queue
// both write through runTransaction(). Private to the saves code.
//
//   const TransactionOutcome done = runTransaction(db, policy, [&] {
//       return insert.run() && update.run();    // false as soon as a statement fails
//   });
//
// A body that returns false is rolled back and never committed, whatever the connection says after it:
// a failed statement inside a transaction leaves the others in place, and committing them would write
// half of what belongs together.
#include <chrono>
#include <functional>
#include <string>

namespace md {

class SqliteConnection;

/// How patient a writer is with the file.
struct RetryPolicy {
    /// Another connection holding the write lock (busy) is retried with growing pauses (5 ms doubling up
    /// to 500 ms) until this much time has passed since the first try.
    std::chrono::milliseconds busyGiveUp{10000};
    /// Tries in all of a transaction that fails for any other reason (disk full, I/O error).
    int attemptsOnFailure = 3;
};

struct TransactionOutcome {
    bool committed = false;
    int code = 0;     ///< SQLite's primary result code of the last failure (0 when committed)
    std::string why;  ///< readable reason when not committed
};

/// Runs `body` between BEGIN IMMEDIATE and COMMIT, retrying the whole transaction as `policy` says.
/// `onFailedTry(code)` (may be empty) hears of every failed try before its pause, so a caller can tell
/// that its writes are waiting.
TransactionOutcome runTransaction(SqliteConnection& db, const RetryPolicy& policy, const std::function<bool()>& body,
                                  const std::function<void(int code)>& onFailedTry = {});

/// True for SQLite's "another connection holds the lock" codes.
bool meansBusy(int code);

} // namespace md
