/*
 * Lays out the UI tree, draws it and turns pointer presses into button clicks. Attached canvases
 * register with the system; drawOrder() flattens the active ones into a back-to-front list that
 * draw() walks forwards and buttonAt() walks backwards. Both get their rectangles from
 * screenRect(), so hits match what is drawn. place() works in canvas units with y up, inside the
 * safe area, and screenRect() converts to pixels with y down. A press is remembered between
 * handlePointer() calls until its release.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace md {

void Canvas::onAttach() { engine().ui().add(*this); }
void Canvas::onDetach() { engine().ui().remove(*this); }

void UiSystem::remove(Canvas& c) {
    canvases.erase(std::remove(canvases.begin(), canvases.end(), &c), canvases.end());
    // The pressed button may belong to the canvas going away, so a press under way ends without a
    // click.
    pressed = nullptr;
}

void UiSystem::setSafeInsets(ScreenInsets in) {
    // A negative inset would push the safe area past the screen's edge.
    insets = {std::max(in.top, 0.0f), std::max(in.right, 0.0f), std::max(in.bottom, 0.0f), std::max(in.left, 0.0f)};
}

// The screen less the insets, never below a pixel (insets larger than a tiny window are ignored then).
Vec2 UiSystem::safeSize() const {
    const Vec2 s = engine.screenSize();
    const Vec2 safe{s.x - insets.left - insets.right, s.y - insets.top - insets.bottom};
    return {safe.x >= 1.0f ? safe.x : s.x, safe.y >= 1.0f ? safe.y : s.y};
}

float UiSystem::scaleFactor() const { return canvasScale(safeSize()); }

UiSystem::Placed UiSystem::place(const GameObject& object) const {
    const RectTransform* rt = object.get<RectTransform>();
    const Transform* parentT = object.transform.parent();
    Placed parent;
    if (!rt || object.get<Canvas>() || !parentT) {
        // The safe area in canvas units (y up, so the bottom inset is the lower edge).
        const float k = scaleFactor();
        const Vec2 screen = engine.screenSize();
        const Vec2 safe = safeSize();
        // An axis whose insets were ignored, or are zero, starts at the screen's edge, in step
        // with safeSize().
        const Vec2 low{safe.x == screen.x ? 0.0f : insets.left, safe.y == screen.y ? 0.0f : insets.bottom};
        parent = {low / k, (low + safe) / k};
        if (!rt || object.get<Canvas>()) return parent;
    } else {
        parent = place(parentT->gameObject());
    }
    const Vec2 psize = parent.max - parent.min;
    const Vec2 aMin = parent.min + rt->anchorMin * psize;
    const Vec2 aMax = parent.min + rt->anchorMax * psize;
    // sizeDelta adds to the span between the anchors: in a parent 1000 wide, anchors 0 and 1 with
    // -40 give 960, while equal anchors make it the whole size.
    const Vec2 size = (aMax - aMin) + rt->sizeDelta;
    const Vec2 pivotAt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    // The object's local scale grows the rect about its pivot (children follow).
    const Vec2 scale{object.transform.localScale.x, object.transform.localScale.y};
    // Size 100 with pivot 0.5 at 500 and scale 2 covers 400 to 600. Children gain only through
    // their anchors; their own sizeDelta and anchoredPosition are not scaled.
    Placed own{pivotAt - size * rt->pivot * scale, pivotAt + size * (Vec2{1.0f} - rt->pivot) * scale};
    return own;
}

ScreenRect UiSystem::screenRect(const GameObject& object) const {
    if (!object.get<RectTransform>() && !object.get<Canvas>()) return {};
    const Placed p = place(object);
    const float k = scaleFactor();
    const float h = engine.screenSize().y;
    // The flip swaps the edges: the top comes from max.y. It uses the full screen height because
    // place() has already added the bottom inset.
    return {Vec2{p.min.x * k, h - p.max.y * k}, Vec2{p.max.x * k, h - p.min.y * k}};
}

// A canvas's own image, or one stretched over the whole of it: a backdrop, drawn to the screen's edges.
bool UiSystem::fillsCanvas(const GameObject& object) const {
    if (object.get<Canvas>()) return true;
    const RectTransform* rt = object.get<RectTransform>();
    const Transform* parent = object.transform.parent();
    return rt && parent && parent->gameObject().get<Canvas>() && rt->anchorMin == Vec2{0.0f} &&
           rt->anchorMax == Vec2{1.0f} && rt->sizeDelta == Vec2{0.0f} && rt->anchoredPosition == Vec2{0.0f} &&
           object.transform.localScale.x == 1.0f && object.transform.localScale.y == 1.0f;
}

// Parents come before their children and later siblings on top; an inactive object hides its whole
// subtree.
void UiSystem::collect(const GameObject& object, std::vector<const GameObject*>& out) const {
    if (!object.activeSelf() || object.destroyed()) return;
    out.push_back(&object);
    for (const Transform* c : object.transform.childList()) collect(c->gameObject(), out);
}

std::vector<const GameObject*> UiSystem::drawOrder() const {
    std::vector<Canvas*> sorted;
    for (Canvas* c : canvases)
        if (c->enabled && c->gameObject().activeInHierarchy()) sorted.push_back(c);
    // Stable, so canvases with equal sortOrder keep their order in the list.
    std::stable_sort(sorted.begin(), sorted.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<const GameObject*> out;
    for (Canvas* c : sorted) collect(c->gameObject(), out);
    return out;
}

// Only usable buttons count: images, text and disabled buttons on top let the press through to one
// below.
Button* UiSystem::buttonAt(Vec2 pixel) const {
    const auto order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Button* b = (*it)->get<Button>();
        if (!b || !b->enabled || !b->interactable) continue;
        if (screenRect(**it).contains(pixel)) return b;
    }
    return nullptr;
}

bool UiSystem::handlePointer(const InputFrame& input) {
    if (input.pressed) {
        pressed = buttonAt(input.position);
        keeping = pressed && pressed->keepsGesture;
    }
    // Read before the release clears it, so the releasing frame still belongs to the gesture.
    const bool kept = keeping;
    if (input.released) {
        Button* over = buttonAt(input.position);
        Button* was = pressed;
        pressed = nullptr;
        keeping = false;
        // A click needs press and release on the same button; sliding off cancels it. The state is
        // already reset when the callbacks run.
        if (was && was == over) {
            if (engine.onSound) engine.onSound("click");
            was->click();
        }
    }
    return kept;
}

void UiSystem::draw(RenderFrame& frame) const {
    const float k = scaleFactor();
    for (const GameObject* g : drawOrder()) {
        const ScreenRect r = screenRect(*g);
        if (const Image* img = g->get<Image>(); img && img->enabled) {
            DrawUI d;
            d.kind = DrawUI::Kind::Rect;
            d.min = r.min;
            d.max = r.max;
            // Only the drawn image grows to the screen's edges; hit tests keep the safe-area
            // rectangle.
            if (fillsCanvas(*g)) {
                d.min = Vec2{0.0f};
                d.max = engine.screenSize();
            }
            d.color = img->color.vec();
            d.sprite = img->sprite;
            frame.ui.push_back(d);
        }
        if (const ScrollBar* sb = g->get<ScrollBar>(); sb && sb->enabled) {
            DrawUI track;
            track.min = r.min;
            track.max = r.max;
            track.color = sb->track.vec();
            track.sprite = "round";
            frame.ui.push_back(track);
            DrawUI handle = track;
            const float w = (r.max.x - r.min.x) * std::clamp(sb->size, 0.05f, 1.0f);
            // The handle travels over what it leaves free: track 200, size 0.25 and value 0.5 give
            // a width of 50, starting 75 in.
            const float x = r.min.x + (r.max.x - r.min.x - w) * std::clamp(sb->value, 0.0f, 1.0f);
            handle.min.x = x;
            handle.max.x = x + w;
            handle.color = sb->handle.vec();
            frame.ui.push_back(handle);
        }
        if (const Text* t = g->get<Text>(); t && t->enabled && !t->text.empty()) {
            DrawUI d;
            d.kind = DrawUI::Kind::Text;
            d.min = r.min;
            d.max = r.max;
            d.color = t->color.vec();
            d.text = t->text;
            // Only the object's own vertical scale enlarges its text, not its ancestors'; the
            // floor keeps the factor positive.
            d.textSize = t->fontSize * k * std::max(g->transform.localScale.y, 0.01f);
            d.align = t->align;
            frame.ui.push_back(d);
        }
    }
}

} // namespace md
