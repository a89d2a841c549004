#pragma once
// The tutorial hint every level shows on a first play: a dark rounded panel with a few words in white,
// on a canvas of the level's own (below the shell's result screens). It starts hidden; the level
// contract (or the level's controller) shows it.
//
//   c.tutoOB = &spawnHintPanel(engine, "throwCanvas", "Drag to aim\nLet go to throw");
//   GameObject& spraytuto = addHintPanel(engine, canvas, "spraytuto", "Hold on the wound", {.fontSize = 58.0f});
#include <string>

#include "platform/core/Types.h"

namespace md {

class Engine;
class GameObject;

struct HintPlacement {
    Vec2 anchor{0.5f, 1.0f};     ///< canvas anchor (0..1, y up)
    Vec2 position{0.0f, -250.0f};///< from the anchor, canvas units
    Vec2 size{940.0f, 230.0f};
    float fontSize = 56.0f;
};

/// A canvas named `canvasName` holding the hint "tutoOB" (text child "tutoText"), hidden. Returns the hint.
GameObject& spawnHintPanel(Engine& engine, const std::string& canvasName, const std::string& text,
                           const HintPlacement& placement = {});
/// The same hint named `name` as the next child of a canvas the level already has, hidden. Returns it.
GameObject& addHintPanel(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text,
                         const HintPlacement& placement = {});

} // namespace md
