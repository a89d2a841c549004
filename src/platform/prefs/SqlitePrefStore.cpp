#include "platform/prefs/SqlitePrefStore.h"

#include "platform/prefs/StoreFile.h"
#include "platform/services/Log.h"

#include <algorithm>
#include <limits>

namespace md {
namespace {

using Step = SqliteStatement::Step;
using ColumnType = SqliteStatement::ColumnType;

// A stored integer the game can use: an SQL integer within the range of int. Anything else (a real, a
// blob, a number past int, left there by an older build or an edited file) reads as missing.
bool usableInt(const SqliteStatement& row, int column, int& value) {
    if (row.columnType(column) != ColumnType::Integer) return false;
    const std::int64_t stored = row.columnInt(column);
    if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(stored);
    return true;
}

} // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::string& dbPath, Log& log, std::string& whyNot) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(log));
    store->dbPath = dbPath;
    const bool ready = openStoreConnection(store->db, dbPath) &&
                       store->selectValue.prepare(store->db, "SELECT value FROM prefs WHERE key = ?1") &&
                       store->upsertValue.prepare(store->db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)") &&
                       store->deleteEverything.prepare(store->db, "DELETE FROM prefs") &&
                       store->selectAll.prepare(store->db, "SELECT key, value FROM prefs");
    if (!ready) {
        whyNot = "cannot open the store in " + dbPath + ": " + store->db.lastError();
        return nullptr;
    }
    return store;
}

int SqlitePrefStore::getInt(const std::string& key) {
    if (fallback) return fallback->getInt(key);
    StatementReset done(selectValue);
    selectValue.bind(1, key);
    const Step step = selectValue.step();
    int value = 0;
    if (step == Step::Row && usableInt(selectValue, 0, value)) return value;
    if (step == Step::Error) {
        switchToMemory("read");
        return fallback->getInt(key);
    }
    return 0;
}

void SqlitePrefStore::setInt(const std::string& key, int value) {
    if (!fallback) {
        StatementReset done(upsertValue);
        upsertValue.bind(1, key);
        upsertValue.bind(2, static_cast<std::int64_t>(value));
        if (upsertValue.run()) return;
        switchToMemory("write");
    }
    fallback->setInt(key, value);
}

std::string SqlitePrefStore::getString(const std::string& key) {
    if (fallback) return fallback->getString(key);
    StatementReset done(selectValue);
    selectValue.bind(1, key);
    const Step step = selectValue.step();
    if (step == Step::Row && selectValue.columnType(0) == ColumnType::Text) return selectValue.columnText(0);
    if (step == Step::Error) {
        switchToMemory("read");
        return fallback->getString(key);
    }
    return {};
}

void SqlitePrefStore::setString(const std::string& key, const std::string& value) {
    if (!fallback) {
        StatementReset done(upsertValue);
        upsertValue.bind(1, key);
        upsertValue.bind(2, value);
        if (upsertValue.run()) return;
        switchToMemory("write");
    }
    fallback->setString(key, value);
}

void SqlitePrefStore::deleteAll() {
    if (!fallback) {
        StatementReset done(deleteEverything);
        if (deleteEverything.run()) return;
        switchToMemory("clear");
    }
    fallback->deleteAll();
}

std::vector<PrefStore::Entry> SqlitePrefStore::entries() {
    if (fallback) return fallback->entries();
    std::vector<Entry> all;
    if (readEntries(all)) return all;
    switchToMemory("read");
    return fallback->entries();
}

bool SqlitePrefStore::readEntries(std::vector<Entry>& all) {
    all.clear();
    StatementReset done(selectAll);
    Step step;
    while ((step = selectAll.step()) == Step::Row) {
        Entry entry;
        entry.key = selectAll.columnText(0);
        if (usableInt(selectAll, 1, entry.intValue)) {
            entry.isInt = true;
        } else if (selectAll.columnType(1) == ColumnType::Text) {
            entry.stringValue = selectAll.columnText(1);
        } else {
            continue; // reads as missing, so it is not listed either
        }
        all.push_back(std::move(entry));
    }
    // Byte order, the same as MemoryPrefStore, whatever collation the file uses.
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return step == Step::Done;
}

void SqlitePrefStore::switchToMemory(const char* action) {
    const std::string reason = db.lastError();
    std::vector<Entry> kept;
    const bool readable = readEntries(kept);
    fallback = std::make_unique<MemoryPrefStore>();
    for (const Entry& entry : kept) {
        if (entry.isInt)
            fallback->setInt(entry.key, entry.intValue);
        else
            fallback->setString(entry.key, entry.stringValue);
    }
    log.info(std::string("saves are off: could not ") + action + " " + dbPath + " (" + reason + "); " +
             (readable ? "the rest of this run is kept in memory"
                       : "the rest of this run is kept in memory, from what could still be read"));
}

} // namespace md
