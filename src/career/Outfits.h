#pragma once
// The outfits, by outfit index: the shirt colour each one puts on the player's side (the outfit's
// material replaces the Shirt slot of every dressed mesh). The shop, the menu character and every
// level read this one list.
#include <array>
#include <vector>

#include "platform/core/Types.h"

namespace md {

struct Outfit {
    const char* name;
    Color shirt;
};

inline constexpr std::array<Outfit, 8> kOutfits = {{
    {"Classic red", Color::rgb(214, 38, 44)},
    {"Royal blue", Color::rgb(32, 82, 200)},
    {"Lime", Color::rgb(140, 214, 44)},
    {"Sunshine", Color::rgb(250, 208, 36)},
    {"Midnight", Color::rgb(34, 34, 48)},
    {"Sky", Color::rgb(120, 196, 244)},
    {"Tangerine", Color::rgb(246, 132, 30)},
    {"Purple", Color::rgb(128, 58, 180)},
}};

inline constexpr int kOutfitCount = static_cast<int>(kOutfits.size());

/// The outfit materials in index order (LoadVal's and MenuController's `mats`).
inline std::vector<Color> outfitMaterials() {
    std::vector<Color> mats;
    for (const Outfit& o : kOutfits) mats.push_back(o.shirt);
    return mats;
}

} // namespace md
