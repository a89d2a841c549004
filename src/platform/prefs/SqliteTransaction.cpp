#include "platform/prefs/SqliteTransaction.h"

#include "platform/prefs/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/core/Threads.h"
#if MATCHDAY_THREADS
#include <thread>
#endif

namespace md {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kFirstPause{5};
constexpr std::chrono::milliseconds kLongestPause{500};

void pauseFor(std::chrono::milliseconds pause) {
#if MATCHDAY_THREADS
    std::this_thread::sleep_for(pause);
#else
    sqlite3_sleep(static_cast<int>(pause.count()));
#endif
}

// One try: false (the transaction rolled back, the failure on the connection) unless all of it committed.
bool tryOnce(SqliteConnection& db, const std::function<bool()>& body) {
    if (!db.exec("BEGIN IMMEDIATE")) return db.rollback();
    if (!body()) {
        // A statement failed: what the others did must not be committed. A body that failed without
        // leaving a failure on the connection still counts as one.
        if (db.lastCode() == 0) db.fail(SQLITE_ERROR, "a statement of the transaction failed");
        return db.rollback();
    }
    if (!db.exec("COMMIT")) return db.rollback();
    return true;
}

} // namespace

bool meansBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

TransactionOutcome runTransaction(SqliteConnection& db, const RetryPolicy& policy, const std::function<bool()>& body,
                                  const std::function<void(int code)>& onFailedTry) {
    const Clock::time_point began = Clock::now();
    std::chrono::milliseconds pause = kFirstPause;
    int failures = 0;
    TransactionOutcome outcome;
    for (;;) {
        db.clearFailure();
        if (tryOnce(db, body)) {
            outcome.committed = true;
            return outcome;
        }
        outcome.code = db.lastCode();
        if (meansBusy(outcome.code)) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
            if (waited >= policy.busyGiveUp) {
                outcome.why = db.lastError() + ", still after " + std::to_string(waited.count()) + " ms of retries";
                return outcome;
            }
            pause = std::min(pause, policy.busyGiveUp - waited);
        } else if (++failures >= policy.attemptsOnFailure) {
            outcome.why = db.lastError();
            return outcome;
        }
        if (onFailedTry) onFailedTry(outcome.code);
        pauseFor(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

} // namespace md
