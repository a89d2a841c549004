/*
 * Checks glyph layout through FontAtlas's public calls: quads returned by layout() are merged into
 * one box and compared with the target rectangle, and the page it reports is inspected for pixels
 * and its serial. The fixture loads a new atlas for each test, so no glyphs carry over from one
 * test to the next. The last test loads a second atlas and compares the two pixel by pixel.
 */
#include "app/backend/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <memory>

namespace md {
namespace {

// Starts inside out, so the first quad merged in replaces both corners. With no quads it stays
// inverted and its height is negative, which fails the height checks.
struct Box {
    Vec2 min{1e9f}, max{-1e9f};
    Vec2 center() const { return 0.5f * (min + max); }
};

Box bounds(const std::vector<FontAtlas::Quad>& quads) {
    Box b;
    for (const auto& q : quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = FontAtlas::load(FontAtlas::defaultFontPaths(), &error);
        // A skip in SetUp also keeps the test body from running, so the tests can use font without
        // a null check.
        if (!font) GTEST_SKIP() << error;
    }
    std::unique_ptr<FontAtlas> font;
    // 300 by 100 pixels with its centre at (250, 100), which is where the expected positions below
    // come from.
    const Vec2 rectMin{100, 50}, rectMax{400, 150};
};

TEST_F(FontAtlasTest, AlignsEachLineAndCentresTheBlockVertically) {
    struct Case {
        TextAlign align;
        float expectedX; // left edge, centre or right edge of the ink
        // Left and right allow the ink to sit up to 4 pixels inside the edge but not outside it;
        // centre allows 3 pixels either way.
        bool (*edge)(const Box&, float);
    };
    const Case cases[] = {
        {TextAlign::Left, 100, [](const Box& b, float x) { return b.min.x >= x && b.min.x <= x + 4; }},
        {TextAlign::Center, 250, [](const Box& b, float x) { return std::abs(b.center().x - x) <= 3; }},
        {TextAlign::Right, 400, [](const Box& b, float x) { return b.max.x <= x && b.max.x >= x - 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        int page = 0;
        const Box b = bounds(font->layout("HELLO", 32, c.align, rectMin, rectMax, &page));
        EXPECT_TRUE(c.edge(b, c.expectedX)) << "ink spans x " << b.min.x << ".." << b.max.x;
        EXPECT_NEAR(b.center().y, 100.0f, 3.0f); // capitals sit in the middle of the rect
        // 32 * 0.63 is 20.16, so heights from about 17.2 to 23.2 pass.
        EXPECT_NEAR(b.max.y - b.min.y, 32.0f * 0.63f, 3.0f); // cap height of DejaVu
        EXPECT_EQ(page, FontAtlas::bakeSize(32));
    }
    // Two lines: one line height apart, the pair centred.
    int page = 0;
    const auto quads = font->layout("H\nH", 40, TextAlign::Center, rectMin, rectMax, &page);
    // The line break yields no quad of its own. This must stop the test on failure, since both
    // quads are indexed next.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].min.y - quads[0].min.y, 40.0f, 1.0f);
    EXPECT_NEAR(0.5f * (quads[0].min.y + quads[1].max.y), 100.0f, 3.0f);
}

TEST_F(FontAtlasTest, LargeTextScalesFromTheBiggestPageAndOddCharactersStillShow) {
    // 200 px is past the largest baked page: drawn scaled, so it stays proportional to smaller text.
    const float small = font->lineWidth("GOAL!", 50), large = font->lineWidth("GOAL!", 200);
    EXPECT_NEAR(large / small, 4.0f, 0.1f);
    EXPECT_LE(FontAtlas::bakeSize(200), 128);
    int page = 0;
    const Box b = bounds(font->layout("GOAL!", 200, TextAlign::Center, {0, 0}, {1000, 400}, &page));
    EXPECT_NEAR(b.max.y - b.min.y, 200.0f * 0.63f, 6.0f);

    struct Case {
        const char* text;
        size_t glyphs;
    };
    // Quads are counted per visible character, not per byte: the five bytes of the first case give
    // 4, a lone invalid byte still gives 1, and the space in the third gives none.
    for (const Case& c : {Case{"caf\xc3\xa9", 4}, Case{"\xff", 1}, Case{"\xe2\x82\xac 5", 2}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font->layout(c.text, 24, TextAlign::Left, rectMin, rectMax, &page).size(), c.glyphs);
    }
}

// A glyph is drawn into its page when text first needs it, at a place that does not depend on which
// text came first: the same text reads the same pixels from a page that only ever drew it.
TEST_F(FontAtlasTest, GlyphsAreDrawnWhenFirstNeededAtPlacesThatDoNotDependOnOrder) {
    const std::string later = "WORLD ?\xc3\xa9\xe2\x82\xac\xe2\x98\x85"; // é € ★
    int size = 0;
    font->layout("HELLO", 24, TextAlign::Left, rectMin, rectMax, &size);
    // Copied as a number, so it keeps the old value when the page changes later.
    const std::uint64_t first = font->page(size).serial;
    font->layout("HELL", 24, TextAlign::Left, rectMin, rectMax, &size);
    EXPECT_EQ(font->page(size).serial, first) << "nothing new to draw";
    const auto quads = font->layout(later, 24, TextAlign::Left, rectMin, rectMax, &size);
    EXPECT_NE(font->page(size).serial, first) << "new glyphs change the page";

    std::string error;
    const auto fresh = FontAtlas::load(FontAtlas::defaultFontPaths(), &error);
    ASSERT_TRUE(fresh) << error;
    const auto freshQuads = fresh->layout(later, 24, TextAlign::Left, rectMin, rectMax, &size);
    ASSERT_EQ(quads.size(), freshQuads.size());
    const FontAtlas::Page& a = font->page(size);
    const FontAtlas::Page& b = fresh->page(size);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (size_t q = 0; q < quads.size(); ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(quads[q].uvMin, freshQuads[q].uvMin);
        EXPECT_EQ(quads[q].uvMax, freshQuads[q].uvMax);
        int covered = 0;
        const int x0 = static_cast<int>(quads[q].uvMin.x * a.width), x1 = static_cast<int>(quads[q].uvMax.x * a.width);
        const int y0 = static_cast<int>(quads[q].uvMin.y * a.height), y1 = static_cast<int>(quads[q].uvMax.y * a.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Pixels are stored row by row, one alpha value each.
                const size_t at = static_cast<size_t>(y) * a.width + x;
                ASSERT_EQ(a.alpha[at], b.alpha[at]) << "at " << x << "," << y;
                // Equal pixels alone would also pass on two blank pages, so at least one must be
                // more than half covered.
                covered += a.alpha[at] > 128;
            }
        EXPECT_GT(covered, 0) << "the glyph is drawn";
    }
}

} // namespace
} // namespace md
