/*
 * Tests opening the SDL window with and without a display, and how `poll` turns SDL events into
 * the game's own input data. The polling test runs on the offscreen driver: small builders make
 * SDL events, a table pairs each event list with the expected result, and a loop pushes the events
 * into SDL's real queue and polls once. Where the environment cannot provide the setup, the tests
 * skip instead of failing.
 */
#include "app/backend/SdlWindow.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace md {
namespace {

// Saves environment variables and puts them back when the test ends.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(std::vector<std::string> names) : names(std::move(names)) {
        // `this->` is needed: the parameter hides the member of the same name and has already been
        // moved from.
        for (const auto& n : this->names) {
            const char* v = std::getenv(n.c_str());
            // An unset variable is kept as nullopt, apart from one set to an empty string, so the
            // destructor knows whether to set or unset it.
            saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvironmentGuard() {
        for (size_t i = 0; i < names.size(); ++i) {
            if (saved[i]) setenv(names[i].c_str(), saved[i]->c_str(), 1);
            else unsetenv(names[i].c_str());
        }
    }

private:
    // The two vectors run in parallel: `saved[i]` is the earlier value of `names[i]`.
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> saved;
};

TEST(SdlWindowOpenTest, WithoutADisplayItSaysHowToRunInsteadOfOpeningAnInvisibleWindow) {
    EnvironmentGuard guard({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    auto window = SdlWindow::open(540, 960, "test", &error);
    // Clearing the variables does not rule out a display, because SDL then tries its drivers by
    // itself; on such a machine the error path cannot be tested.
    if (window) GTEST_SKIP() << "a real display answered through " << window->driverName();
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A size of 0 by 0 asks for the default size, checked below.
    window = SdlWindow::open(0, 0, "test", &error);
    if (!window) GTEST_SKIP() << error;
    EXPECT_EQ(window->drawableSize(), glm::ivec2(SdlWindow::kDefaultWidth, SdlWindow::kDefaultHeight));
}

// `which` tells a real mouse from the one SDL imitates for touches; passing SDL_TOUCH_MOUSEID
// builds the imitated kind.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// `x` and `y` run from 0 to 1 across the window, unlike the pixel positions of the mouse builders.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event windowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

using Kind = PointerSample::Kind;

// One table row: the events to push and what a single poll must return for them. The defaults let
// a row leave out what it does not expect; `paused` has three states, where nullopt means that the
// poll reported no change of focus.
struct Scenario {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<PointerSample> pointer;
    std::vector<std::string> keys = {};
    std::optional<bool> paused = std::nullopt;
    bool quit = false;
};

TEST(SdlWindowPollTest, MouseAndTouchBecomeOnePointerAndKeysFocusAndQuitArriveAsData) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto window = SdlWindow::open(540, 960, "test", &error);
    if (!window) GTEST_SKIP() << error;
    // The size is read back because the drawable can differ from the size asked for. At 540 by
    // 960, a touch at 0.5, 0.25 lands on pixel 270, 240.
    const glm::ivec2 size = window->drawableSize();
    // Touch coordinates are fractions of the window; the pointer is in drawable pixels.
    const float fx = 0.5f * size.x, fy = 0.25f * size.y;

    // Rows run in order on one window, so a press should be released within its own row. In the
    // focus row the release comes at 50, 60, where the press was, and the later move to 70, 80
    // yields nothing because the pointer is already up.
    const Scenario scenarios[] = {
        {"mouse press, drag, release",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), mouseMotion(110, 210), mouseButton(SDL_MOUSEBUTTONUP, 120, 220)},
         {{Kind::Down, 100, 200}, {Kind::Move, 110, 210}, {Kind::Up, 120, 220}}},
        {"hovering and other buttons are not a finger",
         {mouseMotion(5, 5), mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
          mouseButton(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)},
         {}},
        {"the mouse events SDL makes up from a touch are dropped",
         {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), mouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          mouseMotion(280, 250, SDL_TOUCH_MOUSEID), finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
          mouseButton(SDL_MOUSEBUTTONUP, 280, 250, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
         {{Kind::Down, fx, fy}, {Kind::Move, fx, 2 * fy}, {Kind::Up, fx, 2 * fy}}},
        {"a second finger is ignored while the first is down",
         {finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f),
          finger(SDL_FINGERUP, 2, 0.2f, 0.2f), finger(SDL_FINGERUP, 1, 0.5f, 0.25f)},
         {{Kind::Down, fx, fy}, {Kind::Up, fx, fy}}},
        {"losing focus mid-drag lets go and pauses",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 50, 60), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), mouseMotion(70, 80)},
         {{Kind::Down, 50, 60}, {Kind::Up, 50, 60}},
         {},
         true},
        {"focus back resumes", {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, {}, {}, false},
        {"keys by name, repeats once", {key(SDLK_p), key(SDLK_p, true), key(SDLK_ESCAPE)}, {}, {"P", "Escape"}},
        {"quit", {quitEvent()}, {}, {}, std::nullopt, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        PlatformEvents discard;
        // Takes out events left over from opening the window or from the previous row, which would
        // otherwise be counted in this one.
        window->poll(discard);
        // The loop copies each event because SDL_PushEvent wants a non-const pointer. It returns 1
        // when the event was queued, 0 when a filter dropped it and a negative number on error.
        for (SDL_Event e : s.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        PlatformEvents events;
        window->poll(events);
        // This must stop the test on a mismatch, as the loop below indexes both lists by the
        // expected length.
        ASSERT_EQ(events.pointer.size(), s.pointer.size());
        for (size_t i = 0; i < s.pointer.size(); ++i) {
            EXPECT_EQ(events.pointer[i].kind, s.pointer[i].kind) << "sample " << i;
            EXPECT_FLOAT_EQ(events.pointer[i].x, s.pointer[i].x) << "sample " << i;
            EXPECT_FLOAT_EQ(events.pointer[i].y, s.pointer[i].y) << "sample " << i;
        }
        EXPECT_EQ(events.keysDown, s.keys);
        // Compares the optionals themselves, so a row expecting nullopt fails if the poll reports
        // either pausing or resuming.
        EXPECT_EQ(events.paused, s.paused);
        EXPECT_EQ(events.quit, s.quit);
        // The drawable size is expected from every poll, although no row sends a resize event.
        EXPECT_EQ(events.width, size.x);
        EXPECT_EQ(events.height, size.y);
    }
}

} // namespace
} // namespace md
