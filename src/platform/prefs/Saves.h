#pragma once
// Where the game's saves come from: the preference store and the analytics client, both in one SQLite
// file `prefs.db` in the data folder, or both in memory when that folder cannot be used.
//
// One process at a time saves in a data folder: it holds the folder's lock (prefs.lock) for the run.
//
// Opening costs the calling thread no sync: a first start (no file, or an empty one) begins with empty
// saves at once and the store's writer thread lays the file out before its first commit; the analytics
// queue opens its own connection on the analytics worker's thread, after that layout.
//
// Faults never stop the game and each is logged in one line: a file that is not a valid store is moved
// aside (prefs.db.corrupt-YYYYMMDD-HHMMSS, with its -wal/-shm) and a fresh one is started. When the saves
// can be read but not written (a file or folder that can only be read, a full disk, or another running
// game holding the folder), the run starts from what they hold and keeps its changes in memory; a data
// folder that cannot be used at all turns saves off for the run. Both say "saves are off: ...".
#include "platform/prefs/PrefStore.h"
#include "platform/analytics/Analytics.h"

#include <memory>
#include <string>

namespace md {

class Log;
class SqliteAnalytics;
struct PrefWriterTuning;

struct Saves {
    std::unique_ptr<PrefStore> prefs;          ///< never null
    std::unique_ptr<AnalyticsClient> analytics; ///< never null
    SqliteAnalytics* queue = nullptr;          ///< the durable queue behind `analytics`, for an uploader; null when saves are off
    bool persistent = false;                   ///< false when both live in memory
    std::string dbPath;                        ///< the saves file; empty when saves are off
    bool startedAfresh = false;                ///< the file was no valid store: moved aside, a new career begun
};

/// Opens the saves in `dataDir` ("" = the current folder), creating the folder and its parents when
/// needed. `log` must outlive them.
Saves openSaves(const std::string& dataDir, Log& log);
/// The same, with a writer as patient as `tuning` says (tests).
Saves openSaves(const std::string& dataDir, Log& log, const PrefWriterTuning& tuning);
/// The preference store alone, as openSaves() would give it.
std::unique_ptr<PrefStore> openPrefStore(const std::string& dataDir, Log& log);
/// `$XDG_DATA_HOME/matchday`, or `$HOME/.local/share/matchday` when XDG_DATA_HOME is unset or not absolute.
std::string defaultDataDir();

} // namespace md
