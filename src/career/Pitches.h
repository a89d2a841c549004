#pragma once
// The five pitch templates, one per league bracket, from a park field to a world-final stadium. Each is an
// inactive template whose copy LoadVal places at kPitchPosition; its parts are laid out so that the grass
// top is at world y = kGrassTopY and the 68 x 105 field is centred on kFieldCentre, with the goal end that
// shots travel to (+z) at z = 15.5 in front of x = 5.7: where every level puts its goal and players.
#include <vector>

#include "platform/core/Types.h"

namespace md {

class Engine;
class GameObject;

/// Height of the grass every level plays on: a ball of radius 0.15 rests with its centre at 6.48.
inline constexpr float kGrassTopY = 6.33f;
/// The centre spot (on the grass): the +z goal line lies 52.5 m ahead of it, at z = 15.5.
inline constexpr Vec3 kFieldCentre{5.7f, kGrassTopY, 15.5f - 52.5f};

struct PitchOptions {
    bool groundCollider = true; ///< a static box under the grass, tag "Ground"
};

/// Builds template `index` (0..4) as an inactive object named "Sahalar[index]".
GameObject& buildPitchTemplate(Engine& engine, int index, const PitchOptions& options = {});

/// All five, in index order.
std::vector<GameObject*> buildPitchTemplates(Engine& engine, const PitchOptions& options = {});

} // namespace md
