#pragma once
// What the window reports for one tick: pointer samples in order, keys pressed, focus and quit.
#include <optional>
#include <string>
#include <vector>

namespace md {

struct PointerSample {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    float x = 0.0f, y = 0.0f; ///< pixels from the window's top-left corner (drawable pixels)
};

struct PlatformEvents {
    std::vector<PointerSample> pointer;
    std::vector<std::string> keysDown;  ///< SDL key names of keys pressed, e.g. "P"
    std::optional<bool> paused;         ///< set when focus was lost (true) or regained (false)
    bool quit = false;
    int width = 0, height = 0;          ///< current drawable size in pixels
};

} // namespace md
