#include "app/web/BrowserRun.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "app/SdlAudio.h"
#include "app/SdlWindow.h"
#include "app/WindowedGame.h"
#include "app/render/GlRenderer.h"
#include "app/web/WebSender.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/Haptics.h"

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
};
BrowserGame* running = nullptr;

void showNewEvents(BrowserGame& g) {
    if (g.cl.session.eventsFile.empty()) return;
    const auto& lines = g.session->eventLines();
    for (; g.eventsShown < lines.size(); ++g.eventsShown) std::printf("matchday event %s\n", lines[g.eventsShown].c_str());
    std::fflush(stdout);
}

void frame(void* data) {
    auto& g = *static_cast<BrowserGame*>(data);
    const bool more = g.game->frame(emscripten_get_now() / 1000.0);
    if (g.game->frames() == 1) {
        EM_ASM({
            performance.mark('matchday-first-frame');
            if (Module.matchdayFirstFrame) setTimeout(Module.matchdayFirstFrame, 0);
        });
    } else if (!g.audio) {
        g.audio = std::make_unique<SdlAudio>();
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

} // namespace

int runInBrowser(std::unique_ptr<Session> session, const CommandLine& cl) {
    auto g = std::make_unique<BrowserGame>();
    g->session = std::move(session);
    g->cl = cl;
    std::string error;
    g->window = SdlWindow::open(cl.width, cl.height, "Matchday", &error);
    if (!g->window) {
        std::fprintf(stderr, "matchday: %s\n", error.c_str());
        return 2;
    }
    g->renderer = GlRenderer::create(g->window->api(), &error);
    if (!g->renderer) {
        std::fprintf(stderr, "matchday: cannot draw: %s\n", error.c_str());
        return 2;
    }
    // Sound opens after the first frame (the browser holds it until the first touch anyway).
    g->session->engine().onSound = allowedSounds(g->session->app(), g->audio);
    // Vibration through the page's Vibration API, where the browser has one.
    g->session->app().haptics = &g->haptics;
    // Every committed transaction of the store: the page syncs the saves folder to IndexedDB after it.
    g->session->prefs().setCommitListener(tellPageSavesCommitted);
    g->game = std::make_unique<WindowedGame>(*g->session, g->cl, *g->window, *g->renderer);
    showNewEvents(*g);
    running = g.release();
    // 0 frames per second: the browser's animation frame, at the display's rate, paused while hidden.
    emscripten_set_main_loop_arg(&frame, running, 0, 0);
    return 0;
}

} // namespace md

// The page calls this on visibilitychange, pagehide and pageshow: the game's pause listeners hear of it at
// once, while the page can still save.
extern "C" EMSCRIPTEN_KEEPALIVE void matchday_page_hidden(int hidden) {
    if (md::running) md::running->session->app().notifyPause(hidden != 0);
}

// Hooks for the page's tests (window.matchday in glue.js): where a named scene object is on the canvas,
// in drawing-buffer pixels (null when it is not on screen); every stored key as JSON; the run's time.
extern "C" EMSCRIPTEN_KEEPALIVE const float* matchday_locate(const char* name) {
    static float at[2];
    if (!md::running || !name) return nullptr;
    const auto where = md::screenPositionOf(md::running->session->engine(), name);
    if (!where) return nullptr;
    at[0] = where->x;
    at[1] = where->y;
    return at;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* matchday_prefs_json() {
    static std::string json;
    json = md::running ? md::running->session->prefsJson() : "{}";
    return json.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double matchday_time() { return md::running ? md::running->session->realTime() : 0.0; }
