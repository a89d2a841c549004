/*
 * Turns UI draw items into one flat triangle list, plus runs that mark which span of vertices goes
 * with which glyph page. Boxes and ellipses pass through quad(), which gives each corner the
 * shape's parameters, while triangles and stars are plain geometry. All of it ends in push(),
 * which extends both lists together, so vertices keep call order and the runs cover them without
 * gaps. Batches accumulate until clear() empties both lists.
 */
#include "app/render/UiBatch.h"

#include <charconv>
#include <cmath>

#include "app/render/UiIcons.h"

namespace md {

void UiBatch::clear() {
    verts.clear();
    runs.clear();
}

// Page 0 means untextured. A rect, a glyph of page 32, another rect and a glyph of page 48 give
// two runs: 18 vertices from 0, then 6 from 18.
void UiBatch::push(const Vertex& v, int pagePixelSize) {
    // Untextured vertices join whatever run is open; a glyph from another page starts a new run.
    if (runs.empty() || (pagePixelSize != 0 && runs.back().pagePixelSize != 0 &&
                         runs.back().pagePixelSize != pagePixelSize)) {
        // The start index must be read before the vertex is appended; the count begins at 0
        // because the shared increment below counts this vertex too.
        runs.push_back({pagePixelSize, verts.size(), 0});
    } else if (pagePixelSize != 0 && runs.back().pagePixelSize == 0) {
        runs.back().pagePixelSize = pagePixelSize;
    }
    verts.push_back(v);
    ++runs.back().count;
}

void UiBatch::quad(Vec2 min, Vec2 max, Shape shape, Vec4 params, Vec4 color) {
    const Vec2 center = 0.5f * (min + max);
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    for (int index : {0, 1, 2, 0, 2, 3}) {
        Vertex v;
        v.position = corners[index];
        // Offsets from the centre run from -half to +half, the same scale as the half extents that
        // roundRect() and ellipse() put in params.
        v.local = corners[index] - center;
        v.shape = params;
        v.kind = static_cast<float>(shape);
        v.color = color;
        push(v, 0);
    }
}

void UiBatch::rect(Vec2 min, Vec2 max, Vec4 color) { quad(min, max, Shape::Solid, Vec4{0.0f}, color); }

void UiBatch::roundRect(Vec2 min, Vec2 max, float radius, Vec4 color) {
    const Vec2 half = 0.5f * (max - min);
    // The radius is capped at the shorter half side: a 40 by 20 box asked for 15 gets 10.
    quad(min, max, Shape::RoundRect, {half.x, half.y, std::min(radius, std::min(half.x, half.y)), 0.0f}, color);
}

void UiBatch::ellipse(Vec2 min, Vec2 max, Vec4 color, float innerFraction) {
    const Vec2 half = 0.5f * (max - min);
    quad(min, max, Shape::Ellipse, {half.x, half.y, 0.0f, innerFraction}, color);
}

void UiBatch::triangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color) {
    for (Vec2 p : {a, b, c}) {
        Vertex v;
        v.position = p;
        v.color = color;
        push(v, 0);
    }
}

void UiBatch::star(Vec2 center, float radius, float angleRadians, Vec4 color) {
    constexpr float kInnerFraction = 0.4f;
    constexpr float kStep = 3.14159265358979f / 5.0f;
    auto rim = [&](int i) {
        const float r = (i % 2 == 0) ? radius : radius * kInnerFraction;
        const float a = angleRadians + kStep * static_cast<float>(i);
        return center + r * Vec2{std::cos(a), std::sin(a)};
    };
    // Even points lie on the full radius, odd ones on the inner. rim(10) is a full turn past
    // rim(0), which closes the outline.
    for (int i = 0; i < 10; ++i) triangle(center, rim(i), rim(i + 1), color);
}

void UiBatch::glyphs(const std::vector<FontAtlas::Quad>& quads, int pagePixelSize, Vec4 color) {
    for (const auto& q : quads) {
        const Vec2 pos[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
        const Vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        for (int index : {0, 1, 2, 0, 2, 3}) {
            Vertex v;
            v.position = pos[index];
            v.uv = uv[index];
            v.kind = static_cast<float>(Shape::Glyph);
            v.color = color;
            push(v, pagePixelSize);
        }
    }
}

void UiBatch::add(const DrawUI& item, FontAtlas* font) {
    if (item.color.a <= 0.0f) return;
    if (item.kind == DrawUI::Kind::Text) {
        if (!font || item.text.empty()) return;
        int page = 0;
        const auto quads = font->layout(item.text, item.textSize, item.align, item.min, item.max, &page);
        glyphs(quads, page, item.color);
        return;
    }
    // Empty or inverted boxes draw nothing; text has already returned and is not held to this.
    if (item.max.x <= item.min.x || item.max.y <= item.min.y) return;
    const std::string& sprite = item.sprite;
    if (sprite == "round") {
        const Vec2 size = item.max - item.min;
        roundRect(item.min, item.max, kRoundCornerFraction * std::min(size.x, size.y), item.color);
    } else if (sprite == "circle") {
        ellipse(item.min, item.max, item.color);
    } else if (sprite == "lock") {
        UiIcons::lock(*this, item.min, item.max, item.color);
    } else if (sprite == "star") {
        UiIcons::star(*this, item.min, item.max, item.color);
    } else if (sprite.rfind("flag:", 0) == 0) {
        int country = -1;
        const char* first = sprite.data() + 5;
        const char* last = sprite.data() + sprite.size();
        const auto parsed = std::from_chars(first, last, country);
        // The whole suffix must be a number in range: "flag:3x" stops parsing early and "flag:"
        // has no digits, so both become a plain rectangle.
        if (parsed.ec == std::errc() && parsed.ptr == last && country >= 0 && country < UiIcons::kFlagCount)
            UiIcons::flag(*this, country, item.min, item.max, item.color);
        else
            rect(item.min, item.max, item.color);
    } else {
        rect(item.min, item.max, item.color);
    }
}

} // namespace md
