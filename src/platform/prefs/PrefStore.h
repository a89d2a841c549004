#pragma once
// The preference store: the game's saves, integers and strings by key, kept across scenes and restarts.
// A key holds either an integer or a string; setting one type replaces the other. Reading a key that is
// missing, or that holds the other type, gives 0 or "". Touched from the main thread only.
//
// Reads see every earlier write at once. A write reaches the disk later, through the store's writer:
// submit() hands the writes made since the last one over as one transaction (the session does it at the
// end of every tick), flush() also waits until the writer has committed them. Writes that belong
// together (a purchase's money and item) go in one PrefBatch, so no transaction ever splits them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace md {

/// Whether what the game writes is being kept on disk, and if not, why (the player is told, see
/// keepingNotice()).
enum class Keeping {
    Kept,       ///< written as it happens (or a store in memory that was never meant to persist: tests)
    Waiting,    ///< another program holds the saves file for a while; the writer keeps trying
    DiskFull,   ///< the disk (or the file's size limit) is full: the rest of the run is kept in memory
    ReadOnly,   ///< the saves can only be read: the run plays on from them in memory
    InUse,      ///< another running game holds the data folder
    Busy,       ///< another program held the file so long that the writer gave up
    Unwritable, ///< the file cannot be written for another reason (an I/O error, a removed folder)
    NoPlace,    ///< there is no data folder that can be used at all
};

/// The player's line for `keeping`: one short, calm sentence; "" for Keeping::Kept.
inline const char* keepingNotice(Keeping keeping) {
    switch (keeping) {
    case Keeping::Kept: return "";
    case Keeping::Waiting: return "Progress is waiting to be saved";
    case Keeping::DiskFull: return "Progress not saved: the disk is full";
    case Keeping::ReadOnly: return "Progress not saved: the saves are read-only";
    case Keeping::InUse: return "Progress not saved: the game is open twice";
    case Keeping::Busy: return "Progress not saved: the saves file is busy";
    case Keeping::Unwritable: return "Progress not saved: cannot write the saves";
    case Keeping::NoPlace: return "Progress not saved on this device";
    }
    return "";
}
/// The line shown for a while once progress is kept again.
inline constexpr const char* kKeptAgainNotice = "Progress is being saved again";

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual int getInt(const std::string& key) = 0;             ///< missing, or stored as a string -> 0
    virtual void setInt(const std::string& key, int value) = 0;
    virtual std::string getString(const std::string& key) = 0;  ///< missing, or stored as an int -> ""
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteAll() = 0;                               ///< removes every key
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };
    virtual std::vector<Entry> entries() = 0;                   ///< every key, sorted by key (for --print-prefs and tests)

    /// Opens and closes a group of writes that are committed together, all or none. Groups nest; the
    /// outermost close ends the group. Game code uses PrefBatch instead of calling these.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
    /// Hands every write made since the last submit to the writer as one transaction and returns at once;
    /// the writes of a group still open wait for its end.
    virtual void submit() = 0;
    /// submit(), then waits until the writer has committed everything handed over (or has given up).
    /// The exit calls it.
    virtual void flush() = 0;
    /// submit(), then waits at most `limit` for the writer; true when everything handed over is committed
    /// by then. A pause uses it, and a run without frames at a scene change: the saves catch up behind the
    /// game when the file is slow or held by someone else (keeping() says Waiting), instead of stopping it.
    virtual bool flushWithin(std::chrono::milliseconds limit) {
        (void)limit;
        flush();
        return true;
    }
    /// The number of the last transaction submit() handed to the writer (0 before the first; a store in
    /// memory has none): a mark for committedThrough().
    virtual std::uint64_t handedOver() const { return 0; }
    /// True once the writer has committed every transaction up to `mark` (or has given up, so nothing
    /// will wait for them any longer); never waits. A scene change asks it while the old scene is held.
    virtual bool committedThrough(std::uint64_t mark) {
        (void)mark;
        return true;
    }
    /// `listener` is called after each transaction the writer committed to the file: on the writer's own
    /// thread where there are threads, else inline in submit() (the web build syncs its files from it).
    /// A store in memory never calls it.
    virtual void setCommitListener(std::function<void()> listener) { (void)listener; }
    /// Whether writes are being kept just now (cheap: the session asks every tick).
    virtual Keeping keeping() { return Keeping::Kept; }
};

/// Writes made while a PrefBatch lives are committed in one transaction:
///     PrefBatch purchase(prefs());
///     prefs().setInt(keys::Money, money);
///     prefs().setString(keys::Clothesmat, set);
class PrefBatch {
public:
    explicit PrefBatch(PrefStore& store) : store(store) { store.beginBatch(); }
    ~PrefBatch() { store.endBatch(); }
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;

private:
    PrefStore& store;
};

} // namespace md
