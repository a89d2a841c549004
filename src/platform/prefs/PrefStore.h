#pragma once
// The preference store: the game's saves, integers and strings by key, kept across scenes and restarts.
// A key holds either an integer or a string; setting one type replaces the other. Reading a key that is
// missing, or that holds the other type, gives 0 or "". Touched from the main thread only.
#include <string>
#include <vector>

namespace md {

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
};

} // namespace md
