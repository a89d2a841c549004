#pragma once
// Pointer and key state for one tick: the one pointer (mouse or a finger) and the keys pressed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace md {

/// What the pointer and keyboard did during one tick.
struct InputFrame {
    bool pressed = false;  ///< the pointer went down during this tick
    bool held = false;     ///< the pointer is down at the end of this tick
    bool released = false; ///< the pointer went up during this tick
    Vec2 position{0.0f};   ///< pixels from the screen's top-left corner
    std::vector<std::string> keysDown;
};

/// The engine's view of input for the current tick.
class Input {
public:
    bool pressed() const { return frame.pressed; }
    bool held() const { return frame.held; }
    bool released() const { return frame.released; }
    Vec2 position() const { return frame.position; }
    /// True when `key` (an SDL key name such as "P") went down during this tick.
    bool keyDown(const std::string& key) const {
        return std::find(frame.keysDown.begin(), frame.keysDown.end(), key) != frame.keysDown.end();
    }
    void set(InputFrame next) { frame = std::move(next); }
    /// This tick's pointer is not the game's to see (the UI keeps it): no press, hold or release.
    void hidePointer() { frame.pressed = frame.held = frame.released = false; }
    const InputFrame& current() const { return frame; }

private:
    InputFrame frame;
};

/// Folds a stream of pointer samples into per-tick frames: a press and release inside one tick both count.
class PointerTracker {
public:
    void down(Vec2 at) {
        position = at;
        isDown = true;
        pendingPressed = true;
    }
    void move(Vec2 at) { position = at; }
    void up(Vec2 at) {
        position = at;
        if (isDown) pendingReleased = true;
        isDown = false;
    }
    void up() { up(position); }
    void key(std::string name) { pendingKeys.push_back(std::move(name)); }
    /// The frame for the tick that is starting; clears the per-tick edges.
    InputFrame takeFrame() {
        InputFrame f;
        f.pressed = pendingPressed;
        f.released = pendingReleased;
        f.held = isDown;
        f.position = position;
        f.keysDown = std::move(pendingKeys);
        pendingKeys.clear();
        pendingPressed = pendingReleased = false;
        return f;
    }
    bool down() const { return isDown; }
    Vec2 at() const { return position; }

private:
    Vec2 position{0.0f};
    bool isDown = false;
    bool pendingPressed = false;
    bool pendingReleased = false;
    std::vector<std::string> pendingKeys;
};

} // namespace md
