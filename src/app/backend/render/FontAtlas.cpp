#include "app/backend/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <list>
#include <unordered_map>

#include <stb_rect_pack.h> // Required for: stbrp_* (better packing inside stbtt_PackFontRanges)
#include <stb_truetype.h>  // Required for: stbtt_* (implementation in StbImplementation.cpp)

namespace md {
namespace {

constexpr int kMaxPages = 12;
constexpr int kLargestBake = 128;
constexpr int kSmallestBake = 6;
constexpr int kMaxPageSide = 4096;

// Printable ASCII, Latin-1, and the punctuation and symbols game text uses.
std::vector<int> bakedCodepoints() {
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2605, 0x2665, 0x2713})
        codepoints.push_back(c);
    return codepoints;
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes give '?'.
int nextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0, cp = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07;
    else return '?';
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

} // namespace

struct FontAtlas::Impl {
    std::string path;
    std::vector<unsigned char> fileBytes;
    stbtt_fontinfo info{};
    float ascentUnits = 0.0f, descentUnits = 0.0f; // font units, descent negative
    std::vector<int> codepoints;
    std::unordered_map<int, int> indexOf; // codepoint -> index into codepoints / glyph data
    int questionMark = 0;

    // One pixel size. Every glyph's place on the page is settled when the page is made (the whole set
    // packed at once, so the places are the same whichever glyphs are asked for first); a glyph is only
    // rasterised into its place when some text needs it. Most text uses a few dozen of the ~200 glyphs.
    struct Baked {
        Page page;
        std::vector<stbtt_packedchar> glyphs;
        std::vector<stbrp_rect> places;  // per codepoint index, from packing the whole set
        std::vector<bool> rasterised;    // per codepoint index
        std::unique_ptr<stbtt_pack_context> pack;
        float scale = 1.0f; // font units -> pixels at page.pixelSize
        ~Baked() {
            if (pack) stbtt_PackEnd(pack.get());
        }
    };
    std::list<Baked> pages; // most recently used first
    std::uint64_t nextSerial = 1;
    int notdefSource = -1; // the codepoint index that draws the font's missing-glyph box for all that lack one

    Baked& bake(int pixelSize) {
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            if (it->page.pixelSize != pixelSize) continue;
            pages.splice(pages.begin(), pages, it);
            return pages.front();
        }
        if (static_cast<int>(pages.size()) >= kMaxPages) pages.pop_back();
        pages.emplace_front();
        Baked& baked = pages.front();
        baked.page.pixelSize = pixelSize;
        baked.page.serial = nextSerial++;
        baked.scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
        baked.glyphs.assign(codepoints.size(), stbtt_packedchar{});
        baked.rasterised.assign(codepoints.size(), false);
        baked.places.assign(codepoints.size(), stbrp_rect{});
        const double area = static_cast<double>(codepoints.size()) * (pixelSize * 0.8 + 2) * (pixelSize + 2);
        int side = 64;
        while (side * side < area * 1.2 && side < kMaxPageSide) side *= 2;
        int height = side;
        stbtt_pack_range range = wholeSet(baked, pixelSize);
        for (;;) {
            if (baked.pack) stbtt_PackEnd(baked.pack.get());
            baked.pack = std::make_unique<stbtt_pack_context>();
            stbtt_PackBegin(baked.pack.get(), nullptr, side, height, 0, 1, nullptr);
            stbtt_PackSetOversampling(baked.pack.get(), 1, 1);
            stbtt_PackFontRangesGatherRects(baked.pack.get(), &info, &range, 1, baked.places.data());
            stbtt_PackFontRangesPackRects(baked.pack.get(), baked.places.data(), static_cast<int>(baked.places.size()));
            const bool allPlaced = std::all_of(baked.places.begin(), baked.places.end(),
                                               [](const stbrp_rect& r) { return r.was_packed != 0; });
            if (allPlaced || height >= kMaxPageSide) break;
            height *= 2;
        }
        // The page ends one empty row below its lowest glyph (filtering reads past a glyph's edge): the
        // estimate above leaves most of a square empty (a 40 px page used 115 of its 1,024 rows), and every
        // row is memory twice over, here and as a texture.
        int used = 0;
        for (const stbrp_rect& r : baked.places)
            if (r.was_packed) used = std::max(used, r.y + r.h);
        baked.page.width = side;
        baked.page.height = std::min(used + 1, height);
        baked.page.alpha.assign(static_cast<size_t>(side) * baked.page.height, 0);
        baked.pack->pixels = baked.page.alpha.data();
        return baked;
    }

    stbtt_pack_range wholeSet(Baked& baked, int pixelSize) {
        stbtt_pack_range range{};
        range.font_size = static_cast<float>(pixelSize);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = baked.glyphs.data();
        range.h_oversample = range.v_oversample = 1;
        return range;
    }

    // Rasterises the glyphs `text` needs (and '?' for what the set lacks) that are not on the page yet.
    void ensureGlyphs(Baked& baked, std::string_view text) {
        std::vector<int> missing;
        auto want = [&](int index) {
            if (baked.rasterised[index]) return;
            baked.rasterised[index] = true;
            missing.push_back(index);
        };
        for (size_t i = 0; i < text.size();) {
            const int index = glyphIndex(nextCodepoint(text, i));
            // A codepoint the font lacks shares the missing-glyph box of the first such one in the set.
            const bool sharesBox = baked.places[index].w == 0 && baked.places[index].h == 0 && notdefSource >= 0;
            if (sharesBox) want(notdefSource);
            want(index);
        }
        if (missing.empty()) return;
        std::sort(missing.begin(), missing.end());
        std::vector<int> wanted;
        std::vector<stbrp_rect> places;
        std::vector<stbtt_packedchar> out(missing.size());
        for (int index : missing) {
            wanted.push_back(codepoints[static_cast<size_t>(index)]);
            places.push_back(baked.places[static_cast<size_t>(index)]);
        }
        stbtt_pack_range range = wholeSet(baked, baked.page.pixelSize);
        range.array_of_unicode_codepoints = wanted.data();
        range.num_chars = static_cast<int>(wanted.size());
        range.chardata_for_range = out.data();
        stbtt_PackFontRangesRenderIntoRects(baked.pack.get(), &info, &range, 1, places.data());
        for (size_t k = 0; k < missing.size(); ++k) {
            const int index = missing[k];
            const bool sharesBox = places[k].w == 0 && places[k].h == 0 && notdefSource >= 0 && index != notdefSource;
            baked.glyphs[static_cast<size_t>(index)] = sharesBox ? baked.glyphs[static_cast<size_t>(notdefSource)] : out[k];
        }
        baked.page.serial = nextSerial++;
    }

    int glyphIndex(int codepoint) const {
        const auto it = indexOf.find(codepoint);
        return it == indexOf.end() ? questionMark : it->second;
    }
};

FontAtlas::FontAtlas(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}
FontAtlas::~FontAtlas() = default;

std::vector<std::string> FontAtlas::defaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

std::unique_ptr<FontAtlas> FontAtlas::load(const std::vector<std::string>& paths, std::string* error) {
    std::string tried;
    for (const auto& path : paths) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        auto impl = std::make_unique<Impl>();
        impl->path = path;
        // In one read: byte by byte through a stream iterator, the 700 KB took 5 ms before the first frame.
        file.seekg(0, std::ios::end);
        const std::streamoff length = file.tellg();
        file.seekg(0, std::ios::beg);
        if (length > 0) {
            impl->fileBytes.resize(static_cast<size_t>(length));
            if (!file.read(reinterpret_cast<char*>(impl->fileBytes.data()), length)) impl->fileBytes.clear();
        }
        const int offset = stbtt_GetFontOffsetForIndex(impl->fileBytes.data(), 0);
        if (impl->fileBytes.size() < 12 || offset < 0 ||
            !stbtt_InitFont(&impl->info, impl->fileBytes.data(), offset)) {
            tried += (tried.empty() ? "" : ", ") + path + " (not a TrueType font)";
            continue;
        }
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &lineGap);
        impl->ascentUnits = static_cast<float>(ascent);
        impl->descentUnits = static_cast<float>(descent);
        impl->codepoints = bakedCodepoints();
        for (size_t i = 0; i < impl->codepoints.size(); ++i)
            impl->indexOf[impl->codepoints[i]] = static_cast<int>(i);
        impl->questionMark = impl->indexOf['?'];
        for (size_t i = 0; i < impl->codepoints.size() && impl->notdefSource < 0; ++i)
            if (stbtt_FindGlyphIndex(&impl->info, impl->codepoints[i]) == 0) impl->notdefSource = static_cast<int>(i);
        return std::unique_ptr<FontAtlas>(new FontAtlas(std::move(impl)));
    }
    if (error) *error = "no usable font file (tried " + tried + ")";
    return nullptr;
}

int FontAtlas::bakeSize(float textSize) {
    const int rounded = static_cast<int>(std::lround(textSize));
    if (rounded <= 40) return std::max(rounded, kSmallestBake);
    return std::min(4 * static_cast<int>(std::lround(textSize / 4.0f)), kLargestBake);
}

float FontAtlas::lineWidth(std::string_view line, float textSize) {
    const int pixelSize = bakeSize(textSize);
    Impl::Baked& baked = impl->bake(pixelSize);
    impl->ensureGlyphs(baked, line);
    const float k = textSize / static_cast<float>(pixelSize);
    float width = 0.0f;
    int previous = 0;
    for (size_t i = 0; i < line.size();) {
        const int cp = nextCodepoint(line, i);
        if (previous) width += stbtt_GetCodepointKernAdvance(&impl->info, previous, cp) * baked.scale * k;
        width += baked.glyphs[impl->glyphIndex(cp)].xadvance * k;
        previous = cp;
    }
    return width;
}

std::vector<FontAtlas::Quad> FontAtlas::layout(std::string_view text, float textSize, TextAlign align, Vec2 min,
                                               Vec2 max, int* pagePixelSize) {
    std::vector<Quad> quads;
    if (textSize <= 0.0f) return quads;
    const int pixelSize = bakeSize(textSize);
    if (pagePixelSize) *pagePixelSize = pixelSize;
    const float k = textSize / static_cast<float>(pixelSize);

    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<float> widths;
    for (auto line : lines) widths.push_back(lineWidth(line, textSize));

    const Impl::Baked& baked = impl->bake(pixelSize); // after lineWidth, which put every glyph of the text on it
    const float ascent = impl->ascentUnits * baked.scale * k;
    const float blockHeight = textSize * static_cast<float>(lines.size());
    const float top = 0.5f * (min.y + max.y) - 0.5f * blockHeight;
    const float pageW = static_cast<float>(baked.page.width), pageH = static_cast<float>(baked.page.height);

    for (size_t l = 0; l < lines.size(); ++l) {
        float pen = min.x;
        if (align == TextAlign::Center) pen = 0.5f * (min.x + max.x - widths[l]);
        if (align == TextAlign::Right) pen = max.x - widths[l];
        const float baseline = std::round(top + textSize * static_cast<float>(l) + ascent);
        int previous = 0;
        for (size_t i = 0; i < lines[l].size();) {
            const int cp = nextCodepoint(lines[l], i);
            if (previous) pen += stbtt_GetCodepointKernAdvance(&impl->info, previous, cp) * baked.scale * k;
            previous = cp;
            const stbtt_packedchar& g = baked.glyphs[impl->glyphIndex(cp)];
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                Quad q;
                q.min = {std::round(pen + g.xoff * k), baseline + std::round(g.yoff * k)};
                q.max = q.min + Vec2{(g.xoff2 - g.xoff) * k, (g.yoff2 - g.yoff) * k};
                q.uvMin = {g.x0 / pageW, g.y0 / pageH};
                q.uvMax = {g.x1 / pageW, g.y1 / pageH};
                quads.push_back(q);
            }
            pen += g.xadvance * k;
        }
    }
    return quads;
}

const FontAtlas::Page& FontAtlas::page(int pixelSize) { return impl->bake(pixelSize).page; }

const std::string& FontAtlas::path() const { return impl->path; }

} // namespace md
