#pragma once
// Spawns a low-poly footballer (or fan, referee, steward ...): a root object at the feet, fifteen bone
// objects drawn as primitives in the colours of four material slots, an Animator and a blob shadow.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Types.h"
#include "platform/render/Renderables.h"

namespace md {

class Engine;

/// Slots of a character's SkinnedMesh: outfits replace `Shirt`.
namespace CharacterSlots {
inline constexpr int Skin = 0;
inline constexpr int Shirt = 1;
inline constexpr int Shorts = 2;
inline constexpr int Socks = 3;
inline constexpr int Hair = 4;
} // namespace CharacterSlots

struct CharacterDef {
    std::string name = "character";
    Vec3 position{0.0f};     ///< of the feet (world, or local under `parent`)
    float yawDegrees = 0.0f; ///< 0 faces +z
    ClipChooser chooser = ClipChooser::standingPlayer();
    Color skin = Color::rgb(224, 172, 130);
    Color shirt = Color::rgb(220, 40, 40);
    Color shorts = Color::rgb(245, 245, 245);
    Color socks = Color::rgb(220, 40, 40);
    Color hair = Color::rgb(60, 40, 25);
    float scale = 1.0f;
    GameObject* parent = nullptr;
    bool shadow = true;
};

struct Character {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    SkinnedMesh* mesh = nullptr;
};

Character spawnCharacter(Engine& engine, const CharacterDef& def);

} // namespace md
