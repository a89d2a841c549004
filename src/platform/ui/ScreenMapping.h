#pragma once
// Where a pointer is, in the units each layer speaks: the platform reports the mouse in window points
// and a finger as a fraction of the window; the game draws and hit-tests in drawable pixels (more than
// the points on a HiDPI screen or a phone); the UI lays out in canvas units of a 1080 x 1920 portrait
// reference, scaled so that reference fits the screen. The window's input and the UI system both map
// through these, so a pointer lands where the UI drew the thing it points at.
#include <algorithm>

#include "platform/core/Types.h"

namespace md {

inline constexpr Vec2 kCanvasReference{1080.0f, 1920.0f};

/// A point in window points to drawable pixels (the same point when the window has no size yet).
inline Vec2 windowToPixels(Vec2 point, Vec2 windowSize, Vec2 drawableSize) {
    if (!(windowSize.x > 0.0f) || !(windowSize.y > 0.0f)) return point;
    return point * drawableSize / windowSize;
}

/// A point given as 0..1 of the window (a finger) to drawable pixels.
inline Vec2 fractionToPixels(Vec2 fraction, Vec2 drawableSize) { return fraction * drawableSize; }

/// Drawable pixels per canvas unit on a screen of `screenPixels`: the reference fits, width or height.
inline float canvasScale(Vec2 screenPixels) {
    return std::min(screenPixels.x / kCanvasReference.x, screenPixels.y / kCanvasReference.y);
}

} // namespace md
