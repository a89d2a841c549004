/*
 * Reads the framebuffer back into memory and stores it as an RGBA PNG. writePng joins the two
 * halves: it takes an empty vector from readPixels as failure and otherwise hands the pixels to
 * savePng, which checks size and path before it writes. No state is kept between calls; each read
 * loads the GL functions afresh.
 */
#include "app/run/Screenshot.h"

#include <SDL2/SDL.h>

#include <cstring>

#include <stb_image_write.h> // Required for: stbi_write_png (implementation in render/StbImplementation.cpp)

#include "app/backend/render/GlFunctions.h"

namespace md {

std::vector<std::uint8_t> Screenshot::readPixels(int width, int height) {
    if (width <= 0 || height <= 0 || !SDL_GL_GetCurrentContext()) return {};
    GlFunctions gl;
    if (!gl.load(nullptr)) return {};
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * height);
    gl.finish();
    // Alignment 1 means no padding between rows, so they match the row stride; the setting stays
    // in the context afterwards.
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL's rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> pixels(bottomUp.size());
    // With height 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[y * row], &bottomUp[(height - 1 - y) * row], row);
    // Alpha left over from blending would make parts of the PNG see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool Screenshot::savePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
                         std::string* error) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height * 4) {
        if (error) *error = "no pixels to write";
        return false;
    }
    if (path.empty()) {
        if (error) *error = "no file name for the screenshot";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        if (error) *error = "could not write " + path;
        return false;
    }
    return true;
}

bool Screenshot::writePng(const std::string& path, int width, int height, std::string* error) {
    const auto pixels = readPixels(width, height);
    if (pixels.empty()) {
        if (error) *error = "nothing to read: no GL context is current or the size is empty";
        return false;
    }
    return savePng(path, width, height, pixels, error);
}

} // namespace md
