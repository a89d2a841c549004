#pragma once
// The menu scene (build index 0): a small pitch with the menu character on a podium, the country
// selection screen, the main menu (money, country ladder, play and shop buttons) and the shop panel
// with its outfit and celebration pages, all wired to one MenuController.
#include "platform/anim/Clips.h"

namespace md {

class Engine;

/// Celebration names by celebration index (the shop's buttons; "Blend" = index × 0.2 plays them).
inline constexpr const char* kCelebrationNames[kCelebrationCount] = {"JUMP", "KNEE SLIDE", "AIRPLANE", "BACKFLIP",
                                                                     "FIST PUMP"};

/// Lays out the menu scene and its MenuController (named "MenuController").
void buildMenuScene(Engine& engine);

} // namespace md
