#include "platform/prefs/SqlitePrefStore.h"

#include "platform/services/Log.h"

#include <sqlite3.h>

#include <cerrno>

namespace md {

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(CheckedStore&& checked, const std::string& dbPath, Log& log,
                                                       std::string& whyNot, const PrefWriterTuning& tuning) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(log));
    store->dbPath = dbPath;
    const bool fresh = checked.fresh;
    store->writer = PrefWriter::open(std::move(checked), dbPath, tuning, log, whyNot);
    if (!store->writer) return nullptr;
    std::vector<PrefWrite> rows;
    if (!fresh && !store->writer->readAll(rows)) {
        whyNot = "cannot read the store in " + dbPath;
        return nullptr;
    }
    for (const PrefWrite& row : rows) {
        if (row.kind == PrefWrite::Kind::Int)
            store->contents.setInt(row.key, row.number);
        else
            store->contents.setString(row.key, row.text);
    }
    store->writer->start();
    return store;
}

SqlitePrefStore::~SqlitePrefStore() {
    // A batch left open has nothing more to wait for.
    batchDepth = 0;
    flush();
    writer.reset();
}

// A write that leaves a value as it is is dropped: after every transaction the file holds what it would
// have held with it, and the disk is spared a flush (each level's start stores the "Level" it already has).

void SqlitePrefStore::setInt(const std::string& key, int value) {
    if (contents.holds(key, value)) return;
    contents.setInt(key, value);
    queue(PrefWrite{PrefWrite::Kind::Int, key, value, {}});
}

void SqlitePrefStore::setString(const std::string& key, const std::string& value) {
    if (contents.holds(key, value)) return;
    contents.setString(key, value);
    queue(PrefWrite{PrefWrite::Kind::String, key, 0, value});
}

void SqlitePrefStore::deleteAll() {
    contents.deleteAll();
    queue(PrefWrite{PrefWrite::Kind::DeleteAll, {}, 0, {}});
}

void SqlitePrefStore::queue(PrefWrite write) {
    if (!gaveUp) unsent.push_back(std::move(write));
}

void SqlitePrefStore::beginBatch() {
    if (batchDepth++ == 0) batchStart = unsent.size();
}

void SqlitePrefStore::endBatch() {
    if (batchDepth > 0) --batchDepth;
}

void SqlitePrefStore::submit() {
    noticeGivingUp();
    if (gaveUp) {
        unsent.clear();
        return;
    }
    // An open batch's writes wait for its end, so no transaction holds half of one.
    const std::size_t ready = batchDepth > 0 ? batchStart : unsent.size();
    if (ready == 0) return;
    std::vector<PrefWrite> handed(std::make_move_iterator(unsent.begin()),
                                  std::make_move_iterator(unsent.begin() + static_cast<std::ptrdiff_t>(ready)));
    unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(ready));
    batchStart = 0;
    lastHandedOver = writer->enqueue(std::move(handed));
}

void SqlitePrefStore::flush() {
    submit();
    writer->waitFor(lastHandedOver);
    noticeGivingUp();
}

bool SqlitePrefStore::flushWithin(std::chrono::milliseconds limit) {
    submit();
    const bool done = writer->waitFor(lastHandedOver, limit);
    noticeGivingUp();
    return done;
}

bool SqlitePrefStore::committedThrough(std::uint64_t mark) {
    noticeGivingUp();
    return writer->committed() >= mark;
}

void SqlitePrefStore::setCommitListener(std::function<void()> listener) {
    writer->setCommitListener(std::move(listener));
}

Keeping SqlitePrefStore::keeping() {
    noticeGivingUp();
    if (gaveUp) return gaveUpAs;
    int code = 0;
    const std::chrono::milliseconds troubled = writer->troubleFor(code);
    if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && troubled >= kWaitingShownAfter) return Keeping::Waiting;
    return Keeping::Kept;
}

// Worked out once, when the writer gives up: it never takes up again, and the answer asks the disk.
Keeping SqlitePrefStore::whyGaveUp() const {
    int systemError = 0;
    const int code = writer->gaveUpCode(&systemError);
    // A file that may grow no further (a size limit) is as full as a full disk.
    if (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT) return Keeping::DiskFull;
    switch (code) {
    case SQLITE_FULL: return Keeping::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return Keeping::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Keeping::Busy;
    default: return unwritableBecause(dbPath);
    }
}

void SqlitePrefStore::noticeGivingUp() {
    if (gaveUp) return;
    std::string why;
    if (!writer->gaveUp(why)) return;
    gaveUp = true;
    gaveUpAs = whyGaveUp();
    unsent.clear();
    log.info("saves are off: could not write " + dbPath + " (" + why + "); the rest of this run is kept in memory");
}

} // namespace md
