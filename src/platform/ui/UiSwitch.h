#pragma once
// An on/off switch: a pill track with a round knob ("knob"); the whole switch is one button.
#include <functional>
#include <string>

namespace md {

class Engine;
class GameObject;
class RectTransform;

struct UiSwitch {
    GameObject* object = nullptr; ///< the tap target
    /// Green with the knob to the right when on, grey with it to the left when off.
    void show(bool on) const;
};

/// Builds a switch named `name` under `parent`, shown on; `onClick` runs on a tap.
UiSwitch uiSwitch(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                  std::function<void()> onClick);

} // namespace md
