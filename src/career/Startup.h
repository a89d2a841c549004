#pragma once
// Places the start-up components in the scene being built: the menu scene calls it once from its builder.
namespace md {

class Engine;
class GameObject;

/// An object "Analytics" with the Analytics start-up component and a GaCall.
GameObject& placeStartupComponents(Engine& engine);

} // namespace md
