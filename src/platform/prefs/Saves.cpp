#include "platform/prefs/Saves.h"

#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefWriter.h"
#include "platform/analytics/SqliteAnalytics.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "platform/prefs/StoreFile.h"
#include "platform/services/Log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace md {
namespace {

constexpr const char* kFileName = "prefs.db";

std::unique_ptr<MemoryPrefStore> storeNotKept(Keeping why) {
    auto store = std::make_unique<MemoryPrefStore>();
    store->setKeeping(why);
    return store;
}

Saves inMemory(Log& log, const std::string& whyNot, Keeping why) {
    log.info("saves are off: " + whyNot + "; this run keeps its saves in memory only");
    Saves saves;
    saves.prefs = storeNotKept(why);
    saves.analytics = std::make_unique<MemoryAnalytics>();
    return saves;
}

// Saves that can be read but not written: the run starts from what the file holds and keeps its changes
// in memory. Nothing is written to the file, not even the analytics queue.
Saves readOnly(const std::string& dbPath, Log& log, const std::string& whyNot, Keeping why) {
    std::vector<PrefWrite> rows;
    std::string unread;
    if (!readStoreSnapshot(dbPath, rows, unread)) return inMemory(log, whyNot, why);
    log.info("saves are off: " + whyNot + "; this run plays on from them and keeps its changes in memory only");
    auto prefs = storeNotKept(why);
    for (const PrefWrite& row : rows) {
        if (row.kind == PrefWrite::Kind::Int)
            prefs->setInt(row.key, row.number);
        else
            prefs->setString(row.key, row.text);
    }
    Saves saves;
    saves.prefs = std::move(prefs);
    saves.analytics = std::make_unique<MemoryAnalytics>();
    return saves;
}

Saves open(const std::string& dataDir, Log& log, bool withAnalytics, const PrefWriterTuning& tuning) {
    namespace fs = std::filesystem;
    const fs::path folder = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return inMemory(log, "cannot create the data folder " + folder.string() + ": " + ec.message(), Keeping::NoPlace);
    if (!fs::is_directory(folder, ec))
        return inMemory(log, "the data folder " + folder.string() + " is not a folder", Keeping::NoPlace);
    const std::string dbPath = (folder / kFileName).string();

    // Nothing is checked, moved or written before this process holds the folder. A folder where no lock
    // can be had is one that cannot be written either, or one on a file system without locks: the store's
    // own checks below tell them apart.
    FolderLock::Outcome outcome = FolderLock::Outcome::NotPossible;
    std::string lockWhy;
    FolderLock lock = FolderLock::take(folder.string(), outcome, lockWhy);
    if (outcome == FolderLock::Outcome::InUse)
        return readOnly(dbPath, log, "the saves in " + folder.string() + " are in use by another running game",
                        Keeping::InUse);

    // A fresh store's layout is made by the writer's thread, not here: the game starts without its syncs.
    std::string whyNot;
    CheckedStore checked;
    if (!checkStoreFile(dbPath, log, checked, whyNot)) return readOnly(dbPath, log, whyNot, unwritableBecause(dbPath));
    const bool movedAside = checked.movedAside;
    std::unique_ptr<SqlitePrefStore> prefs = SqlitePrefStore::open(std::move(checked), dbPath, log, whyNot, tuning);
    if (!prefs) return readOnly(dbPath, log, whyNot, unwritableBecause(dbPath));
    prefs->holdLock(std::move(lock));

    Saves saves;
    saves.prefs = std::move(prefs);
    saves.persistent = true;
    saves.dbPath = dbPath;
    saves.startedAfresh = movedAside;
    if (withAnalytics) {
#if MATCHDAY_THREADS
        // Its connection opens on the analytics worker's thread (or wherever it is first needed).
        std::unique_ptr<SqliteAnalytics> queue = SqliteAnalytics::openLater(dbPath, log, SqliteAnalytics::kQueueLimit, tuning);
#else
        std::unique_ptr<SqliteAnalytics> queue = SqliteAnalytics::open(dbPath, log, whyNot, SqliteAnalytics::kQueueLimit, tuning);
#endif
        if (queue) {
            saves.queue = queue.get();
            saves.analytics = std::move(queue);
        } else {
            log.info("analytics: " + whyNot + "; events are not queued in this run");
        }
    }
    if (!saves.analytics) saves.analytics = std::make_unique<MemoryAnalytics>();
    return saves;
}

} // namespace

Saves openSaves(const std::string& dataDir, Log& log) { return open(dataDir, log, true, PrefWriterTuning{}); }

Saves openSaves(const std::string& dataDir, Log& log, const PrefWriterTuning& tuning) {
    return open(dataDir, log, true, tuning);
}

std::unique_ptr<PrefStore> openPrefStore(const std::string& dataDir, Log& log) {
    return open(dataDir, log, false, PrefWriterTuning{}).prefs;
}

std::string defaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/matchday";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/matchday";
    return "matchday-data";
}

} // namespace md
