#pragma once
// The unit primitive meshes the renderer draws every DrawMesh with (sizes as RenderFrame.h documents them).
// Low-poly on purpose: few segments around, shared corners, and a coarser level for parts that cover only a
// few pixels. The renderer shades each triangle flat from its face normal (worked out from its corners when
// the buffers are made), so the meshes carry positions only and can share vertices.
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"

namespace md {

/// Indexed triangles, counter-clockwise seen from outside (cross(b - a, c - a) points outward).
struct PrimitiveMesh {
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> indices; ///< three per triangle, into `positions`

    /// How finely round primitives are cut (boxes and planes are the same at both).
    enum class Detail {
        Full,   ///< 10 segments around y
        Medium, ///< 8 segments around y, for lone round meshes a little more than some pixels across
        Coarse, ///< 6 segments around y, for parts some pixels across
        Tiny,   ///< 4 segments around y, for parts a few pixels across (a sphere is an octahedron)
    };
    static constexpr int kDetailCount = 4;

    /// Builds the unit mesh of `primitive` at `detail`.
    static PrimitiveMesh build(Primitive primitive, Detail detail = Detail::Full);
};

/// A mesh ready for flat shading with few vertices: a flat varying takes the value of a triangle's last
/// vertex (its provoking vertex), so every triangle gets one vertex of its own, last in its three, that
/// carries the face's normal; its other two corners reuse whatever vertex already sits at that position.
/// That is about one vertex per triangle instead of three, with the same triangles in the same winding.
struct FlatShadedMesh {
    struct Vertex {
        Vec3 position;
        Vec3 normal; ///< the face normal of the triangle this vertex is last in (any, if it is last in none)
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices; ///< three per triangle, the face's own vertex last

    static FlatShadedMesh from(const PrimitiveMesh& mesh);
};

} // namespace md
