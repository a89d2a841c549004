#include "app/run/web/BrowserRun.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "app/backend/SdlAudio.h"
#include "app/backend/SdlWindow.h"
#include "app/run/WindowedGame.h"
#include "app/backend/render/GlRenderer.h"
#include "app/backend/web/WebSender.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Ui.h"

namespace md {
namespace {

// navigator.vibrate through the page (glue.js: Module.matchdayVibrate), which knows whether there is one.
class WebHaptics : public Haptics {
public:
    void pulse(int milliseconds) override {
        EM_ASM({ if (Module.matchdayVibrate) Module.matchdayVibrate($0); }, milliseconds);
    }
};

// Lives for the page's lifetime: the browser calls back into it after main has returned.
struct BrowserGame {
    std::unique_ptr<Session> session;
    CommandLine cl;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<WindowedGame> game;
    WebHaptics haptics;
    std::size_t eventsShown = 0;
    int soundToldPage = -1; ///< the sound switch as the page last heard it (-1: not yet)
    bool contextLost = false;
    bool held = false; // the page is hidden, or a phone held sideways is asked to turn: the game waits
    double damagedNoticeUntil = 0.0; // run time until which the new-career line is shown
    std::string noticeShown;          // the line the page set last ("" for none)
    ScreenInsets cssInsets;           // the page's safe-area insets over the canvas, CSS pixels
};
BrowserGame* running = nullptr;

ScreenInsets pendingInsets; // what the page said before the game started

// What the page's storage said last (glue.js): "" while the saves reach IndexedDB.
std::string storageNotice;
// The saves were damaged and a fresh store took their place.
constexpr const char* kDamagedNotice = "Your saves were damaged, so a new career was started";
constexpr double kDamagedNoticeSeconds = 12.0;

// The storage's line wins over the one-off new-career line, which goes after a while. Only a change is
// written, and only the page's own line is taken down: the saves' lines (Session) stay theirs.
void updateNotice(BrowserGame& g) {
    std::string want = storageNotice;
    if (want.empty() && g.session->realTime() < g.damagedNoticeUntil) want = kDamagedNotice;
    if (want == g.noticeShown) return;
    AppServices& app = g.session->app();
    if (!want.empty())
        app.setProgressNotice(want);
    else if (app.progressNoticeLine() == g.noticeShown)
        app.setProgressNotice("");
    g.noticeShown = want;
}

// The insets in drawing-buffer pixels, for the UI to lay out inside.
void applyInsets(BrowserGame& g) {
    double cssW = 0.0, cssH = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1.0) return;
    const float k = static_cast<float>(g.window->drawableSize().x / cssW);
    const ScreenInsets& c = g.cssInsets;
    g.session->engine().ui().setSafeInsets({c.top * k, c.right * k, c.bottom * k, c.left * k});
}

// The browser takes the GPU back (a phone under memory pressure, a driver reset): the loss is refused
// as final (returning true cancels it, so the browser may restore), the game pauses and nothing draws.
EM_BOOL onContextLost(int, const void*, void* data) {
    auto& g = *static_cast<BrowserGame*>(data);
    g.contextLost = true;
    g.renderer->contextLost();
    g.session->app().notifyPause(true);
    std::fprintf(stderr, "matchday: the WebGL context was lost; waiting for it to come back\n");
    return EM_TRUE;
}

// The context is back, empty: every GL object is made again and the game goes on where it was.
EM_BOOL onContextRestored(int, const void*, void* data) {
    auto& g = *static_cast<BrowserGame*>(data);
    std::string error;
    if (!g.renderer->contextRestored(&error)) {
        std::fprintf(stderr, "matchday: the WebGL context came back but cannot draw: %s\n", error.c_str());
        return EM_TRUE;
    }
    g.contextLost = false;
    g.session->app().notifyPause(false);
    std::fprintf(stderr, "matchday: the WebGL context is back\n");
    return EM_TRUE;
}

// Tells the page the game cannot draw here, so it says so in words rather than leaving the canvas blank.
void tellPageCannotDraw(const std::string& why) {
    EM_ASM({ if (Module.matchdayCannotDraw) Module.matchdayCannotDraw(UTF8ToString($0)); }, why.c_str());
}

void showNewEvents(BrowserGame& g) {
    if (g.cl.session.eventsFile.empty()) return;
    const auto& lines = g.session->eventLines();
    for (; g.eventsShown < lines.size(); ++g.eventsShown) std::printf("matchday event %s\n", lines[g.eventsShown].c_str());
    std::fflush(stdout);
}

void frame(void* data) {
    auto& g = *static_cast<BrowserGame*>(data);
    if (g.contextLost) return; // paused: the clock catches up at most a few ticks once it is back
    if (g.held) {
        // Paused too, but the canvas keeps its size; touches on the page's cover are not the game's.
        PlatformEvents dropped;
        g.window->poll(dropped);
        return;
    }
    updateNotice(g);
    applyInsets(g);
    const bool more = g.game->frame(emscripten_get_now() / 1000.0);
    if (g.game->frames() == 1) {
        EM_ASM({
            performance.mark('matchday-first-frame');
            if (Module.matchdayFirstFrame) setTimeout(Module.matchdayFirstFrame, 0);
        });
    } else if (!g.audio) {
        g.audio = std::make_unique<SdlAudio>();
        g.soundToldPage = -1; // its audio context is new: the page tells it the switch again
    }
    // The sound switch and the pause reach the audio; the page hears of the switch too, so that a touch
    // no longer starts its audio context while sound is off.
    const bool soundOn = g.session->app().allowed().sound;
    if (g.audio) followGame(*g.audio, g.session->app(), g.session->engine());
    if (g.soundToldPage != (soundOn ? 1 : 0)) {
        g.soundToldPage = soundOn ? 1 : 0;
        EM_ASM({ if (Module.matchdaySoundSwitched) Module.matchdaySoundSwitched($0 != 0); }, g.soundToldPage);
    }
    showNewEvents(g);
    if (!more) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.matchdayEnded) Module.matchdayEnded($0); }, g.game->exitStatus());
    }
}

void storageNoticeSet(std::string line) {
    storageNotice = std::move(line);
    if (running) updateNotice(*running);
}

void safeInsetsSet(ScreenInsets cssPixels) {
    pendingInsets = cssPixels;
    if (running) running->cssInsets = cssPixels;
}

} // namespace

int runInBrowser(std::unique_ptr<Session> session, const CommandLine& cl) {
    auto g = std::make_unique<BrowserGame>();
    g->session = std::move(session);
    g->cl = cl;
    g->cssInsets = pendingInsets;
    std::string error;
    g->window = SdlWindow::open(cl.width, cl.height, "Matchday", &error);
    if (!g->window) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        tellPageCannotDraw(error);
        return 2;
    }
    g->renderer = GlRenderer::create(g->window->api(), &error);
    if (!g->renderer) {
        std::fprintf(stderr, "matchday: cannot draw: %s\n", error.c_str());
        tellPageCannotDraw(error);
        return 2;
    }
    if (g->session->savesStartedAfresh()) g->damagedNoticeUntil = kDamagedNoticeSeconds;
    // Sound opens after the first frame (the browser holds it until the first touch anyway).
    g->session->engine().onSound = allowedSounds(g->session->app(), g->audio);
    // Vibration through the page's Vibration API, where the browser has one.
    g->session->app().haptics = &g->haptics;
    // Every committed transaction of the store: the page syncs the saves folder to IndexedDB after it.
    g->session->prefs().setCommitListener(tellPageSavesCommitted);
    g->game = std::make_unique<WindowedGame>(*g->session, g->cl, *g->window, *g->renderer);
    showNewEvents(*g);
    running = g.release();
    emscripten_set_webglcontextlost_callback("#canvas", running, EM_FALSE, &onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", running, EM_FALSE, &onContextRestored);
    updateNotice(*running);
    // 0 frames per second: the browser's animation frame, at the display's rate, paused while hidden.
    emscripten_set_main_loop_arg(&frame, running, 0, 0);
    return 0;
}

} // namespace md

// The page calls this on visibilitychange, pagehide and pageshow, and when it asks a phone held sideways
// to turn: the game waits, and its pause listeners hear of it at once, while the page can still save.
extern "C" EMSCRIPTEN_KEEPALIVE void matchday_page_hidden(int hidden) {
    if (!md::running) return;
    md::running->held = hidden != 0;
    md::running->session->app().notifyPause(hidden != 0);
}

// The page's storage: why progress is not reaching IndexedDB just now ("" once it does again).
extern "C" EMSCRIPTEN_KEEPALIVE void matchday_storage_notice(const char* line) {
    md::storageNoticeSet(line ? line : "");
}

// The page's safe-area insets (env(safe-area-inset-*)) where they cover the canvas, in CSS pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void matchday_safe_insets(float top, float right, float bottom, float left) {
    md::safeInsetsSet({top, right, bottom, left});
}

// Hooks for the page's tests (window.matchday in glue.js): where a named scene object is on the canvas,
// in drawing-buffer pixels (null when it is not on screen: missing, inactive, or outside the canvas);
// the line saying progress is not kept; every stored key as JSON; the run's time.
extern "C" EMSCRIPTEN_KEEPALIVE const float* matchday_locate(const char* name) {
    static float at[2];
    if (!md::running || !name) return nullptr;
    md::Engine& engine = md::running->session->engine();
    const md::GameObject* object = engine.find(name);
    if (!object || object->destroyed() || !object->activeInHierarchy()) return nullptr;
    const auto where = md::screenPositionOf(engine, *object);
    const md::Vec2 screen = engine.screenSize();
    if (!where || where->x < 0.0f || where->y < 0.0f || where->x > screen.x || where->y > screen.y) return nullptr;
    at[0] = where->x;
    at[1] = where->y;
    return at;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* matchday_notice() {
    return md::running ? md::running->session->app().progressNoticeLine().c_str() : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* matchday_prefs_json() {
    static std::string json;
    json = md::running ? md::running->session->prefsJson() : "{}";
    return json.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double matchday_time() { return md::running ? md::running->session->realTime() : 0.0; }
