#include "app/backend/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace md {
namespace {

struct MeshCase {
    Primitive primitive;
    PrimitiveMesh::Detail detail;
    Vec3 halfExtent; // as RenderFrame.h documents the unit sizes; round ones by their radius about y
    bool round;
    const char* name;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

// The renderer culls back faces, so a triangle wound the wrong way is a hole in the game.
TEST_P(PrimitiveMeshTest, HasDocumentedSizeAndIsClosedAndWoundOutward) {
    const MeshCase c = GetParam();
    const PrimitiveMesh mesh = PrimitiveMesh::build(c.primitive, c.detail);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    Vec3 low{1e9f}, high{-1e9f};
    float radius = 0.0f;
    for (const Vec3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
        radius = std::max(radius, glm::length(Vec2{p.x, p.z}));
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (c.round && axis != 1) continue;
        EXPECT_NEAR(high[axis], c.halfExtent[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(low[axis], c.primitive == Primitive::Plane && axis == 1 ? 0.0f : -c.halfExtent[axis], 1e-4f)
            << "axis " << axis;
    }
    if (c.round) {
        EXPECT_NEAR(radius, c.halfExtent.x, 1e-4f);
    }

    std::map<std::pair<int, int>, int> directedEdges;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const int i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        for (int k : i) ASSERT_LT(k, static_cast<int>(mesh.positions.size()));
        const Vec3 a = mesh.positions[i[0]], b = mesh.positions[i[1]], c3 = mesh.positions[i[2]];
        const Vec3 normal = glm::cross(b - a, c3 - a);
        ASSERT_GT(glm::length(normal), 1e-6f) << "degenerate triangle " << t / 3;
        // Every primitive is convex around the origin; the plane faces +y.
        const Vec3 outward = c.primitive == Primitive::Plane ? Vec3{0, 1, 0} : (a + b + c3) / 3.0f;
        EXPECT_GT(glm::dot(normal, outward), 0.0f) << "triangle " << t / 3 << " faces inward";
        for (int e = 0; e < 3; ++e) ++directedEdges[{i[e], i[(e + 1) % 3]}];
    }
    if (c.primitive == Primitive::Plane) return;
    // Closed and consistently wound: each edge is walked once in each direction.
    for (const auto& [edge, count] : directedEdges) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u) << "open edge " << edge.first << "-" << edge.second;
    }
}

// The renderer lights each triangle from its last vertex: that one must carry the face's own outward
// normal, the corners must be the source triangle's in its winding, and vertices must be about one per
// triangle (the point of sharing them).
TEST_P(PrimitiveMeshTest, FlatShadedTrianglesKeepTheirCornersAndLightFromTheirLastVertex) {
    const PrimitiveMesh mesh = PrimitiveMesh::build(GetParam().primitive, GetParam().detail);
    const FlatShadedMesh flat = FlatShadedMesh::from(mesh);
    ASSERT_EQ(flat.indices.size(), mesh.indices.size());
    const std::size_t triangles = mesh.indices.size() / 3;
    EXPECT_LE(flat.vertices.size(), triangles + 2) << "vertices are not shared";
    for (std::size_t t = 0; t < triangles; ++t) {
        SCOPED_TRACE("triangle " + std::to_string(t));
        Vec3 source[3], got[3];
        for (int k = 0; k < 3; ++k) {
            source[k] = mesh.positions[mesh.indices[3 * t + k]];
            ASSERT_LT(flat.indices[3 * t + k], flat.vertices.size());
            got[k] = flat.vertices[flat.indices[3 * t + k]].position;
        }
        // The same corners, turned by some offset (a turn keeps the winding).
        int turn = -1;
        for (int offset = 0; offset < 3 && turn < 0; ++offset)
            if (got[0] == source[offset] && got[1] == source[(offset + 1) % 3] && got[2] == source[(offset + 2) % 3]) turn = offset;
        EXPECT_GE(turn, 0) << "corners changed or winding flipped";
        const Vec3 face = glm::normalize(glm::cross(source[1] - source[0], source[2] - source[0]));
        const Vec3 normal = flat.vertices[flat.indices[3 * t + 2]].normal;
        EXPECT_NEAR(glm::dot(normal, face), 1.0f, 1e-5f) << "last vertex does not carry the face normal";
    }
}

using Detail = PrimitiveMesh::Detail;
INSTANTIATE_TEST_SUITE_P(
    AllPrimitives, PrimitiveMeshTest,
    ::testing::Values(MeshCase{Primitive::Box, Detail::Full, {0.5f, 0.5f, 0.5f}, false, "Box"},
                      MeshCase{Primitive::Sphere, Detail::Full, {0.5f, 0.5f, 0.5f}, true, "Sphere"},
                      MeshCase{Primitive::Sphere, Detail::Medium, {0.5f, 0.5f, 0.5f}, true, "SphereMedium"},
                      MeshCase{Primitive::Sphere, Detail::Coarse, {0.5f, 0.5f, 0.5f}, true, "SphereCoarse"},
                      MeshCase{Primitive::Sphere, Detail::Tiny, {0.5f, 0.5f, 0.5f}, true, "SphereTiny"},
                      MeshCase{Primitive::Capsule, Detail::Full, {0.5f, 1.0f, 0.5f}, true, "Capsule"},
                      MeshCase{Primitive::Capsule, Detail::Medium, {0.5f, 1.0f, 0.5f}, true, "CapsuleMedium"},
                      MeshCase{Primitive::Capsule, Detail::Coarse, {0.5f, 1.0f, 0.5f}, true, "CapsuleCoarse"},
                      MeshCase{Primitive::Capsule, Detail::Tiny, {0.5f, 1.0f, 0.5f}, true, "CapsuleTiny"},
                      MeshCase{Primitive::Cylinder, Detail::Full, {0.5f, 1.0f, 0.5f}, true, "Cylinder"},
                      MeshCase{Primitive::Cylinder, Detail::Medium, {0.5f, 1.0f, 0.5f}, true, "CylinderMedium"},
                      MeshCase{Primitive::Cylinder, Detail::Coarse, {0.5f, 1.0f, 0.5f}, true, "CylinderCoarse"},
                      MeshCase{Primitive::Cylinder, Detail::Tiny, {0.5f, 1.0f, 0.5f}, true, "CylinderTiny"},
                      MeshCase{Primitive::Plane, Detail::Full, {5.0f, 0.0f, 5.0f}, false, "Plane"}),
    [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
