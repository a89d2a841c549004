#pragma once
// Keeps its object on the last point of a path, every tick: the landing mark of an aimed throw follows
// the path's end wherever the aim moves it.
//
//   mark.add<PathEndMarker>().path = &pathSpline;
#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Path;

class PathEndMarker : public Cloneable<PathEndMarker, Behaviour> {
public:
    Path* path = nullptr;
    Vec3 offset{0.0f}; ///< from the path's end to the object (world)

    /// Moves the object to the path's last point plus `offset`.
    void update() override;
};

} // namespace md
