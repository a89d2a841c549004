#include "app/backend/SdlWindow.h"

#include <SDL2/SDL.h>

#include "platform/ui/ScreenMapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace md {
namespace {

constexpr const char* kNoDisplay = "no display: run with --headless, or set SDL_VIDEODRIVER=offscreen";
#ifdef __EMSCRIPTEN__
// The page sizes the canvas; SDL's own resizing and pixel-ratio handling stay out of it.
constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL;
constexpr const char* kCanvas = "#canvas";
constexpr double kMaxPixelRatio = 2.0;
#else
constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif

// Sync objects of GL ES 3.0 / GL 3.2, loaded by name so no GL header is needed here.
using FenceSyncFn = void* (*)(unsigned condition, unsigned flags);
using ClientWaitSyncFn = unsigned (*)(void* sync, unsigned flags, std::uint64_t timeoutNs);
using DeleteSyncFn = void (*)(void* sync);
#ifndef __EMSCRIPTEN__ // the browser paces and queues frames itself
constexpr unsigned kSyncGpuCommandsComplete = 0x9117; // GL_SYNC_GPU_COMMANDS_COMPLETE
constexpr unsigned kSyncFlushCommandsBit = 0x1;       // GL_SYNC_FLUSH_COMMANDS_BIT
constexpr std::uint64_t kFrameWaitNs = 1000000000;    // a frame that takes longer is not waited for
#endif

bool sameName(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// SDL falls back to its invisible drivers on its own when no display answers; a player would get a
// window nobody can see. Accept them only when they were asked for by name.
bool invisibleDriverNotAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!sameName(driver, "offscreen") && !sameName(driver, "dummy")) return false;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!requested) return true;
    // The hint may list several drivers separated by commas.
    std::string list = requested;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (sameName(list.substr(start, end - start).c_str(), driver)) return false;
        start = end + 1;
    }
    return true;
}

void setContextAttributes(GlApi api) {
    SDL_GL_ResetAttributes();
    if (api == GlApi::Gles3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(int width, int height, std::string title, std::string* error,
                                           GlApi preferred) {
    if (width <= 0 || height <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    // Touches arrive as touches (and as mouse events we drop); the mouse must not also fake touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string(kNoDisplay) + " (SDL: " + SDL_GetError() + ")";
        return nullptr;
    }
    if (invisibleDriverNotAskedFor()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = kNoDisplay;
        return nullptr;
    }
    // From here the window owns one reference to SDL's video subsystem, released by its destructor.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->title = std::move(title);
    std::string reasons;
    for (GlApi api : {GlApi::Gles3, GlApi::Core33}) {
        if (preferred == GlApi::Core33 && api == GlApi::Gles3) continue;
        if (w->createWindowAndContext(width, height, api)) {
            w->setVsync(true);
            return w;
        }
        reasons += std::string(reasons.empty() ? "" : "; ") + glApiName(api) + ": " + SDL_GetError();
    }
    if (error) *error = "could not create an OpenGL ES 3.0 or OpenGL 3.3 core context (" + reasons + ")";
    return nullptr;
}

bool SdlWindow::createWindowAndContext(int width, int height, GlApi api) {
    setContextAttributes(api);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              kWindowFlags);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) {
        if (context) SDL_GL_DeleteContext(context);
        context = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    glApi = api;
    // Loaded per context: SDL unloads and reloads the GL library with its windows.
    fenceSync = reinterpret_cast<void*>(SDL_GL_GetProcAddress("glFenceSync"));
    clientWaitSync = reinterpret_cast<void*>(SDL_GL_GetProcAddress("glClientWaitSync"));
    deleteSync = reinterpret_cast<void*>(SDL_GL_GetProcAddress("glDeleteSync"));
    return true;
}

SdlWindow::~SdlWindow() {
    if (previousFrameDone && deleteSync) reinterpret_cast<DeleteSyncFn>(deleteSync)(previousFrameDone);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlWindow::driverName() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

bool SdlWindow::setVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

double SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return 0.0;
    return mode.refresh_rate > 0 ? static_cast<double>(mode.refresh_rate) : 0.0;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window);
#ifndef __EMSCRIPTEN__
    // Wait for the previous frame, then mark this one: at most one frame is ever waiting in the driver
    // (software GL queues frames without limit otherwise, and memory grows with them).
    if (!fenceSync || !clientWaitSync || !deleteSync) return;
    if (previousFrameDone) {
        reinterpret_cast<ClientWaitSyncFn>(clientWaitSync)(previousFrameDone, kSyncFlushCommandsBit, kFrameWaitNs);
        reinterpret_cast<DeleteSyncFn>(deleteSync)(previousFrameDone);
    }
    previousFrameDone = reinterpret_cast<FenceSyncFn>(fenceSync)(kSyncGpuCommandsComplete, 0);
#endif
}

glm::ivec2 SdlWindow::drawableSize() const {
    glm::ivec2 size{0};
#ifdef __EMSCRIPTEN__
    emscripten_get_canvas_element_size(kCanvas, &size.x, &size.y);
#else
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
#endif
    return size;
}

#ifdef __EMSCRIPTEN__
void SdlWindow::fitCanvas() {
    double cssW = 0.0, cssH = 0.0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1.0 || cssH < 1.0)
        return;
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    const int w = static_cast<int>(std::lround(cssW * ratio)), h = static_cast<int>(std::lround(cssH * ratio));
    const glm::ivec2 now = drawableSize();
    if (now.x != w || now.y != h) emscripten_set_canvas_element_size(kCanvas, w, h);
}
#endif

void SdlWindow::setSize(int width, int height) {
    if (sameName(SDL_GetCurrentVideoDriver(), "offscreen")) {
        // The offscreen driver's EGL surface keeps the size it was made with, so a resize means a new
        // window of the new size carrying on with the same context (and every GL object in it).
        SDL_Window* replacement = SDL_CreateWindow(title.c_str(), 0, 0, width, height, kWindowFlags);
        if (replacement && SDL_GL_MakeCurrent(replacement, context) == 0) {
            SDL_DestroyWindow(window);
            window = replacement;
            return;
        }
        if (replacement) SDL_DestroyWindow(replacement);
        SDL_GL_MakeCurrent(window, context);
    }
    SDL_SetWindowSize(window, width, height);
}

glm::vec2 SdlWindow::toDrawable(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return windowToPixels({windowX, windowY}, Vec2(w, h), Vec2(drawableSize()));
}

void SdlWindow::releasePointer(PlatformEvents& events) {
    if (owner == PointerOwner::None) return;
    events.pointer.push_back({PointerSample::Kind::Up, lastPointer.x, lastPointer.y});
    owner = PointerOwner::None;
}

void SdlWindow::poll(PlatformEvents& events) {
#ifdef __EMSCRIPTEN__
    fitCanvas(); // resizes and orientation changes show here, before this frame is drawn
#endif
    const glm::ivec2 drawable = drawableSize();
    auto pointer = [&](PointerSample::Kind kind, glm::vec2 at) {
        lastPointer = at;
        events.pointer.push_back({kind, at.x, at.y});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: events.quit = true; break;
        case SDL_WINDOWEVENT:
            // Events of a window replaced by setSize still arrive; only ours count (0: sent without one).
            if (e.window.windowID != 0 && e.window.windowID != SDL_GetWindowID(window)) break;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                releasePointer(events);
                events.paused = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                events.paused = false;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                events.quit = true;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            releasePointer(events);
            events.paused = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND: events.paused = false; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (owner != PointerOwner::None) break;
            owner = PointerOwner::Mouse;
            pointer(PointerSample::Kind::Down, toDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // A finger has no hover, so neither has the mouse: moves count while the button is held.
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner != PointerOwner::Mouse) break;
            pointer(PointerSample::Kind::Move, toDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (owner != PointerOwner::Mouse) break;
            owner = PointerOwner::None;
            pointer(PointerSample::Kind::Up, toDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner != PointerOwner::None) break;
            owner = PointerOwner::Finger;
            fingerId = e.tfinger.fingerId;
            pointer(PointerSample::Kind::Down, fractionToPixels({e.tfinger.x, e.tfinger.y}, Vec2(drawable)));
            break;
        case SDL_FINGERMOTION:
            if (owner != PointerOwner::Finger || e.tfinger.fingerId != fingerId) break;
            pointer(PointerSample::Kind::Move, fractionToPixels({e.tfinger.x, e.tfinger.y}, Vec2(drawable)));
            break;
        case SDL_FINGERUP:
            if (owner != PointerOwner::Finger || e.tfinger.fingerId != fingerId) break;
            owner = PointerOwner::None;
            pointer(PointerSample::Kind::Up, fractionToPixels({e.tfinger.x, e.tfinger.y}, Vec2(drawable)));
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) events.keysDown.emplace_back(name);
            break;
        default: break;
        }
    }
    events.width = drawable.x;
    events.height = drawable.y;
}

} // namespace md
