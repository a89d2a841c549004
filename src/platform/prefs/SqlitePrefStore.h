#pragma once
// The real preference store: the "prefs" table of the saves file, one SQLite connection. Every set is its
// own transaction on a synchronous=FULL connection, so a set that returned survives a crash or power cut.
// Values reach SQL only as bound parameters. Open it through openSaves() / openPrefStore(), which check
// the file first.
//
// If the disk fails during a run (full, removed, locked for long by another process), the store logs
// one line and keeps the rest of the run in memory, starting from what it could still read, so the
// game carries on coherently.
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/SqliteConnection.h"
#include "platform/prefs/SqliteStatement.h"

#include <memory>
#include <string>

namespace md {

class Log;

class SqlitePrefStore : public PrefStore {
public:
    /// Opens the store in the checked saves file `dbPath`; null, with the reason in `whyNot`, on failure.
    /// `log` must outlive the store.
    static std::unique_ptr<SqlitePrefStore> open(const std::string& dbPath, Log& log, std::string& whyNot);

    int getInt(const std::string& key) override;
    void setInt(const std::string& key, int value) override;
    std::string getString(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteAll() override;
    std::vector<Entry> entries() override;

    /// False once a disk failure has moved the store to memory for the rest of the run.
    bool isPersistent() const { return fallback == nullptr; }

private:
    explicit SqlitePrefStore(Log& log) : log(log) {}
    /// Reads every readable entry from the file; false on a read failure.
    bool readEntries(std::vector<Entry>& all);
    /// Logs the failure once and carries on in memory from what the file still gives.
    void switchToMemory(const char* action);

    Log& log;
    std::string dbPath;
    SqliteConnection db;
    SqliteStatement selectValue;
    SqliteStatement upsertValue;
    SqliteStatement deleteEverything;
    SqliteStatement selectAll;
    std::unique_ptr<MemoryPrefStore> fallback;
};

} // namespace md
