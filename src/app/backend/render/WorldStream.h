#pragma once
// The world as the renderer sends it: every mesh of a RenderFrame that reaches into the view, turned into
// one stream of world-space triangles with their light already worked out, in drawing order. Pure CPU (no
// GL): GlRenderer uploads `vertices()` and `indices()` and draws the opaque part, then the see-through part.
//
// What it decides, in this order, per mesh:
//  1. culling: a mesh whose bounding box lies wholly outside one side of the view (near and far planes
//     included), or whose alpha is 0, is not sent at all;
//  2. detail: how finely a round primitive is cut, by DetailPolicy below;
//  3. order: opaque before see-through; among the opaque ones the small things nearest first, then the
//     scenery (anything DetailPolicy calls scenery) nearest first, so the grass under the players is never
//     shaded; the see-through ones farthest first, so each blends over what lies behind it; ties in list
//     order, so the same frame always streams the same way;
//  4. faces: with a perspective camera the faces turned away from it are left out; every triangle sent is
//     wound counter-clockwise seen from outside, even where the model mirrors;
//  5. light: colour x (ambient + sunColor x max(0, n . -sunDirection)), clamped to 1, where n is the face's
//     normal turned toward the camera; unlit meshes keep their colour (clamped to 1). The colour rides on
//     the triangle's last vertex (FlatShadedMesh), which a flat varying passes on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/backend/render/PrimitiveMesh.h"
#include "app/backend/render/RibbonMesh.h"
#include "platform/render/RenderFrame.h"

namespace md {

/// Which cut of its primitive a mesh is drawn with, and whether it counts as scenery. Sizes are the
/// mesh's radius on screen in pixels: half the larger of its x and z extents, at its centre's depth.
///  - below `tinyBelowPixels`: the tiny cut; below `coarseBelowPixels`: the coarse cut;
///  - below `mediumBelowPixels`: the medium cut, but only for a mesh that is no character's part (characterKey 0)
///    and shares its place with nothing (see sharesPlace): a ball fan in the stand takes it, a player's leg
///    or the ball and the patches on it keep the full cut, because a coarser cut of one of two meshes that
///    sit in each other sinks its faces into the other (or lifts them out) and changes what shows of both;
///  - otherwise the full cut.
/// Opaque meshes at least `sceneryMetres` long on some axis are scenery (a plane's unit is 10 m across).
struct DetailPolicy {
    float tinyBelowPixels = 3.0f;
    float coarseBelowPixels = 8.0f;
    float mediumBelowPixels = 11.0f;
    float sceneryMetres = 4.0f;
    /// A mesh's place: a ball round its centre of `placeReach` x its longest axis.
    float placeReach = 0.6f;
    /// Another mesh counts as of like size when its place is less than `likeSize` x as wide.
    float likeSize = 4.0f;

    /// What a mesh needs known for its cut.
    struct Part {
        Vec3 center{0.0f};
        float screenRadius = 0.0f; ///< pixels; below 0: not in view
        float longest = 0.0f;      ///< its longest axis, metres
        std::uintptr_t characterKey = 0; ///< the character it belongs to; 0: none
    };

    /// The cut for parts[i]; `parts` is every mesh of the frame.
    PrimitiveMesh::Detail detail(const std::vector<Part>& parts, std::size_t i) const;
    /// True when parts[i] sits in another part in view: either's centre inside the other's place, where
    /// the other, if it is the larger, is of like size (a patch sits in the ball, but a player standing on
    /// the pitch does not share the pitch's place). Looks at every other part: only the few meshes in the
    /// medium band ask.
    bool sharesPlace(const std::vector<Part>& parts, std::size_t i) const;
    bool scenery(Primitive primitive, float longest) const {
        return longest * (primitive == Primitive::Plane ? 10.0f : 1.0f) >= sceneryMetres;
    }
};

class WorldStream {
public:
    /// One mesh sent, in drawing order.
    struct Entry {
        std::size_t mesh = 0; ///< index into the frame's meshes
        PrimitiveMesh::Detail detail = PrimitiveMesh::Detail::Full;
        bool transparent = false;
        bool scenery = false;
        bool mirrored = false; ///< its model turns it inside out (negative determinant)
        float depth = 0.0f;    ///< view-space z of its centre
        std::size_t firstIndex = 0, indexCount = 0; ///< its triangles in indices()
    };

    explicit WorldStream(DetailPolicy policy = {});

    /// Streams `frame`'s meshes (replacing what the last call made).
    void build(const RenderFrame& frame);

    const std::vector<RibbonMesh::Vertex>& vertices() const { return streamVertices; }
    /// Three per triangle into vertices(): the opaque meshes' first, then the see-through ones'.
    const std::vector<std::uint32_t>& indices() const { return streamIndices; }
    /// How many of indices() belong to opaque meshes.
    std::size_t opaqueIndexCount() const { return opaqueCount; }
    const std::vector<Entry>& entries() const { return sent; }
    const DetailPolicy& policy() const { return rules; }

private:
    DetailPolicy rules;
    std::array<std::array<FlatShadedMesh, PrimitiveMesh::kDetailCount>, 5> unitMeshes; ///< [primitive][detail]
    std::vector<DetailPolicy::Part> parts; // per frame mesh
    std::vector<RibbonMesh::Vertex> streamVertices;
    std::vector<std::uint32_t> streamIndices;
    std::vector<Entry> sent;
    std::size_t opaqueCount = 0;
};

} // namespace md
