#pragma once
// The real preference store: the "prefs" table of the saves file. The store keeps the whole table in
// memory: reads come from there and see every earlier write at once, and never touch the disk. Writes
// go to the store's writer (PrefWriter: its own connection and thread), which commits them in order, each
// tick's writes (and each PrefBatch) in one synchronous=FULL transaction. Values reach SQL only as bound
// parameters. Open it through openSaves() / openPrefStore(), which check the file first and take the
// data folder's lock, which the store then holds until it closes.
//
// If the disk fails during a run (full, removed, locked for long by another process), the writer gives
// up, the store logs one line and the rest of the run is kept in memory, with everything written so far,
// so the game carries on coherently.
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefWriter.h"
#include "platform/prefs/StoreFile.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace md {

class Log;

class SqlitePrefStore : public PrefStore {
public:
    /// Opens the store in the saves file `dbPath` that checkStoreFile() left in `checked`, whose connection
    /// becomes the writer's; null, with the reason in `whyNot`, on failure. A fresh store starts empty, with
    /// nothing read, and its writer lays the file out first. `log` must outlive the store.
    static std::unique_ptr<SqlitePrefStore> open(CheckedStore&& checked, const std::string& dbPath, Log& log,
                                                 std::string& whyNot, const PrefWriterTuning& tuning = {});
    /// Waits for every write, then closes.
    ~SqlitePrefStore() override;

    int getInt(const std::string& key) override { return contents.getInt(key); }
    void setInt(const std::string& key, int value) override;
    std::string getString(const std::string& key) override { return contents.getString(key); }
    void setString(const std::string& key, const std::string& value) override;
    void deleteAll() override;
    std::vector<Entry> entries() override { return contents.entries(); }
    void beginBatch() override;
    void endBatch() override;
    void submit() override;
    void flush() override;
    bool flushWithin(std::chrono::milliseconds limit) override;
    std::uint64_t handedOver() const override { return lastHandedOver; }
    bool committedThrough(std::uint64_t mark) override;
    void setCommitListener(std::function<void()> listener) override;
    /// Waiting while the writer has retried a busy file for kWaitingShownAfter; once it gave up, why.
    Keeping keeping() override;
    static constexpr std::chrono::milliseconds kWaitingShownAfter{1500};

    /// False once a disk failure has moved the store to memory for the rest of the run.
    bool isPersistent() const { return !gaveUp; }
    /// How many of the transactions handed over (one per submit() that had writes) the writer has
    /// committed, or dropped after giving up. May be called from the commit listener.
    std::uint64_t committedTransactions() const { return writer->committed(); }
    /// The journal mode and synchronous setting the writer's connection reported after opening.
    const PrefWriter::Settings& settings() const { return writer->settings(); }
    /// Holds the data folder's lock until the store closes.
    void holdLock(FolderLock lock) { folderLock = std::move(lock); }

private:
    explicit SqlitePrefStore(Log& log) : log(log) {}
    /// Keeps a write for the next submit (none once the writer gave up).
    void queue(PrefWrite write);
    /// Logs, once, that the writer gave up.
    void noticeGivingUp();
    Keeping whyGaveUp() const;

    Log& log;
    std::string dbPath;
    MemoryPrefStore contents;          ///< the table as the game sees it: the file plus every write since
    std::vector<PrefWrite> unsent;     ///< writes not handed to the writer yet, in order
    std::size_t batchStart = 0;        ///< where the open batch's writes begin in `unsent`
    int batchDepth = 0;
    std::uint64_t lastHandedOver = 0;
    bool gaveUp = false;
    Keeping gaveUpAs = Keeping::Kept; ///< why, once the writer gave up (asked every tick, it never changes)
    std::unique_ptr<PrefWriter> writer;
    FolderLock folderLock;             ///< released after the writer closed the file
};

} // namespace md
