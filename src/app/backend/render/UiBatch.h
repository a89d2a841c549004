#pragma once
// The UI of one frame as triangles in screen pixels, in list order, cut into pieces (one per shape) that
// are grouped into few draws.
// Shapes carry their own distance-field parameters so rounded rectangles, circles and rings get smooth
// edges from the fragment shader; text glyphs sample a font page. Pure CPU; GlRenderer draws it.
#include <cstddef>
#include <vector>

#include "app/backend/render/FontAtlas.h"
#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"

namespace md {

class UiBatch {
public:
    /// How the fragment shader colours a vertex's triangle.
    enum class Shape { Solid = 0, RoundRect = 1, Ellipse = 2, Glyph = 3 };

    struct Vertex {
        Vec2 position{0.0f}; ///< screen pixels, origin top-left
        Vec2 local{0.0f};    ///< pixels from the shape's centre
        Vec4 shape{0.0f};    ///< half width, half height, corner radius, ring inner fraction (0 = filled)
        float kind = 0.0f;   ///< a Shape value
        Vec2 uv{0.0f};       ///< glyph page coordinates
        Vec4 color{1.0f};
    };
    /// One shape's triangles (a quad, a fan, a triangle, a text's glyphs) and the box of pixels they can touch.
    struct Piece {
        std::size_t first = 0, count = 0; ///< vertices
        Vec2 min{0.0f}, max{0.0f};
        int pagePixelSize = 0; ///< the font page its glyphs sample, 0 for none
        bool solid = true;     ///< a plain colour: no distance field, no glyph
    };
    /// Pieces that one draw can take: all solid, or all shaded with one font page (0: none is sampled).
    struct Batch {
        bool solid = true;
        int pagePixelSize = 0;
        std::vector<std::size_t> pieces; ///< in list order
    };

    /// Corner radius of "round" rectangles, as a fraction of the shorter side.
    static constexpr float kRoundCornerFraction = 0.3f;

    /// Forgets everything added.
    void clear();
    /// Adds one DrawUI item (rects, sprites, text); text needs `font`, and is skipped without one.
    void add(const DrawUI& item, FontAtlas* font);
    /// True when nothing `item` draws can reach a screen of `screenSize` pixels: a shape lies a whole size
    /// of its own beyond an edge (icons reach a little past their rectangle), text a line beyond the top or
    /// the bottom (a line may run wider than its rectangle, so only rows count). Such items need not be added.
    static bool outsideScreen(const DrawUI& item, Vec2 screenSize);

    /// One past the last item of `items` that is an opaque plain rect over the whole of a screen of
    /// `screenSize` pixels (a screen's own background): nothing before it can show. 0 when there is none.
    static std::size_t screenCoverEnd(const std::vector<DrawUI>& items, Vec2 screenSize);

    void rect(Vec2 min, Vec2 max, Vec4 color);
    void roundRect(Vec2 min, Vec2 max, float radius, Vec4 color);
    /// An ellipse filling min..max; with innerFraction > 0 a ring whose hole is that fraction of the size.
    void ellipse(Vec2 min, Vec2 max, Vec4 color, float innerFraction = 0.0f);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Vec4 color);
    /// A five-pointed star of outer radius `radius`, its first point at `angleRadians` (screen, y down);
    /// below kStarAsSquareBelow pixels, a square of the same area.
    static constexpr float kStarAsSquareBelow = 1.5f;
    void star(Vec2 center, float radius, float angleRadians, Vec4 color);
    void glyphs(const std::vector<FontAtlas::Quad>& quads, int pagePixelSize, Vec4 color);

    const std::vector<Vertex>& vertices() const { return verts; }
    const std::vector<Piece>& pieces() const { return pieceList; }
    /// The pieces that reach into a screen of `screenSize` pixels, in as few batches as keep every two that
    /// overlap in list order: a piece joins the earliest batch of its kind after which no batch has a piece
    /// it overlaps. Drawn batch by batch, the picture is the one list order gives, since
    /// pieces that do not overlap can be drawn in any order.
    std::vector<Batch> batches(Vec2 screenSize) const;

private:
    void quad(Vec2 min, Vec2 max, Shape shape, Vec4 params, Vec4 color);
    /// A convex polygon as a triangle fan, its distance field measured from `center`.
    void piece(const std::vector<Vec2>& fan, Vec2 center, Shape shape, Vec4 params, Vec4 color);
    void beginPiece();
    void push(const Vertex& v, int pagePixelSize);

    std::vector<Vertex> verts;
    std::vector<Piece> pieceList;
};

} // namespace md
