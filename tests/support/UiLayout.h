#pragma once
// Layout checks for a corner button (the pause button, the menu's gear): what it meets on the screen.
#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md::test {

inline bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

inline bool within(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

/// The first visible picture, text or button drawn anywhere but under `own` whose rect meets `button`'s
/// (a backdrop over nine tenths of the screen or more aside); "" when there is none.
inline std::string firstMet(Engine& engine, const GameObject& button, const GameObject& own) {
    const ScreenRect at = engine.ui().screenRect(button);
    const Vec2 screen = engine.screenSize();
    for (const GameObject* g : engine.ui().drawOrder()) {
        if (within(*g, own) || !(g->get<Image>() || g->get<Text>() || g->get<Button>())) continue;
        const ScreenRect r = engine.ui().screenRect(*g);
        if ((r.max.x - r.min.x) * (r.max.y - r.min.y) > 0.9f * screen.x * screen.y) continue;
        if (overlaps(at, r)) return g->name;
    }
    return "";
}

/// True when `rect` lies inside the screen less its safe-area insets.
inline bool insideSafeArea(Engine& engine, const ScreenRect& rect) {
    const ScreenInsets& in = engine.ui().safeInsets();
    const Vec2 s = engine.screenSize();
    return rect.min.x >= in.left && rect.min.y >= in.top && rect.max.x <= s.x - in.right && rect.max.y <= s.y - in.bottom;
}

} // namespace md::test
