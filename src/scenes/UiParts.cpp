/*
 * Builds UI objects in layers: uiPart spawns the child and gives it its rect, and the labels and
 * buttons add their components to that object. Both uiButton overloads end in the longer one,
 * which makes its caption through uiLabel. The click handler is taken by value and moved along
 * until the Button owns it.
 */
#include "scenes/UiParts.h"

#include <utility>

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

GameObject& uiPart(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect) {
    GameObject& g = engine.spawn(name, &parent);
    g.add<RectTransform>(rect);
    return g;
}

Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color) {
    return uiPart(engine, name, parent, rect).add<Text>(text, fontSize, color);
}

Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color, TextAlign align) {
    Text& t = uiLabel(engine, name, parent, rect, text, fontSize, color);
    t.align = align;
    return t;
}

GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, Color color, std::function<void()> onClick) {
    // The caption size follows the rect's height: a sizeDelta.y of 100 gives 42.
    return uiButton(engine, name, parent, rect, caption, rect.sizeDelta.y * 0.42f, color, std::move(onClick));
}

GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, float captionSize, Color color, std::function<void()> onClick) {
    GameObject& g = uiPart(engine, name, parent, rect);
    g.add<Image>(color, "round");
    g.add<Button>().onClick = std::move(onClick);
    // The caption is a child that fills the button's rect, so it is laid out with the button.
    uiLabel(engine, "caption", g, RectTransform::fill(), caption, captionSize, panelLook::kWhite);
    return g;
}

GameObject& uiCornerButton(Engine& engine, const std::string& name, GameObject& parent, std::function<void()> onClick) {
    // With the centre 88 in from the right and a side of 116, the right edge stays 30 inside the
    // parent.
    GameObject& g = uiPart(engine, name, parent, RectTransform::at({1.0f, 0.0f}, kCornerButtonFromCorner, Vec2{kCornerButtonSide}));
    g.add<Image>(panelLook::kCornerDisc, "circle");
    g.add<Button>().onClick = std::move(onClick);
    return g;
}

} // namespace md
