#pragma once
// Scene dressing for levels whose decisive moments run in slow motion: shows its cue object (a "TAP!"
// banner, say) while the global time scale is below 1 and, when the level gives one, while its window
// is still open (so the cue goes the moment the tap is taken); hidden otherwise. It reads no input and
// changes nothing but the cue's active flag.
//
//   addSlowMotionCue(engine, canvas, "tapCue", "TAP!").open = [&c] { return c.acceptsTap(); };
#include <functional>
#include <string>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Engine;
class GameObject;

class SlowMotionCue : public Cloneable<SlowMotionCue, Behaviour> {
public:
    GameObject* cue = nullptr;    ///< shown while time runs slow
    std::function<bool()> open;   ///< the level's window is open (always, if unset)

    /// Every tick: the cue follows the time scale and the window.
    void update() override;
};

/// A gold banner with `text` in dark letters of `fontSize`, centred `position` above the bottom of
/// `canvas` and `size` large, hidden: the look of every cue that says "do it now" (its text object is
/// `name` + "Text").
GameObject& addCueBanner(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text,
                         Vec2 position, Vec2 size, float fontSize);

/// A gold banner with `text` in large dark letters, low on `canvas`, hidden; the canvas gets the
/// SlowMotionCue that shows it. Returns the cue behaviour (set `open` for the level's window).
SlowMotionCue& addSlowMotionCue(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text);

} // namespace md
