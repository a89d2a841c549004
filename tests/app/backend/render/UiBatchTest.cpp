#include "app/backend/render/UiBatch.h"
#include "app/backend/render/UiIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

// Where each piece lands when the batches are drawn one after another.
std::vector<int> drawPositions(const UiBatch& batch, const std::vector<UiBatch::Batch>& batches) {
    std::vector<int> position(batch.pieces().size(), -1);
    int next = 0;
    for (const UiBatch::Batch& b : batches)
        for (std::size_t piece : b.pieces) {
            EXPECT_EQ(position[piece], -1) << "piece " << piece << " drawn twice";
            position[piece] = next++;
        }
    return position;
}

bool overlaps(const UiBatch::Piece& a, const UiBatch::Piece& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

FontAtlas::Quad glyph(Vec2 min, Vec2 max) { return {min, max, Vec2{0.0f}, Vec2{1.0f}}; }

// A star too small to show its points is a square of its own area round its centre (two triangles, not
// ten); one just larger keeps its points.
TEST(UiBatchStar, BelowOnePixelAndAHalfItIsASquareOfTheSameArea) {
    auto area = [](const UiBatch& batch) {
        float sum = 0.0f;
        const auto& v = batch.vertices();
        for (std::size_t t = 0; t + 2 < v.size(); t += 3) {
            const Vec2 ab = v[t + 1].position - v[t].position, ac = v[t + 2].position - v[t].position;
            sum += 0.5f * std::abs(ab.x * ac.y - ab.y * ac.x);
        }
        return sum;
    };
    const Vec2 center{20.5f, 30.5f};
    UiBatch small, large;
    small.star(center, 1.4f, -1.5707963f, Vec4{1.0f});
    large.star(center, 1.6f, -1.5707963f, Vec4{1.0f});
    EXPECT_EQ(small.vertices().size(), 6u);
    EXPECT_EQ(large.vertices().size(), 30u);
    EXPECT_EQ(hitAt(small, center + Vec2{0.1f, 0.3f}).count, 1);
    const float starArea = 10.0f * 0.5f * 0.4f * std::sin(3.14159265f / 5.0f); // at radius 1
    EXPECT_NEAR(area(small), starArea * 1.4f * 1.4f, 1e-4f);
    EXPECT_NEAR(area(large), starArea * 1.6f * 1.6f, 1e-4f);
}

// A ranking-like list: rows of a rounded panel, a flag, and two labels of two font sizes, with a row
// hidden below the screen. Every row shares the same three draws, pieces that overlap keep their order,
// the batch kinds hold what they say, and the hidden row is not drawn at all.
TEST(UiBatchBatches, RowsShareDrawsKeepOverlapsInOrderAndSkipWhatIsOffScreen) {
    UiBatch batch;
    const Vec4 white{1.0f};
    for (int row = 0; row < 5; ++row) {
        const float top = 100.0f + 70.0f * row + (row == 4 ? 2000.0f : 0.0f);
        batch.roundRect({75, top}, {465, top + 55}, 12.0f, white);
        UiIcons::flag(batch, row, {138, top + 8}, {198, top + 47}, white);
        batch.glyphs({glyph({90, top + 15}, {110, top + 40})}, 28, white);
        batch.glyphs({glyph({230, top + 15}, {260, top + 40}), glyph({262, top + 15}, {290, top + 40})}, 24, white);
    }
    const std::vector<UiBatch::Batch> batches = batch.batches({540, 960});
    ASSERT_EQ(batches.size(), 3u);
    const std::vector<int> position = drawPositions(batch, batches);
    const auto& pieces = batch.pieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool hidden = pieces[i].min.y > 960.0f;
        EXPECT_EQ(position[i] < 0, hidden) << "piece " << i;
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            if (!hidden && overlaps(pieces[i], pieces[j])) {
                EXPECT_LT(position[i], position[j]) << "pieces " << i << " and " << j << " swapped";
            }
    }
    for (const UiBatch::Batch& b : batches)
        for (std::size_t piece : b.pieces) {
            EXPECT_EQ(pieces[piece].solid, b.solid);
            if (pieces[piece].pagePixelSize != 0) {
                EXPECT_EQ(pieces[piece].pagePixelSize, b.pagePixelSize);
            }
        }
}

// A solid piece over a shaded one over a solid one: nothing can be merged past what lies between.
TEST(UiBatchBatches, APieceNeverMovesBeforeOneItCovers) {
    UiBatch batch;
    batch.rect({10, 10}, {100, 100}, Vec4{1.0f});
    batch.ellipse({50, 50}, {150, 150}, Vec4{1.0f});
    batch.rect({120, 120}, {200, 200}, Vec4{1.0f});
    batch.rect({300, 300}, {320, 320}, Vec4{1.0f}); // clear of everything: joins the earliest solid draw
    batch.rect({90, 90}, {110, 110}, Vec4{1.0f});   // over the ellipse: after it, with the third rect
    const std::vector<UiBatch::Batch> batches = batch.batches({540, 960});
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].pieces, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(batches[1].pieces, (std::vector<std::size_t>{1}));
    EXPECT_EQ(batches[2].pieces, (std::vector<std::size_t>{2, 4}));
    EXPECT_FALSE(batches[1].solid);
}


// Items far enough off the screen are skipped before they are built; anything that could still reach it
// is kept, text by its rows only (a line may run wider than its rectangle).
TEST(UiBatchBatches, ItemsOnlyCountAsOffScreenWhenNothingOfThemCanReachIt) {
    const Vec2 screen{540, 960};
    auto rect = [](Vec2 min, Vec2 max) {
        DrawUI item;
        item.min = min;
        item.max = max;
        return item;
    };
    auto text = [&](Vec2 min, Vec2 max, std::string words) {
        DrawUI item = rect(min, max);
        item.kind = DrawUI::Kind::Text;
        item.text = std::move(words);
        item.textSize = 30;
        return item;
    };
    struct Case {
        const char* what;
        DrawUI item;
        bool outside;
    } cases[] = {
        {"button hidden below", rect({35, 1130}, {235, 1184}), true},
        {"tall panel just below (kept: its pieces are dropped later)", rect({10, 1162}, {530, 1762}), false},
        {"panel reaching up into view", rect({10, 900}, {530, 1500}), false},
        {"icon just past the left edge", rect({-50, 100}, {-10, 140}), false},
        {"icon well past the right edge", rect({600, 100}, {640, 140}), true},
        {"label below the screen", text({20, 1336}, {150, 1362}, "Classic red"), true},
        {"label a line under the edge", text({20, 965}, {150, 990}, "Lime"), false},
        {"two lines hanging in from above", text({20, -70}, {150, -10}, "one\ntwo"), false},
        {"wide label off to the right side", text({560, 300}, {700, 340}, "a long line that runs back"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(UiBatch::outsideScreen(c.item, screen), c.outside) << c.what;
}

// A screen's own background hides what lies under it only when it is opaque, plain and covers the whole
// screen; the last such one counts.
TEST(UiBatchScreenCover, OnlyAnOpaquePlainRectOverTheWholeScreenHidesWhatIsUnderIt) {
    const Vec2 screen{540, 960};
    auto rect = [](Vec2 min, Vec2 max, float alpha = 1.0f, std::string sprite = "") {
        DrawUI item;
        item.min = min;
        item.max = max;
        item.color = {0.2f, 0.4f, 0.9f, alpha};
        item.sprite = std::move(sprite);
        return item;
    };
    const DrawUI full = rect({0, 0}, {540, 960}), panel = rect({20, 20}, {500, 900});
    DrawUI text = full;
    text.kind = DrawUI::Kind::Text;
    text.text = "x";
    struct Case {
        const char* what;
        std::vector<DrawUI> items;
        std::size_t end;
    } cases[] = {
        {"no UI", {}, 0},
        {"a panel only", {panel}, 0},
        {"a background, then a panel", {full, panel}, 1},
        {"a panel, then a background beyond the edges", {panel, rect({-10, -10}, {560, 990})}, 2},
        {"the last of two backgrounds", {full, panel, full, panel}, 3},
        {"a see-through dim", {rect({0, 0}, {540, 960}, 0.5f), panel}, 0},
        {"a rounded one", {rect({0, 0}, {540, 960}, 1.0f, "round")}, 0},
        {"one a pixel short", {rect({0, 0}, {540, 959})}, 0},
        {"text over the whole screen", {text}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(UiBatch::screenCoverEnd(c.items, screen), c.end) << c.what;
}

} // namespace
} // namespace md
