#include "app/render/UiBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace md {
namespace {

// Coverage of a rounded rectangle as the UI shader works it out (one pixel soft edge).
float roundRectCoverage(Vec2 local, Vec4 shape) {
    const Vec2 q = glm::abs(local) - Vec2{shape.x, shape.y} + shape.z;
    const float d = glm::length(glm::max(q, Vec2{0.0f})) + std::min(std::max(q.x, q.y), 0.0f) - shape.z;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// How many of the batch's triangles hold the point, and the coverage the first of them gives it.
struct Hit {
    int count = 0;
    float coverage = 0.0f;
};

Hit hitAt(const UiBatch& batch, Vec2 p) {
    Hit hit;
    const auto& v = batch.vertices();
    for (std::size_t t = 0; t + 2 < v.size(); t += 3) {
        const Vec2 a = v[t].position, b = v[t + 1].position, c = v[t + 2].position;
        auto side = [&](Vec2 x, Vec2 y) { return (y.x - x.x) * (p.y - x.y) - (y.y - x.y) * (p.x - x.x); };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        const bool inside = (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
        if (!inside) continue;
        if (hit.count++ == 0) {
            // Local position at p, interpolated as the rasteriser does (it is affine in the position).
            const float area = side(a, b) + side(b, c) + side(c, a);
            const float wa = s1 / area, wb = s2 / area, wc = s0 / area;
            const Vec2 local = wa * v[t].local + wb * v[t + 1].local + wc * v[t + 2].local;
            hit.coverage = v[t].kind == static_cast<float>(UiBatch::Shape::Solid) ? 1.0f : roundRectCoverage(local, v[t].shape);
        }
    }
    return hit;
}

struct Panel {
    const char* name;
    Vec2 min, max;
};

class RoundPanelTest : public testing::TestWithParam<Panel> {};

// A rounded panel is cut into a solid inside, soft-edged rims and corner fans: every pixel centre it
// reaches is drawn exactly once with the coverage the single rounded quad gave it, and no pixel it does
// not reach is drawn.
TEST_P(RoundPanelTest, ShadesItsOwnPixelsOnceWithTheSameCoverage) {
    const Panel panel = GetParam();
    UiBatch batch;
    DrawUI item;
    item.sprite = "round";
    item.min = panel.min;
    item.max = panel.max;
    batch.add(item, nullptr);
    const Vec2 half = 0.5f * (panel.max - panel.min), centre = 0.5f * (panel.min + panel.max);
    const float radius = std::min(UiBatch::kRoundCornerFraction * 2.0f * std::min(half.x, half.y), std::min(half.x, half.y));
    const Vec4 shape{half.x, half.y, radius, 0.0f};
    int drawn = 0, reached = 0;
    // Pixel centres, nudged off the exact edges shared by two triangles (where the rasteriser's tie rule,
    // not this test, picks one).
    for (float y = std::floor(panel.min.y) + 0.5013f; y < panel.max.y; y += 1.0f) {
        for (float x = std::floor(panel.min.x) + 0.5037f; x < panel.max.x; x += 1.0f) {
            const Vec2 p{x, y};
            const bool insideQuad = x > panel.min.x && x < panel.max.x && y > panel.min.y && y < panel.max.y;
            const float expected = insideQuad ? roundRectCoverage(p - centre, shape) : 0.0f;
            const Hit hit = hitAt(batch, p);
            ASSERT_LE(hit.count, 1) << "pixel " << x << "," << y << " drawn twice";
            if (expected > 0.0f) {
                ++reached;
                ASSERT_EQ(hit.count, 1) << "pixel " << x << "," << y << " left out";
                EXPECT_NEAR(hit.coverage, expected, 1e-3f) << "pixel " << x << "," << y;
            }
            drawn += hit.count;
        }
    }
    EXPECT_LE(drawn, reached + static_cast<int>(4.0f * (radius + 2.0f))) << "few pixels beyond the shape";
}

INSTANTIATE_TEST_SUITE_P(Panels, RoundPanelTest,
                         testing::Values(Panel{"hint_panel", {45.3f, 763.6f}, {494.7f, 852.4f}},
                                         Panel{"result_panel", {55, 230}, {485, 590}},
                                         Panel{"small_button", {15.5f, 19.5f}, {165.5f, 74.5f}},
                                         Panel{"progress_bar", {50.2f, 69.1f}, {489.8f, 100.4f}},
                                         Panel{"tiny_chip", {10, 10}, {16, 15}}),
                         [](const testing::TestParamInfo<Panel>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
