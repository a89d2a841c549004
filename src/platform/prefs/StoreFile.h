#pragma once
// The saves file on disk (prefs.db): its layout, the settings every connection to it uses, and the check
// made when the game opens it. Private to the saves code; the rest of the game goes through openSaves().
#include <string>

namespace md {

class Log;
class SqliteConnection;

/// Opens a connection to the saves file with the settings saves rely on: synchronous=FULL (a write that
/// returned survives a crash or a power cut) and a short wait when another process holds the lock.
bool openStoreConnection(SqliteConnection& connection, const std::string& dbPath);

/// Makes `dbPath` hold a valid, current saves file, in write-ahead-log mode. A missing or empty file
/// becomes a fresh store. A file that is not a store (random bytes, truncated, another layout) is moved
/// aside to `<dbPath>.corrupt-YYYYMMDD-HHMMSS` together with its -wal/-shm, with one log line, and a fresh
/// store takes its place. False, with the reason in `whyNot`, when the file cannot be used at all.
bool prepareStoreFile(const std::string& dbPath, Log& log, std::string& whyNot);

} // namespace md
