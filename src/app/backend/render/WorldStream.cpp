/*
 * Turns a frame's meshes into one vertex and one index stream, transformed, culled and lit on the
 * CPU. build() first measures every mesh on screen, because the detail of one part can depend on
 * its neighbours, then sorts the visible ones and appends their triangles in that order. Opaque
 * entries precede transparent ones, so a single index count separates the two. Each triangle's
 * flat colour is written to its last corner, which the index order therefore has to preserve.
 */
#include "app/backend/render/WorldStream.h"

#include <algorithm>
#include <cmath>

namespace md {
namespace {

// Primitive values are cast straight to indices below this, so a new primitive needs it raised and
// a case in halfExtent.
constexpr int kPrimitiveCount = 5;

// Half the size of each unit primitive's bounding box (as RenderFrame.h gives their sizes).
Vec3 halfExtent(Primitive primitive) {
    switch (primitive) {
    case Primitive::Box:
    case Primitive::Sphere: return Vec3{0.5f};
    case Primitive::Capsule:
    case Primitive::Cylinder: return Vec3{0.5f, 1.0f, 0.5f};
    case Primitive::Plane: return Vec3{5.0f, 0.0f, 5.0f};
    }
    // A value outside the cases gets a large box, so culling errs toward drawing it.
    return Vec3{5.0f};
}

// True when the mesh's bounding box lies wholly outside one side of the view (the near and far planes
// included): none of it can be on screen, so its triangles need not be sent. A software rasteriser
// shades and sets up every vertex and triangle sent, seen or not.
bool outsideView(const Mat4& modelViewProj, Primitive primitive) {
    // The matrix columns scaled by the half extents are the box's half edges in clip space, so
    // each corner is a sum instead of a matrix product.
    const Vec3 half = halfExtent(primitive);
    const Vec4 center = modelViewProj[3], x = modelViewProj[0] * half.x, y = modelViewProj[1] * half.y,
               z = modelViewProj[2] * half.z;
    Vec4 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = center + ((k & 1) ? x : -x) + ((k & 2) ? y : -y) + ((k & 4) ? z : -z);
    // Comparing with w instead of dividing by it keeps corners behind the camera valid. All eight
    // must fail the same side; a box that misses the view only diagonally is kept.
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const Vec4& c : corners) {
            allBelow = allBelow && c[axis] < -c.w;
            allAbove = allAbove && c[axis] > c.w;
        }
        if (allBelow || allAbove) return true;
    }
    return false;
}

} // namespace

// Another visible part counts when its centre is within this part's reach, or this centre is
// within its reach and it is not too much larger. With an own reach of 1 and a likeSize of 3, a
// neighbour 1.5 away counts at reach 2 but not at reach 4, so a huge part does not claim
// everything on it.
bool DetailPolicy::sharesPlace(const std::vector<Part>& parts, std::size_t i) const {
    const Vec3 center = parts[i].center;
    const float own = placeReach * parts[i].longest;
    for (std::size_t j = 0; j < parts.size(); ++j) {
        if (j == i || parts[j].screenRadius < 0.0f) continue;
        const float apart = glm::length(parts[j].center - center), other = placeReach * parts[j].longest;
        if (apart < own || (other < likeSize * own && apart < other)) return true;
    }
    return false;
}

// Tests run from the smallest threshold up, so the limits must rise in that order. The scan over
// all parts comes last and runs only for sizes in the medium range.
PrimitiveMesh::Detail DetailPolicy::detail(const std::vector<Part>& parts, std::size_t i) const {
    const float pixels = parts[i].screenRadius;
    if (pixels < tinyBelowPixels) return PrimitiveMesh::Detail::Tiny;
    if (pixels < coarseBelowPixels) return PrimitiveMesh::Detail::Coarse;
    if (pixels < mediumBelowPixels && parts[i].characterKey == 0 && !sharesPlace(parts, i)) return PrimitiveMesh::Detail::Medium;
    return PrimitiveMesh::Detail::Full;
}

WorldStream::WorldStream(DetailPolicy policy) : rules(policy) {
    for (int p = 0; p < kPrimitiveCount; ++p)
        for (int d = 0; d < PrimitiveMesh::kDetailCount; ++d)
            unitMeshes[p][d] = FlatShadedMesh::from(
                PrimitiveMesh::build(static_cast<Primitive>(p), static_cast<PrimitiveMesh::Detail>(d)));
}

void WorldStream::build(const RenderFrame& frame) {
    const Mat4 viewProj = frame.proj * frame.view;
    // Pixels covered by one unit at w = 1. With proj[1][1] = 2 and a height of 1080 that is 1080,
    // so a radius of 0.5 at w = 10 measures 54 pixels.
    const float pixelsPerUnitAtOne = frame.proj[1][1] * 0.5f * static_cast<float>(frame.height);
    parts.clear();
    for (const DrawMesh& m : frame.meshes) {
        const float w = (viewProj * m.model[3]).w;
        const float across = glm::length(Vec3(m.model[0])), up = glm::length(Vec3(m.model[1])),
                    deep = glm::length(Vec3(m.model[2]));
        // Height is left out: a tall thin part is judged by its thickness.
        const float radius = 0.5f * std::max(across, deep);
        const bool shown = m.color.a > 0.0f && !outsideView(viewProj * m.model, m.primitive);
        // Hidden meshes are stored too, marked by -1, so that parts and frame.meshes share
        // indices. A shown mesh whose centre is not in front of the camera gets 0, which is not
        // the hidden mark.
        parts.push_back({Vec3(m.model[3]), !shown ? -1.0f : w > 0.0f ? radius * pixelsPerUnitAtOne / w : 0.0f,
                         std::max({across, up, deep}), m.characterKey});
    }
    sent.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        if (parts[i].screenRadius < 0.0f) continue;
        const DrawMesh& m = frame.meshes[i];
        Entry e;
        e.mesh = i;
        e.detail = rules.detail(parts, i);
        e.transparent = m.color.a < 1.0f;
        e.scenery = !e.transparent && rules.scenery(m.primitive, parts[i].longest);
        e.mirrored = glm::determinant(glm::mat3(m.model)) < 0.0f;
        e.depth = (frame.view * m.model[3]).z;
        sent.push_back(e);
    }
    // Opaque entries go by rising view z with scenery after the rest, transparent ones by falling
    // view z. The mesh index settles ties, since std::sort does not keep equal elements in order.
    std::sort(sent.begin(), sent.end(), [](const Entry& a, const Entry& b) {
        if (a.transparent != b.transparent) return b.transparent;
        if (a.transparent) {
            if (a.depth != b.depth) return a.depth > b.depth;
        } else {
            if (a.scenery != b.scenery) return b.scenery;
            if (a.depth != b.depth) return a.depth < b.depth;
        }
        return a.mesh < b.mesh;
    });

    streamVertices.clear();
    streamIndices.clear();
    opaqueCount = 0;
    // Without a perspective divide there is no single eye point to test faces against, so back
    // faces are then kept.
    const bool perspective = frame.proj[2][3] != 0.0f;
    const Vec3 camera = frame.cameraPosition;
    // Normalising a zero vector would give NaN; such a frame is lit from straight above.
    const Vec3 sun = glm::length(frame.sunDirection) > 0.0f ? glm::normalize(frame.sunDirection) : Vec3{0, -1, 0};
    for (Entry& e : sent) {
        const DrawMesh& m = frame.meshes[e.mesh];
        const FlatShadedMesh& unit = unitMeshes[static_cast<int>(m.primitive)][static_cast<int>(e.detail)];
        const glm::mat3 turn(m.model);
        const Vec3 offset(m.model[3]);
        const std::size_t base = streamVertices.size();
        streamVertices.resize(base + unit.vertices.size());
        // Taken after the resize, which may move the storage; the vector does not grow again while
        // this pointer is in use.
        RibbonMesh::Vertex* out = &streamVertices[base];
        for (std::size_t v = 0; v < unit.vertices.size(); ++v) out[v] = {turn * unit.vertices[v].position + offset, m.color};
        std::size_t used = streamIndices.size();
        e.firstIndex = used;
        // Room for every triangle; the skipped ones are trimmed off after the loop.
        streamIndices.resize(used + unit.indices.size());
        std::uint32_t* index = streamIndices.data();
        const Vec3 rgb = glm::min(Vec3(m.color), Vec3{1.0f});
        for (std::size_t t = 0; t + 2 < unit.indices.size(); t += 3) {
            const std::uint16_t a = unit.indices[t], b = unit.indices[t + 1], c = unit.indices[t + 2];
            // The cofactor of the model turns the mesh's normal into this; it points inward where the model
            // mirrors, and so does the winding.
            const Vec3 pa = out[a].position;
            Vec3 n = glm::cross(out[b].position - pa, out[c].position - pa);
            const float towardCamera = glm::dot(n, camera - pa);
            if (perspective && (e.mirrored ? towardCamera >= 0.0f : towardCamera <= 0.0f)) continue; // its back
            if (!m.unlit) {
                const float length = glm::length(n);
                // A triangle without area has no normal, so it is lit as if facing up.
                n = length > 0.0f ? n / length : Vec3{0.0f, 1.0f, 0.0f};
                // Lights the side the camera sees, also for mirrored meshes, whose normal points
                // inward.
                if (towardCamera < 0.0f) n = -n;
                const Vec3 light = frame.ambient + frame.sunColor * std::max(glm::dot(n, -sun), 0.0f);
                out[c].color = Vec4{glm::min(Vec3(m.color) * light, Vec3{1.0f}), m.color.a};
            } else {
                out[c].color = Vec4{rgb, m.color.a};
            }
            // Swapping the first two corners turns a mirrored triangle's winding back and keeps its last.
            const auto first = static_cast<std::uint32_t>(base);
            index[used++] = first + (e.mirrored ? b : a);
            index[used++] = first + (e.mirrored ? a : b);
            index[used++] = first + c;
        }
        streamIndices.resize(used);
        e.indexCount = used - e.firstIndex;
        // Transparent entries come last, so this stops at the end of the opaque indices.
        if (!e.transparent) opaqueCount = streamIndices.size();
    }
}

} // namespace md
