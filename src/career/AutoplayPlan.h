#pragma once
// The input plan a scene gives the --autoplay bot: scripted-input lines ("<seconds> <verb> <args>", the
// verbs of platform/input/ScriptedInput.h) with seconds counted from the scene's load. A level builder
// places one on any object of its scene:
//
//   e.spawn("autoplay").add<AutoplayPlan>().script = "1.0 drag-object ball aimTarget 0.4\n";
//
// `make`, when set, builds the lines instead, a frame after the scene started (to read what the start
// chose, such as a shot side). The bot plays the plan to win; the menu may give one to reach the play
// button (without one the bot enters the stored level itself).
#include <functional>
#include <string>

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

namespace md {

class Engine;

class AutoplayPlan : public Cloneable<AutoplayPlan> {
public:
    std::string script;
    std::function<std::string(Engine&)> make;
    /// The bot gives up on the level when no result has come after this long.
    Seconds resultWithinSeconds = 90.0f;
};

} // namespace md
