/*
 * Re-reads the path's last point on each update.
 */
#include "scenes/PathEndMarker.h"

#include "platform/path/Path.h"
#include "platform/scene/GameObject.h"

namespace md {

void PathEndMarker::update() {
    // back() needs a point; without one the object stays put.
    if (!path || path->points.empty()) return;
    transform().setPosition(path->points.back().position + offset);
}

} // namespace md
