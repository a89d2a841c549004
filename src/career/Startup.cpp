/*
 * Each call spawns another object with both components, so it belongs once in a scene.
 */
#include "career/Startup.h"

#include "career/Analytics.h"
#include "career/GaCall.h"
#include "platform/scene/Engine.h"

namespace md {

GameObject& placeStartupComponents(Engine& engine) {
    GameObject& g = engine.spawn("Analytics");
    g.add<Analytics>();
    g.add<GaCall>();
    return g;
}

} // namespace md
