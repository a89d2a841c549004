#pragma once
// Scripted input: a text plan of lines "<seconds> <verb> <args>" played into the pointer as real input.
//   down x y | move x y | up | tap x y | key P | tap-object NAME | drag-object FROM TO SECONDS |
//   press-button NAME
// Times are real seconds from the start of the run; x, y are 0..1 of the screen from its top-left; NAME
// is a scene object's name, found when the line plays and aimed at through the real camera.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/input/Input.h"

namespace md {

class Engine;
class GameObject;

struct ScriptStep {
    ClockTime at = 0.0;
    std::string verb;
    std::vector<std::string> args;
    int line = 0;
};

/// Limits on a script, so a runaway input (a device, a generated file gone wrong) is refused by name:
/// bytes of one line, steps in all, and bytes of a script file (the reader's limit).
inline constexpr std::size_t kMaxScriptLineBytes = 4096;
inline constexpr std::size_t kMaxScriptSteps = 500000;
inline constexpr std::size_t kMaxScriptFileBytes = 32u << 20;

/// Parses a plan; a bad line gives an error naming the line and is skipped. Times must be finite and 0 or
/// more, x and y finite in 0..1, drag seconds finite and above 0.
std::vector<ScriptStep> parseScript(const std::string& text, std::vector<std::string>* errors = nullptr);

/// Where a named object is on the screen, in pixels: the centre of a UI rect, else its collider's centre
/// or position seen through the real camera. Empty when there is no such object or it is behind the camera.
std::optional<Vec2> screenPositionOf(Engine& engine, const GameObject& object);
std::optional<Vec2> screenPositionOf(Engine& engine, const std::string& name);

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptStep> steps = {});
    void add(ScriptStep step);
    /// Plays every step due by real time `now` into `pointer` (call once per tick, before taking the frame).
    void feed(ClockTime now, Engine& engine, PointerTracker& pointer);
    bool finished() const;
    /// Problems met while playing (an unknown object, say); each also goes to the engine's log.
    const std::vector<std::string>& problems() const { return issues; }

private:
    struct Drag {
        std::string from, to;
        double start, length;
        std::uint64_t fromId = 0, toId = 0; ///< the objects found last tick
    };
    /// The first live object named `name`, found again only when the one found before (`id`) is gone or
    /// renamed: a drag asks every tick, and a stadium has over a thousand objects to look through.
    static GameObject* findAgain(Engine& engine, const std::string& name, std::uint64_t& id);
    void run(const ScriptStep& step, Engine& engine, PointerTracker& pointer, ClockTime now);
    void problem(Engine& engine, const std::string& text);

    std::vector<ScriptStep> steps;
    std::size_t next = 0;
    std::optional<Drag> drag;
    int pendingUpTicks = 0; ///< a tap is held for one tick, then released
    std::vector<std::string> issues;
};

} // namespace md
