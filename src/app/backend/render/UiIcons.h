#pragma once
// The procedural pictures the UI names by sprite: the nine country flags and the lock and star icons.
// Each fills the rectangle it is given; `tint` multiplies every colour (white keeps them as they are).
#include "platform/core/Types.h"

namespace md {

class UiBatch;

class UiIcons {
public:
    /// Country indices, in the order the game lists them ("flag:0" .. "flag:8").
    static constexpr int kFlagCount = 9;
    static constexpr const char* kFlagNames[kFlagCount] = {"USA", "ITALY", "RUSSIA", "GER", "FRANCE",
                                                           "TURKEY", "BRAZIL", "ARG", "POR"};

    /// The flag of `country` (0..8) stretched over min..max.
    static void flag(UiBatch& batch, int country, Vec2 min, Vec2 max, Vec4 tint);
    /// A closed padlock centred in min..max, in `color` with a darker keyhole.
    static void lock(UiBatch& batch, Vec2 min, Vec2 max, Vec4 color);
    /// A five-pointed star centred in min..max, point up.
    static void star(UiBatch& batch, Vec2 min, Vec2 max, Vec4 color);
};

} // namespace md
