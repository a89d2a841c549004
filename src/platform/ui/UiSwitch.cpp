/*
 * Builds a switch as a track object carrying the image and the button, with one child for the
 * knob; show() then recolours the track and re-anchors the knob to the other end, finding it as
 * child 0, so nothing may come before it.
 */
#include "platform/ui/UiSwitch.h"

#include <utility>

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kSwitchOn = Color::rgb(52, 190, 90);
constexpr Color kSwitchOff = Color::rgb(150, 156, 172);
constexpr float kKnobInset = 8.0f;
} // namespace

UiSwitch uiSwitch(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect,
                  std::function<void()> onClick) {
    GameObject& g = engine.spawn(name, &parent);
    g.add<RectTransform>(rect);
    g.add<Image>(kSwitchOn, "round");
    g.add<Button>().onClick = std::move(onClick);
    const float knob = rect.sizeDelta.y - 2.0f * kKnobInset;
    GameObject& k = engine.spawn("knob", &g);
    k.add<RectTransform>(RectTransform::at({1.0f, 0.5f}, {-kKnobInset - knob * 0.5f, 0.0f}, Vec2{knob}));
    k.add<Image>(kWhite, "circle");
    return UiSwitch{&g};
}

void UiSwitch::show(bool on) const {
    object->get<Image>()->color = on ? kSwitchOn : kSwitchOff;
    RectTransform& knob = *object->transform.child(0).gameObject().get<RectTransform>();
    // Mirrors the placement at build time: a rect 76 high gives a knob 60 across, centred 30 + 8 =
    // 38 in from its end.
    const float offset = knob.sizeDelta.x * 0.5f + kKnobInset;
    knob.anchorMin.x = knob.anchorMax.x = on ? 1.0f : 0.0f;
    knob.anchoredPosition.x = on ? -offset : offset;
}

} // namespace md
