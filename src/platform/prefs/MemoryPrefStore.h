#pragma once
// A preference store that lives in memory only: for tests, for runs whose data folder cannot be
// written ("saves are off"), and as the SQLite store's view of its own contents. Every write is whole
// at once, so batches, submit() and flush() have nothing to do here.
#include "platform/prefs/PrefStore.h"

#include <map>
#include <string>
#include <variant>

namespace md {

class MemoryPrefStore : public PrefStore {
public:
    int getInt(const std::string& key) override;
    void setInt(const std::string& key, int value) override;
    std::string getString(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    void deleteAll() override;
    std::vector<Entry> entries() override;
    /// True when `key` holds exactly this value, of this type.
    bool holds(const std::string& key, int value) const { return holdsValue(key, value); }
    bool holds(const std::string& key, const std::string& value) const { return holdsValue(key, value); }
    void beginBatch() override {}
    void endBatch() override {}
    void submit() override {}
    void flush() override {}
    /// What keeping() says: Kept unless the saves put this store in place of a file they could not write.
    void setKeeping(Keeping why) { notKept = why; }
    Keeping keeping() override { return notKept; }

private:
    template <typename T>
    bool holdsValue(const std::string& key, const T& value) const {
        const auto found = values.find(key);
        if (found == values.end()) return false;
        const T* held = std::get_if<T>(&found->second);
        return held != nullptr && *held == value;
    }

    std::map<std::string, std::variant<int, std::string>> values;
    Keeping notKept = Keeping::Kept;
};

} // namespace md
