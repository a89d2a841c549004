#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 3.0 context (desktop GL 3.3 core when ES is not
// offered), high-DPI aware, portrait by default. It turns SDL's events into PlatformEvents: mouse and touch
// become one pointer in drawable pixels, keys by SDL name, focus as pause. Works without an X server under
// SDL_VIDEODRIVER=offscreen (EGL), which is what tests and benchmarks use. In the browser the window is the
// page's canvas: its drawing buffer follows the canvas's size on the page at the device's pixel ratio,
// capped at 2 (a phone's 3x buffer costs more than it shows).
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/backend/PlatformEvents.h"
#include "app/backend/render/GlApi.h"

struct SDL_Window;

namespace md {

class SdlWindow {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    /// Opens a resizable window of width x height (window units; <= 0 means the portrait default) with a
    /// current GL context. `preferred` Gles3 tries ES 3.0 then GL 3.3 core; Core33 asks for the desktop
    /// profile only. Null with the reason in `error` when there is no display or no usable GL context.
    static std::unique_ptr<SdlWindow> open(int width, int height, std::string title, std::string* error,
                                           GlApi preferred = GlApi::Gles3);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Appends this tick's pointer samples, key-downs, focus change and quit to `events` and sets its size.
    void poll(PlatformEvents& events);
    /// Shows the frame drawn since the last swap. On desktop it returns once the frame before it has been
    /// drawn, so the driver never holds more than one frame in its queue.
    void swap();
    /// Size of the GL framebuffer in pixels (larger than the window size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    /// Resizes the window (window units), as a user dragging its border would.
    void setSize(int width, int height);
    /// Waits for the display's refresh on swap, or not; false when the driver refuses (e.g. under Xvfb).
    bool setVsync(bool on);
    /// The display's refresh rate in Hz; 0 when it does not say.
    double refreshRate() const;
    /// Which GL flavour the context speaks (pick the renderer's shaders by this).
    GlApi api() const { return glApi; }
    /// SDL's name for the video driver in use ("x11", "wayland", "offscreen", ...).
    std::string driverName() const;

private:
    SdlWindow() = default;
    bool createWindowAndContext(int width, int height, GlApi api);
    glm::vec2 toDrawable(float windowX, float windowY) const;
    void releasePointer(PlatformEvents& events);
#ifdef __EMSCRIPTEN__
    /// Sets the canvas's drawing buffer to its size on the page times the capped pixel ratio.
    void fitCanvas();
#endif

    enum class PointerOwner { None, Mouse, Finger };

    SDL_Window* window = nullptr;
    void* context = nullptr; // SDL_GLContext
    GlApi glApi = GlApi::Gles3;
    std::string title;
    PointerOwner owner = PointerOwner::None;
    long long fingerId = 0;
    glm::vec2 lastPointer{0.0f};
    void* previousFrameDone = nullptr; // GLsync of the frame swapped last (desktop)
    void* fenceSync = nullptr;         // glFenceSync, glClientWaitSync, glDeleteSync of this context
    void* clientWaitSync = nullptr;
    void* deleteSync = nullptr;
};

} // namespace md
