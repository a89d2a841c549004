#pragma once
// The UI layer: a canvas at a portrait reference size (1080 x 1920) with rect transforms, images, text
// labels, buttons bound to operations and scroll bars. Canvas units have y up from the bottom-left, like
// the scene data's anchored positions; the canvas scales to the screen so the reference size fits.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/scene/Component.h"

namespace md {

class Engine;
struct InputFrame;

/// Marks the root of a UI tree; its rect is the whole screen in canvas units.
class Canvas : public Cloneable<Canvas> {
public:
    int sortOrder = 0;
    void onAttach() override;
    void onDetach() override;
};

/// A screen rectangle placed inside its parent's rect (anchors and pivot in 0..1 of the parent).
class RectTransform : public Cloneable<RectTransform> {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f}; ///< pivot offset from the anchor point, canvas units (y up)
    Vec2 sizeDelta{100.0f};      ///< size beyond the anchor rect (the size when both anchors meet)

    /// A centred rect of `size` at `position` from the parent's anchor point.
    static RectTransform at(Vec2 anchor, Vec2 position, Vec2 size) {
        RectTransform r;
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return r;
    }
    /// Stretches over the whole parent.
    static RectTransform fill() {
        RectTransform r;
        r.anchorMin = Vec2{0.0f};
        r.anchorMax = Vec2{1.0f};
        r.sizeDelta = Vec2{0.0f};
        return r;
    }
};

class Image : public Cloneable<Image> {
public:
    Color color;
    std::string sprite; ///< see DrawUI::sprite
    Image() = default;
    Image(Color color, std::string sprite = "") : color(color), sprite(std::move(sprite)) {}
};

class Text : public Cloneable<Text> {
public:
    std::string text;
    float fontSize = 48.0f; ///< canvas units
    Color color{0.1f, 0.1f, 0.1f, 1.0f};
    TextAlign align = TextAlign::Center;
    Text() = default;
    Text(std::string text, float size, Color color) : text(std::move(text)), fontSize(size), color(color) {}
};

/// A tap target: calls `onClick` when the pointer goes down and up on it.
class Button : public Cloneable<Button> {
public:
    std::function<void()> onClick;
    bool interactable = true;
    /// A gesture that starts on this button is the UI's alone: from its press to its release the game's
    /// behaviours see no pointer (the pause button and its panel).
    bool keepsGesture = false;
    int clicks = 0; ///< times clicked (tools, tests)
    void click() {
        ++clicks;
        if (onClick) onClick();
    }
};

class ScrollBar : public Cloneable<ScrollBar> {
public:
    float value = 0.0f; ///< 0..1
    float size = 0.2f;  ///< handle length as a share of the track
    Color track{0.2f, 0.2f, 0.2f, 0.6f};
    Color handle{1.0f, 1.0f, 1.0f, 0.9f};
};

/// A rectangle on the screen in pixels (origin top-left).
struct ScreenRect {
    Vec2 min{0.0f}, max{0.0f};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

/// How far in from each edge of the screen the UI keeps clear (a notch, rounded corners, a home
/// indicator), in pixels.
struct ScreenInsets {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
};

class UiSystem {
public:
    explicit UiSystem(Engine& engine) : engine(engine) {}
    /// Canvas units to pixels: canvasScale of the safe area, so the reference size fits inside it.
    float scaleFactor() const;
    /// Every canvas is laid out inside the screen less these insets; an image that fills its canvas still
    /// reaches the screen's edges (a backdrop behind a notch). Negative values count as 0.
    void setSafeInsets(ScreenInsets insets);
    const ScreenInsets& safeInsets() const { return insets; }
    /// Where an object with a RectTransform sits on the screen (pixels); empty rect when it has none.
    ScreenRect screenRect(const GameObject& object) const;
    /// Presses and releases on buttons (step 1 of the tick). True while the gesture under way started on
    /// a button that keeps its gesture (its release tick included).
    bool handlePointer(const InputFrame& input);
    /// The topmost visible, interactable button under a pixel.
    Button* buttonAt(Vec2 pixel) const;
    /// Appends every visible image, scroll bar and text of every canvas, in drawing order.
    void draw(RenderFrame& frame) const;
    /// The objects of the active canvases in the order they are drawn (and, backwards, hit): canvases by
    /// sort order, of equal order the first added first; in each, parents before their children.
    std::vector<const GameObject*> drawOrder() const;

    void add(Canvas& c) { canvases.push_back(&c); }
    void remove(Canvas& c);

private:
    struct Placed {
        Vec2 min, max; // canvas units, y up
    };
    Placed place(const GameObject& object) const;
    void collect(const GameObject& object, std::vector<const GameObject*>& out) const;

    Vec2 safeSize() const;
    bool fillsCanvas(const GameObject& object) const;

    Engine& engine;
    ScreenInsets insets;
    std::vector<Canvas*> canvases;
    Button* pressed = nullptr;
    bool keeping = false;
};

} // namespace md
