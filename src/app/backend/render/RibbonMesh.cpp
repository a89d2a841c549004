/*
 * Turns a polyline into a strip that faces the camera. Running lengths come first because the
 * colour fade needs the total, then two edge vertices per point, then two triangles per segment
 * built from those shared edges.
 */
#include "app/backend/render/RibbonMesh.h"

#include <algorithm>
#include <cmath>

namespace md {

void RibbonMesh::append(const DrawLine& line, Vec3 cameraPosition, std::vector<Vertex>& out) {
    const auto& p = line.points;
    const size_t n = p.size();
    if (n < 2) return;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(p[i] - p[i - 1]);
    const float total = along.back();
    // Points that all coincide would make the fade below divide by zero.
    if (total <= 0.0f) return;

    const float halfWidth = 0.5f * line.width;
    std::vector<Vertex> edge(2 * n);
    Vec3 lastSide{1.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < n; ++i) {
        // Taken across both neighbours, or one at an end, so adjoining segments meet in the same
        // two vertices and a bend leaves no gap.
        const Vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(tangent, cameraPosition - p[i]);
        const float length = glm::length(side);
        // Looking straight down the line: keep the previous sideways direction.
        side = length > 1e-6f ? side / length : lastSide;
        lastSide = side;
        const Vec4 color = glm::mix(line.color, line.endColor, along[i] / total);
        edge[2 * i] = {p[i] - side * halfWidth, color};
        edge[2 * i + 1] = {p[i] + side * halfWidth, color};
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vertex& a = edge[2 * i];
        const Vertex& b = edge[2 * i + 1];
        const Vertex& c = edge[2 * i + 2];
        const Vertex& d = edge[2 * i + 3];
        out.insert(out.end(), {a, b, c, b, d, c});
    }
}

} // namespace md
