#pragma once
// Reading back what was drawn: call after drawing a frame and before swapping it.
#include <cstdint>
#include <string>
#include <vector>

namespace md {

class Screenshot {
public:
    /// The current framebuffer's width x height pixels as RGBA rows, top row first (alpha forced opaque);
    /// waits for drawing to finish. Empty if no GL context is current or the size is not positive.
    static std::vector<std::uint8_t> readPixels(int width, int height);
    /// Writes the current framebuffer to a PNG file at `path`; false with the reason in `error`.
    static bool writePng(const std::string& path, int width, int height, std::string* error = nullptr);
    /// Writes top-down RGBA `pixels` of width x height to a PNG file at `path`.
    static bool savePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                        std::string* error = nullptr);
};

} // namespace md
