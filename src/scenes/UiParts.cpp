#include "scenes/UiParts.h"

#include <utility>

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
constexpr Color kWhite = Color::rgb(255, 255, 255);
} // namespace

GameObject& uiPart(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect) {
    GameObject& g = engine.spawn(name, &parent);
    g.add<RectTransform>(rect);
    return g;
}

Text& uiLabel(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
              const std::string& text, float fontSize, Color color) {
    return uiPart(engine, name, parent, rect).add<Text>(text, fontSize, color);
}

GameObject& uiButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                     const std::string& caption, Color color, std::function<void()> onClick) {
    GameObject& g = uiPart(engine, name, parent, rect);
    g.add<Image>(color, "round");
    g.add<Button>().onClick = std::move(onClick);
    uiLabel(engine, "caption", g, RectTransform::fill(), caption, rect.sizeDelta.y * 0.42f, kWhite);
    return g;
}

} // namespace md
