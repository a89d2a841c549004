#pragma once
// Small UI pieces the pause menu and the settings panel are built from: a rect, a label and a rounded
// button with a caption.
#include <functional>
#include <string>

#include "platform/core/Types.h"

namespace md {

class Button;
class Engine;
class GameObject;
class RectTransform;
class Text;

/// An object with a RectTransform under `parent`.
GameObject& uiPart(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect);
/// A label centred in its rect.
Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color);
/// A rounded button in `color` with a white caption (child "caption"); returns the tapped object.
GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, Color color, std::function<void()> onClick);

} // namespace md
