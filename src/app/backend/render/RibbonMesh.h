#pragma once
// Camera-facing ribbons for DrawLine: two vertices per point, spread sideways across the view direction,
// the colour fading from `color` to `endColor` by distance along the line. Pure CPU.
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"

namespace md {

class RibbonMesh {
public:
    struct Vertex {
        Vec3 position{0.0f};
        Vec4 color{1.0f};
    };

    /// Appends the triangles (a list, six vertices per segment) of `line` seen from `cameraPosition`.
    /// Lines with fewer than two distinct points add nothing.
    static void append(const DrawLine& line, Vec3 cameraPosition, std::vector<Vertex>& out);
};

} // namespace md
