#include "app/backend/render/PrimitiveMesh.h"

#include <cmath>

namespace md {
namespace {

constexpr float kPi = 3.14159265358979f;

void addTriangle(PrimitiveMesh& mesh, int a, int b, int c) {
    mesh.indices.push_back(static_cast<std::uint16_t>(a));
    mesh.indices.push_back(static_cast<std::uint16_t>(b));
    mesh.indices.push_back(static_cast<std::uint16_t>(c));
}

// Unit cube centred on the origin: 8 shared corners, two triangles per face.
PrimitiveMesh buildBox() {
    PrimitiveMesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.positions.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    for (int axis = 0; axis < 3; ++axis) {
        // (axis, u, v) is a cyclic order, so (u-,v-) (u+,v-) (u+,v+) (u-,v+) turns counter-clockwise about +axis.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            const int base = side << axis;
            const int c0 = base, c1 = base | (1 << u), c2 = base | (1 << u) | (1 << v), c3 = base | (1 << v);
            if (side == 1) {
                addTriangle(mesh, c0, c1, c2);
                addTriangle(mesh, c0, c2, c3);
            } else {
                addTriangle(mesh, c0, c2, c1);
                addTriangle(mesh, c0, c3, c2);
            }
        }
    }
    return mesh;
}

// Cuts around y and from pole to pole, per level of detail.
struct Cuts {
    int segments;
    int sphereBands;
    int capsuleCapBands;
};

Cuts cutsFor(PrimitiveMesh::Detail detail) {
    switch (detail) {
    case PrimitiveMesh::Detail::Full: return {10, 6, 2};
    case PrimitiveMesh::Detail::Medium: return {8, 4, 2};
    case PrimitiveMesh::Detail::Coarse: return {6, 4, 1};
    case PrimitiveMesh::Detail::Tiny: return {4, 2, 1};
    }
    return {10, 6, 2};
}

// Revolves a profile of (radius, height) points about y, from the top pole (radius 0) down to the bottom
// pole (radius 0). Interior profile points become rings of `n` vertices.
PrimitiveMesh lathe(const std::vector<Vec2>& profile, int n) {
    PrimitiveMesh mesh;
    const int rings = static_cast<int>(profile.size()) - 2;
    mesh.positions.push_back({0.0f, profile.front().y, 0.0f});
    for (int k = 1; k <= rings; ++k) {
        for (int j = 0; j < n; ++j) {
            const float angle = 2.0f * kPi * static_cast<float>(j) / n;
            mesh.positions.push_back(
                {profile[k].x * std::cos(angle), profile[k].y, profile[k].x * std::sin(angle)});
        }
    }
    const int bottom = static_cast<int>(mesh.positions.size());
    mesh.positions.push_back({0.0f, profile.back().y, 0.0f});
    auto ring = [&](int k, int j) { return 1 + (k - 1) * n + (j % n); };
    for (int j = 0; j < n; ++j) addTriangle(mesh, 0, ring(1, j + 1), ring(1, j));
    for (int k = 1; k < rings; ++k) {
        for (int j = 0; j < n; ++j) {
            addTriangle(mesh, ring(k, j), ring(k, j + 1), ring(k + 1, j));
            addTriangle(mesh, ring(k, j + 1), ring(k + 1, j + 1), ring(k + 1, j));
        }
    }
    for (int j = 0; j < n; ++j) addTriangle(mesh, bottom, ring(rings, j), ring(rings, j + 1));
    return mesh;
}

// Diameter 1.
PrimitiveMesh buildSphere(Cuts cuts) {
    std::vector<Vec2> profile;
    const int bands = cuts.sphereBands;
    for (int k = 0; k <= bands; ++k) {
        const float theta = kPi * static_cast<float>(k) / bands;
        profile.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta)});
    }
    return lathe(profile, cuts.segments);
}

// Diameter 1, height 2: hemispheres of radius 0.5 centred at y = +-0.5 joined by a straight band.
PrimitiveMesh buildCapsule(Cuts cuts) {
    std::vector<Vec2> profile;
    const int capBands = cuts.capsuleCapBands;
    for (int k = 0; k <= capBands; ++k) {
        const float theta = 0.5f * kPi * static_cast<float>(k) / capBands;
        profile.push_back({0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta)});
    }
    for (int k = capBands; k <= 2 * capBands; ++k) {
        const float theta = 0.5f * kPi * static_cast<float>(k) / capBands;
        profile.push_back({0.5f * std::sin(theta), -0.5f + 0.5f * std::cos(theta)});
    }
    return lathe(profile, cuts.segments);
}

// Diameter 1, height 2, flat caps.
PrimitiveMesh buildCylinder(Cuts cuts) {
    return lathe({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, -1.0f}, {0.0f, -1.0f}}, cuts.segments);
}

// 10 x 10 in x/z, facing +y.
PrimitiveMesh buildPlane() {
    PrimitiveMesh mesh;
    mesh.positions = {{-5.0f, 0.0f, -5.0f}, {-5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, 5.0f}, {5.0f, 0.0f, -5.0f}};
    addTriangle(mesh, 0, 1, 2);
    addTriangle(mesh, 0, 2, 3);
    return mesh;
}

} // namespace

PrimitiveMesh PrimitiveMesh::build(Primitive primitive, Detail detail) {
    const Cuts cuts = cutsFor(detail);
    switch (primitive) {
    case Primitive::Box: return buildBox();
    case Primitive::Sphere: return buildSphere(cuts);
    case Primitive::Capsule: return buildCapsule(cuts);
    case Primitive::Cylinder: return buildCylinder(cuts);
    case Primitive::Plane: return buildPlane();
    }
    return buildBox();
}

FlatShadedMesh FlatShadedMesh::from(const PrimitiveMesh& mesh) {
    FlatShadedMesh out;
    const std::size_t triangles = mesh.indices.size() / 3;
    // First every triangle claims a vertex of its own, at a corner no other triangle has claimed where it can,
    // so each position gets a vertex and few positions get two.
    std::vector<int> vertexAt(mesh.positions.size(), -1);
    std::vector<int> ownCorner(triangles, 0);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint16_t* corner = &mesh.indices[3 * t];
        int pick = 0;
        while (pick < 2 && vertexAt[corner[pick]] >= 0) ++pick;
        if (vertexAt[corner[pick]] >= 0) pick = 0;
        const Vec3 a = mesh.positions[corner[0]], b = mesh.positions[corner[1]], c = mesh.positions[corner[2]];
        const int own = static_cast<int>(out.vertices.size());
        out.vertices.push_back({mesh.positions[corner[pick]], glm::normalize(glm::cross(b - a, c - a))});
        if (vertexAt[corner[pick]] < 0) vertexAt[corner[pick]] = own;
        ownCorner[t] = pick;
    }
    // Then the triangles, turned (which keeps the winding) so their own vertex comes last.
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint16_t* corner = &mesh.indices[3 * t];
        const int pick = ownCorner[t];
        for (int k = 1; k <= 2; ++k) {
            const std::uint16_t position = corner[(pick + k) % 3];
            if (vertexAt[position] < 0) { // a position no triangle claimed: give it a vertex
                vertexAt[position] = static_cast<int>(out.vertices.size());
                out.vertices.push_back({mesh.positions[position], Vec3{0.0f, 1.0f, 0.0f}});
            }
            out.indices.push_back(static_cast<std::uint16_t>(vertexAt[position]));
        }
        out.indices.push_back(static_cast<std::uint16_t>(t));
    }
    return out;
}

} // namespace md
