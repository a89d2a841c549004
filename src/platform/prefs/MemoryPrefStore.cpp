/*
 * Answers every call from one ordered map whose values are either an int or a string, so a write
 * shows in the next read and nothing outlasts the object.
 */
#include "platform/prefs/MemoryPrefStore.h"

namespace md {

int MemoryPrefStore::getInt(const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return 0;
    // get_if gives null when the key holds a string, so the wrong type reads as 0, just like a
    // missing key.
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : 0;
}

void MemoryPrefStore::setInt(const std::string& key, int value) { values[key] = value; }

std::string MemoryPrefStore::getString(const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return {};
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string();
}

void MemoryPrefStore::setString(const std::string& key, const std::string& value) { values[key] = value; }

void MemoryPrefStore::deleteAll() { values.clear(); }

std::vector<PrefStore::Entry> MemoryPrefStore::entries() {
    // std::map orders keys byte by byte, the same order the SQLite store reports.
    std::vector<Entry> all;
    all.reserve(values.size());
    for (const auto& [key, value] : values) {
        Entry entry;
        entry.key = key;
        if (const int* number = std::get_if<int>(&value)) {
            entry.isInt = true;
            entry.intValue = *number;
        } else {
            // The variant has just two types, so a value that is not an int is a string here.
            entry.stringValue = std::get<std::string>(value);
        }
        all.push_back(std::move(entry));
    }
    return all;
}

} // namespace md
