#include "app/backend/render/UiBatch.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "app/backend/render/UiIcons.h"

namespace md {

void UiBatch::clear() {
    verts.clear();
    pieceList.clear();
}

void UiBatch::beginPiece() { pieceList.push_back({verts.size(), 0, Vec2{0.0f}, Vec2{0.0f}, 0, true}); }

void UiBatch::push(const Vertex& v, int pagePixelSize) {
    if (pieceList.empty()) beginPiece();
    Piece& piece = pieceList.back();
    piece.min = piece.count == 0 ? v.position : glm::min(piece.min, v.position);
    piece.max = piece.count == 0 ? v.position : glm::max(piece.max, v.position);
    if (pagePixelSize != 0) piece.pagePixelSize = pagePixelSize;
    if (v.kind != static_cast<float>(Shape::Solid)) piece.solid = false;
    ++piece.count;
    verts.push_back(v);
}

std::vector<UiBatch::Batch> UiBatch::batches(Vec2 screenSize) const {
    struct Open {
        Batch batch;
        Vec2 min{0.0f}, max{0.0f}; // around all its pieces
    };
    // Whether two boxes may shade a common pixel (a pixel of slack for centres on a shared edge).
    auto overlap = [](Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
        return aMin.x < bMax.x + 1.0f && bMin.x < aMax.x + 1.0f && aMin.y < bMax.y + 1.0f && bMin.y < aMax.y + 1.0f;
    };
    std::vector<Open> open;
    for (std::size_t i = 0; i < pieceList.size(); ++i) {
        const Piece& p = pieceList[i];
        if (p.count == 0 || !overlap(p.min, p.max, Vec2{0.0f}, screenSize - 1.0f)) continue; // empty or off screen
        // Walk back from the last batch to the first one with a piece under this one (which must be drawn
        // before it), and join the earliest batch of this kind on the way, that one included: a card's
        // inside then shares the draw of every card's inside, not of the flag on the card before it.
        Open* join = nullptr;
        for (std::size_t b = open.size(); b-- > 0;) {
            Open& o = open[b];
            const bool sameKind = o.batch.solid == p.solid &&
                                  (p.solid || p.pagePixelSize == 0 || o.batch.pagePixelSize == 0 ||
                                   o.batch.pagePixelSize == p.pagePixelSize);
            if (sameKind) join = &o;
            if (!overlap(p.min, p.max, o.min, o.max)) continue;
            bool blocked = false;
            for (std::size_t q : o.batch.pieces)
                if (overlap(p.min, p.max, pieceList[q].min, pieceList[q].max)) {
                    blocked = true;
                    break;
                }
            if (blocked) break;
        }
        if (!join) {
            open.push_back({Batch{p.solid, 0, {}}, p.min, p.max});
            join = &open.back();
        }
        if (p.pagePixelSize != 0) join->batch.pagePixelSize = p.pagePixelSize;
        join->batch.pieces.push_back(i);
        join->min = glm::min(join->min, p.min);
        join->max = glm::max(join->max, p.max);
    }
    std::vector<Batch> out;
    out.reserve(open.size());
    for (Open& o : open) out.push_back(std::move(o.batch));
    return out;
}

void UiBatch::quad(Vec2 min, Vec2 max, Shape shape, Vec4 params, Vec4 color) {
    const Vec2 center = 0.5f * (min + max);
    const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    beginPiece();
    for (int index : {0, 1, 2, 0, 2, 3}) {
        Vertex v;
        v.position = corners[index];
        v.local = corners[index] - center;
        v.shape = params;
        v.kind = static_cast<float>(shape);
        v.color = color;
        push(v, 0);
    }
}

void UiBatch::rect(Vec2 min, Vec2 max, Vec4 color) { quad(min, max, Shape::Solid, Vec4{0.0f}, color); }

void UiBatch::piece(const std::vector<Vec2>& fan, Vec2 center, Shape shape, Vec4 params, Vec4 color) {
    beginPiece();
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        for (Vec2 p : {fan[0], fan[i], fan[i + 1]}) {
            Vertex v;
            v.position = p;
            v.local = p - center;
            v.shape = params;
            v.kind = static_cast<float>(shape);
            v.color = color;
            push(v, 0);
        }
    }
}

void UiBatch::roundRect(Vec2 min, Vec2 max, float radius, Vec4 color) {
    const Vec2 half = 0.5f * (max - min);
    const float r = std::min(radius, std::min(half.x, half.y));
    const Vec4 params{half.x, half.y, r, 0.0f};
    // A panel shades only its own pixels, and only its rim runs the distance field: the inside is solid,
    // a band of kEdge pixels along the straight sides keeps their soft edge, and each corner is a fan that
    // follows the arc one pixel outside it. Small shapes stay one quad.
    constexpr float kEdge = 1.5f;
    if (r < 2.0f * kEdge || half.x < r + kEdge || half.y < r + kEdge) {
        quad(min, max, Shape::RoundRect, params, color);
        return;
    }
    const Vec2 c = 0.5f * (min + max);
    auto box = [&](Vec2 a, Vec2 b, Shape shape) { piece({a, {b.x, a.y}, b, {a.x, b.y}}, c, shape, params, color); };
    box({min.x + kEdge, min.y + r}, {max.x - kEdge, max.y - r}, Shape::Solid);
    box({min.x + r, min.y + kEdge}, {max.x - r, min.y + r}, Shape::Solid);
    box({min.x + r, max.y - r}, {max.x - r, max.y - kEdge}, Shape::Solid);
    box({min.x + r, min.y}, {max.x - r, min.y + kEdge}, Shape::RoundRect);
    box({min.x + r, max.y - kEdge}, {max.x - r, max.y}, Shape::RoundRect);
    box({min.x, min.y + r}, {min.x + kEdge, max.y - r}, Shape::RoundRect);
    box({max.x - kEdge, min.y + r}, {max.x, max.y - r}, Shape::RoundRect);
    // Each corner's square cut by lines that touch the circle of radius r + 1 round the arc's centre: every
    // pixel the soft arc reaches is inside, and few beyond.
    const int segments = std::clamp(static_cast<int>(std::ceil(r / 6.0f)), 2, 16);
    const Vec2 centres[4] = {{min.x + r, min.y + r}, {max.x - r, min.y + r}, {max.x - r, max.y - r}, {min.x + r, max.y - r}};
    const Vec2 outward[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Vec2> fan, clipped;
    for (int corner = 0; corner < 4; ++corner) {
        const Vec2 o = centres[corner], d = outward[corner];
        const Vec2 lo = glm::min(o, o + d * r), hi = glm::max(o, o + d * r);
        fan = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        for (int k = 0; k < segments; ++k) {
            const float a = 1.5707963f * (static_cast<float>(k) + 0.5f) / static_cast<float>(segments);
            const Vec2 n{d.x * std::cos(a), d.y * std::sin(a)};
            // Keep the part of the polygon where (p - o) . n <= r + 1.
            auto outside = [&](Vec2 p) { return glm::dot(p - o, n) - (r + 1.0f); };
            clipped.clear();
            for (std::size_t i = 0; i < fan.size(); ++i) {
                const Vec2 p = fan[i], q = fan[(i + 1) % fan.size()];
                const float fp = outside(p), fq = outside(q);
                if (fp <= 0.0f) clipped.push_back(p);
                if ((fp < 0.0f) != (fq < 0.0f) && fp != fq) clipped.push_back(p + (q - p) * (fp / (fp - fq)));
            }
            fan.swap(clipped);
        }
        piece(fan, c, Shape::RoundRect, params, color);
    }
}

void UiBatch::ellipse(Vec2 min, Vec2 max, Vec4 color, float innerFraction) {
    const Vec2 half = 0.5f * (max - min);
    quad(min, max, Shape::Ellipse, {half.x, half.y, 0.0f, innerFraction}, color);
}

void UiBatch::triangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color) {
    beginPiece();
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
    if (radius < kStarAsSquareBelow) {
        // A star this small reaches a pixel centre or two, and so does a square of its area (ten spikes
        // of 0.5 R 0.4R sin 36 each): two triangles instead of ten, the flag of fifty stars in one tenth.
        const float half = 0.5f * radius * std::sqrt(10.0f * 0.5f * kInnerFraction * std::sin(kStep));
        rect(center - Vec2{half}, center + Vec2{half}, color);
        return;
    }
    auto rim = [&](int i) {
        const float r = (i % 2 == 0) ? radius : radius * kInnerFraction;
        const float a = angleRadians + kStep * static_cast<float>(i);
        return center + r * Vec2{std::cos(a), std::sin(a)};
    };
    for (int i = 0; i < 10; ++i) triangle(center, rim(i), rim(i + 1), color);
}

void UiBatch::glyphs(const std::vector<FontAtlas::Quad>& quads, int pagePixelSize, Vec4 color) {
    beginPiece();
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

bool UiBatch::outsideScreen(const DrawUI& item, Vec2 screenSize) {
    if (item.kind == DrawUI::Kind::Text) {
        int lines = 1;
        for (char ch : item.text) lines += ch == '\n';
        const float middle = 0.5f * (item.min.y + item.max.y), reach = (0.5f * static_cast<float>(lines) + 1.0f) * item.textSize;
        return middle + reach < 0.0f || middle - reach > screenSize.y;
    }
    const Vec2 size = glm::abs(item.max - item.min);
    return item.max.x + size.x < 0.0f || item.max.y + size.y < 0.0f || item.min.x - size.x > screenSize.x ||
           item.min.y - size.y > screenSize.y;
}

std::size_t UiBatch::screenCoverEnd(const std::vector<DrawUI>& items, Vec2 screenSize) {
    for (std::size_t i = items.size(); i-- > 0;) {
        const DrawUI& item = items[i];
        if (item.kind == DrawUI::Kind::Rect && item.sprite.empty() && item.color.a >= 1.0f && item.min.x <= 0.0f &&
            item.min.y <= 0.0f && item.max.x >= screenSize.x && item.max.y >= screenSize.y)
            return i + 1;
    }
    return 0;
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
        if (parsed.ec == std::errc() && parsed.ptr == last && country >= 0 && country < UiIcons::kFlagCount)
            UiIcons::flag(*this, country, item.min, item.max, item.color);
        else
            rect(item.min, item.max, item.color);
    } else {
        rect(item.min, item.max, item.color);
    }
}

} // namespace md
