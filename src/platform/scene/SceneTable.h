#pragma once
// The scenes of the game by build index: a name and the builder that lays the scene out.
#include <functional>
#include <map>
#include <string>

namespace md {

class Engine;
using SceneBuilder = std::function<void(Engine&)>;

class SceneTable {
public:
    struct Entry {
        std::string name;
        SceneBuilder build;
    };
    void add(int index, std::string name, SceneBuilder build) { entries[index] = {std::move(name), std::move(build)}; }
    const Entry* find(int index) const {
        auto it = entries.find(index);
        return it == entries.end() ? nullptr : &it->second;
    }
    bool contains(int index) const { return entries.count(index) != 0; }
    const std::map<int, Entry>& all() const { return entries; }

private:
    std::map<int, Entry> entries;
};

} // namespace md
