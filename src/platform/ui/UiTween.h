#pragma once
// Tweens of a UI rect's anchored position (the screen-anchor tweens of the scene data).
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"

namespace md {

/// Moves the anchored position of `target`'s RectTransform to `to` (canvas units).
inline Tween& tweenAnchor(TweenSystem& tweens, GameObject& target, Vec2 to, Seconds duration) {
    GameObject* g = &target;
    return tweens.custom(target, duration, [g, to] {
        RectTransform* rt = g->get<RectTransform>();
        const Vec2 from = rt ? rt->anchoredPosition : Vec2{0.0f};
        return [rt, from, to](float k) {
            if (rt) rt->anchoredPosition = glm::mix(from, to, k);
        };
    });
}

/// Moves only the anchored y.
inline Tween& tweenAnchorY(TweenSystem& tweens, GameObject& target, float toY, Seconds duration) {
    GameObject* g = &target;
    return tweens.custom(target, duration, [g, toY] {
        RectTransform* rt = g->get<RectTransform>();
        const float from = rt ? rt->anchoredPosition.y : 0.0f;
        return [rt, from, toY](float k) {
            if (rt) rt->anchoredPosition.y = from + (toY - from) * k;
        };
    });
}

} // namespace md
