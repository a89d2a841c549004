#pragma once
// The five pitch templates, one per league bracket, from a park field to a world-final stadium. Each is an
// inactive template whose copy LoadVal places at kPitchPosition; its parts are laid out so that the grass
// top is at world y = 0 and the 68 x 105 field is centred on the world origin (goal lines at z = ±52.5).
#include <vector>

namespace md {

class Engine;
class GameObject;

struct PitchOptions {
    bool groundCollider = true; ///< a static box under the grass, tag "Ground"
};

/// Builds template `index` (0..4) as an inactive object named "Sahalar[index]".
GameObject& buildPitchTemplate(Engine& engine, int index, const PitchOptions& options = {});

/// All five, in index order.
std::vector<GameObject*> buildPitchTemplates(Engine& engine, const PitchOptions& options = {});

} // namespace md
