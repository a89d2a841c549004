#include "platform/ui/ProgressNotice.h"

#include <algorithm>

namespace md {
namespace {

constexpr float kStripHeight = 0.033f;  ///< of the screen's height
constexpr float kCornerShare = 0.12f;   ///< of the width, kept free at each end
constexpr float kTextShare = 0.62f;     ///< text height, of the pill's
constexpr float kMinTextPixels = 11.0f;
// Average advance of the game's font (DejaVu Sans) per character, in text heights: enough to size the
// pill without the font at hand (the renderer centres the text in it).
constexpr float kAdvance = 0.53f;

// Characters of a UTF-8 line (continuation bytes do not count).
std::size_t glyphCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `glyphs` characters of a UTF-8 line.
std::string firstGlyphs(const std::string& text, std::size_t glyphs) {
    std::size_t n = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (n == glyphs) break;
            ++n;
        }
    }
    return text.substr(0, i);
}

} // namespace

ScreenRect progressNoticeStrip(Vec2 screen, const ScreenInsets& insets) {
    // The safe area, where insets leave one (as the UI lays out).
    const float left = std::max(insets.left, 0.0f), right = std::max(insets.right, 0.0f);
    const float bottom = std::max(insets.bottom, 0.0f), top = std::max(insets.top, 0.0f);
    const bool wide = screen.x - left - right >= 1.0f, tall = screen.y - top - bottom >= 1.0f;
    const float x0 = wide ? left : 0.0f, x1 = wide ? screen.x - right : screen.x;
    const float y0 = tall ? top : 0.0f, y1 = tall ? screen.y - bottom : screen.y;
    ScreenRect strip;
    strip.min = Vec2{x0 + (x1 - x0) * kCornerShare, y1 - (y1 - y0) * kStripHeight};
    strip.max = Vec2{x1 - (x1 - x0) * kCornerShare, y1};
    return strip;
}

void drawProgressNotice(const std::string& line, RenderFrame& frame, const ScreenInsets& insets) {
    if (line.empty()) return;
    const Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
    const ScreenRect strip = progressNoticeStrip(screen, insets);
    const float stripHeight = strip.max.y - strip.min.y;
    const float margin = stripHeight * 0.1f;
    const float pillHeight = stripHeight - 2.0f * margin;
    const float padding = pillHeight * 0.6f;
    const float room = strip.max.x - strip.min.x - 2.0f * padding;

    std::string text = line;
    float size = std::max(kMinTextPixels, pillHeight * kTextShare);
    std::size_t glyphs = std::max<std::size_t>(1, glyphCount(text));
    if (glyphs * kAdvance * size > room) size = std::max(kMinTextPixels, room / (glyphs * kAdvance));
    if (glyphs * kAdvance * size > room) {
        const std::size_t fits = std::max<std::size_t>(1, static_cast<std::size_t>(room / (kAdvance * size)));
        text = firstGlyphs(text, fits > 1 ? fits - 1 : fits) + "\xE2\x80\xA6";
        glyphs = glyphCount(text);
    }
    const float width = std::min(room, glyphs * kAdvance * size) + 2.0f * padding;
    const float centre = (strip.min.x + strip.max.x) * 0.5f;

    DrawUI pill;
    pill.kind = DrawUI::Kind::Rect;
    pill.sprite = "round";
    pill.min = Vec2{centre - width * 0.5f, strip.max.y - margin - pillHeight};
    pill.max = Vec2{centre + width * 0.5f, strip.max.y - margin};
    pill.color = Vec4{0.10f, 0.13f, 0.18f, 0.82f};
    frame.ui.push_back(pill);

    DrawUI label;
    label.kind = DrawUI::Kind::Text;
    label.min = pill.min;
    label.max = pill.max;
    label.text = text;
    label.textSize = size;
    label.align = TextAlign::Center;
    label.color = Vec4{0.97f, 0.95f, 0.86f, 1.0f};
    frame.ui.push_back(label);
}

} // namespace md
