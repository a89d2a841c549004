/*
 * Draws flags and icons out of the plain shapes UiBatch offers, with no textures. A flag is picked
 * by index and painted through a small helper that maps flag fractions to screen pixels and
 * applies the tint; the icons compute their pixels directly. Shapes are layered: what is added
 * later covers what was added before, so the order of calls within a picture is part of the
 * picture.
 */
#include "app/backend/render/UiIcons.h"

#include <algorithm>

#include "app/backend/render/UiBatch.h"

namespace md {
namespace {

// Screen y grows downward, so minus a quarter turn points to the top.
constexpr float kPointUp = -3.14159265358979f / 2.0f;

// Alpha is fixed at 1, so after tinting a flag's opacity is the tint's own.
Vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// Draws flags in the flag's own 0..1 coordinates, mapped onto the target rectangle.
struct FlagPainter {
    UiBatch& batch;
    Vec2 min, size;
    Vec4 tint;

    Vec2 at(float u, float v) const { return min + Vec2{u * size.x, v * size.y}; }
    Vec4 tinted(Vec4 c) const { return c * tint; }
    void box(float u0, float v0, float u1, float v1, Vec4 c) const { batch.rect(at(u0, v0), at(u1, v1), tinted(c)); }
    void horizontalBands(Vec4 a, Vec4 b, Vec4 c) const {
        box(0, 0, 1, 1.0f / 3, a);
        box(0, 1.0f / 3, 1, 2.0f / 3, b);
        box(0, 2.0f / 3, 1, 1, c);
    }
    void verticalBands(Vec4 a, Vec4 b, Vec4 c) const {
        box(0, 0, 1.0f / 3, 1, a);
        box(1.0f / 3, 0, 2.0f / 3, 1, b);
        box(2.0f / 3, 0, 1, 1, c);
    }
    // A disc of radius given as a fraction of the flag's height, so it stays round on any aspect.
    void disc(float u, float v, float radiusOfHeight, Vec4 c, float innerFraction = 0.0f) const {
        // The centre follows both axes but the radius only the height: 0.25 on a 60 by 40 flag is
        // 10 pixels in each direction.
        const Vec2 center = at(u, v);
        const float r = radiusOfHeight * size.y;
        batch.ellipse(center - Vec2{r}, center + Vec2{r}, tinted(c), innerFraction);
    }
    void starAt(float u, float v, float radiusOfHeight, float angle, Vec4 c) const {
        batch.star(at(u, v), radiusOfHeight * size.y, angle, tinted(c));
    }
};

void usa(const FlagPainter& f) {
    const Vec4 red = rgb(178, 34, 52), white = rgb(255, 255, 255), blue = rgb(60, 59, 110);
    // Even stripes are red, so the first and the last both are: seven red, six white.
    for (int stripe = 0; stripe < 13; ++stripe)
        f.box(0, stripe / 13.0f, 1, (stripe + 1) / 13.0f, stripe % 2 == 0 ? red : white);
    constexpr float cantonU = 0.4f, cantonV = 7.0f / 13.0f;
    f.box(0, 0, cantonU, cantonV, blue);
    // Nine rows of stars, alternately six and five.
    for (int row = 0; row < 9; ++row) {
        const int count = row % 2 == 0 ? 6 : 5;
        for (int i = 0; i < count; ++i) {
            // The canton is split into twelfths: rows of six sit at 1, 3 .. 11 and rows of five at
            // 2, 4 .. 10, which staggers them.
            const float u = cantonU * ((row % 2 == 0 ? 1.0f : 2.0f) + 2.0f * i) / 12.0f;
            const float v = cantonV * (1.0f + row) / 10.0f;
            // On a flag under 62.5 pixels tall this radius falls below kStarAsSquareBelow (1.5 /
            // 0.024), and each star becomes a two-triangle square.
            f.starAt(u, v, 0.024f, kPointUp, white);
        }
    }
}

void turkey(const FlagPainter& f) {
    const Vec4 red = rgb(227, 10, 23), white = rgb(255, 255, 255);
    f.box(0, 0, 1, 1, red);
    // The crescent is a white disc with a red one over it, shifted toward the fly; the star opens left.
    f.disc(0.34f, 0.5f, 0.25f, white);
    // The shift scales with width and the radii with height. At 60 by 40 the white disc spans x
    // 10.4 to 30.4 and the red one 14.8 to 30.8, so the crescent is open on the right; a much
    // narrower flag would close it.
    f.disc(0.38f, 0.5f, 0.20f, red);
    f.starAt(0.52f, 0.5f, 0.125f, 3.14159265f, white);
}

void brazil(const FlagPainter& f) {
    const Vec4 green = rgb(0, 156, 59), yellow = rgb(255, 223, 0), blue = rgb(0, 39, 118);
    f.box(0, 0, 1, 1, green);
    // The rhombus is cut along its horizontal diagonal into two triangles that share the left and
    // right corners.
    const Vec2 left = f.at(0.085f, 0.5f), top = f.at(0.5f, 0.12f), right = f.at(0.915f, 0.5f),
               bottom = f.at(0.5f, 0.88f);
    f.batch.triangle(left, top, right, f.tinted(yellow));
    f.batch.triangle(left, right, bottom, f.tinted(yellow));
    f.disc(0.5f, 0.5f, 0.25f, blue);
}

void argentina(const FlagPainter& f) {
    const Vec4 sky = rgb(116, 172, 223), white = rgb(255, 255, 255), sun = rgb(246, 180, 14);
    f.horizontalBands(sky, white, sky);
    f.disc(0.5f, 0.5f, 0.11f, sun);
}

void portugal(const FlagPainter& f) {
    const Vec4 green = rgb(0, 102, 0), red = rgb(255, 0, 0), yellow = rgb(255, 225, 0), white = rgb(255, 255, 255),
               blue = rgb(0, 51, 153);
    f.box(0, 0, 0.4f, 1, green);
    f.box(0.4f, 0, 1, 1, red);
    // A ring, not a disc: the green and red fields stay visible through its hole, which is 0.72 of
    // the outer size.
    f.disc(0.4f, 0.5f, 0.26f, yellow, 0.72f);
    // The shield: red with a white field and the blue shields in it, shown as one.
    const Vec2 c = f.at(0.4f, 0.5f);
    const float h = f.size.y;
    // Both half sizes are fractions of the height, so the shield keeps its proportions when the
    // flag is stretched sideways. Each rectangle must follow the larger one it lies on.
    f.batch.rect(c - Vec2{0.12f * h, 0.14f * h}, c + Vec2{0.12f * h, 0.14f * h}, f.tinted(red));
    f.batch.rect(c - Vec2{0.08f * h, 0.10f * h}, c + Vec2{0.08f * h, 0.10f * h}, f.tinted(white));
    f.batch.rect(c - Vec2{0.03f * h, 0.05f * h}, c + Vec2{0.03f * h, 0.05f * h}, f.tinted(blue));
}

} // namespace

void UiIcons::flag(UiBatch& batch, int country, Vec2 min, Vec2 max, Vec4 tint) {
    const FlagPainter f{batch, min, max - min, tint};
    const Vec4 white = rgb(255, 255, 255);
    switch (country) {
    case 0: usa(f); break;
    case 1: f.verticalBands(rgb(0, 146, 70), white, rgb(206, 43, 55)); break;
    case 2: f.horizontalBands(white, rgb(0, 57, 166), rgb(213, 43, 30)); break;
    case 3: f.horizontalBands(rgb(0, 0, 0), rgb(221, 0, 0), rgb(255, 206, 0)); break;
    case 4: f.verticalBands(rgb(0, 35, 149), white, rgb(237, 41, 57)); break;
    case 5: turkey(f); break;
    case 6: brazil(f); break;
    case 7: argentina(f); break;
    case 8: portugal(f); break;
    // An index without a flag still fills the rectangle, in the bare tint.
    default: batch.rect(min, max, tint); break;
    }
}

void UiIcons::lock(UiBatch& batch, Vec2 min, Vec2 max, Vec4 color) {
    const Vec2 c = 0.5f * (min + max);
    // Everything below is a multiple of the shorter side, so in an oblong rectangle the lock keeps
    // its shape and stays centred.
    const float s = std::min(max.x - min.x, max.y - min.y);
    const Vec4 dark{color.r * 0.35f, color.g * 0.35f, color.b * 0.35f, color.a};
    // Shackle: a ring whose lower half hides behind the body.
    const Vec2 ringCenter = c + Vec2{0.0f, -0.12f * s};
    // The ring reaches from 0.39 s above the centre to 0.15 s below it, while the body starts 0.08
    // s above, so the body has to be added after it.
    batch.ellipse(ringCenter - Vec2{0.27f * s}, ringCenter + Vec2{0.27f * s}, color, 0.62f);
    batch.roundRect(c + Vec2{-0.38f * s, -0.08f * s}, c + Vec2{0.38f * s, 0.46f * s}, 0.08f * s, color);
    const Vec2 hole = c + Vec2{0.0f, 0.13f * s};
    batch.ellipse(hole - Vec2{0.075f * s}, hole + Vec2{0.075f * s}, dark);
    batch.rect(hole + Vec2{-0.03f * s, 0.0f}, hole + Vec2{0.03f * s, 0.18f * s}, dark);
}

// With a radius of 0.5 s and the nudge, the top point ends 0.45 s above the centre and the two
// lowest about 0.455 s below it.
void UiIcons::star(UiBatch& batch, Vec2 min, Vec2 max, Vec4 color) {
    const float s = std::min(max.x - min.x, max.y - min.y);
    // Nudged down a little so the star looks centred (its points reach higher than its base).
    batch.star(0.5f * (min + max) + Vec2{0.0f, 0.05f * s}, 0.5f * s, kPointUp, color);
}

} // namespace md
