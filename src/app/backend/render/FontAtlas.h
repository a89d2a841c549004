#pragma once
// Text for the UI: one TrueType font (DejaVu Sans Bold), baked with stb_truetype into one alpha page per
// pixel size on first use and kept (a handful of sizes at most; the least recently used page goes first).
// A page has a place for every glyph of the set from the start; a glyph is drawn into it when text first
// needs it (the page's serial changes then).
// Pure CPU: the renderer uploads pages as textures and draws the quads that `layout` returns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/RenderFrame.h"

namespace md {

class FontAtlas {
public:
    /// One glyph to draw: a screen rectangle in pixels and the part of its page it shows.
    struct Quad {
        Vec2 min{0.0f}, max{0.0f};
        Vec2 uvMin{0.0f}, uvMax{0.0f};
    };
    /// One baked size: an 8-bit coverage bitmap, rows top-down.
    struct Page {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> alpha;
        std::uint64_t serial = 0; ///< changes whenever this size is baked again or gains glyphs
    };

    /// Bold first, regular as the fallback.
    static std::vector<std::string> defaultFontPaths();
    /// Reads the first font file of `paths` that loads; null with the reason in `error` if none does.
    static std::unique_ptr<FontAtlas> load(const std::vector<std::string>& paths, std::string* error);
    ~FontAtlas();

    /// The page size that text of `textSize` pixels is drawn from (sizes are grouped so animated text
    /// does not bake a page per frame; very large text is scaled up from the largest page).
    static int bakeSize(float textSize);
    /// Lays out UTF-8 `text` (lines split at '\n', each `textSize` pixels high) in the rectangle min..max:
    /// aligned horizontally per line, the block centred vertically. Sets `pagePixelSize` to the page
    /// the quads sample. Unknown characters show as '?'.
    std::vector<Quad> layout(std::string_view text, float textSize, TextAlign align, Vec2 min, Vec2 max,
                             int* pagePixelSize);
    /// Width in pixels of one line of text at `textSize` (no '\n' handling).
    float lineWidth(std::string_view line, float textSize);
    /// The page for `pixelSize` (a value from bakeSize), made if needed, with every glyph laid out so far.
    const Page& page(int pixelSize);
    /// Which file was loaded.
    const std::string& path() const;

private:
    struct Impl;
    explicit FontAtlas(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

} // namespace md
