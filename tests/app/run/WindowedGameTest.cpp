/*
 * Tests how the windowed game keeps time and how it passes on quick input. The pacing test drives
 * a FramePacer on a simulated clock, so nothing really sleeps. The tap test runs a Session through
 * WindowedGame on an offscreen SDL window with a GL renderer, and pushes a mouse press and release
 * between two frames. The afterTick hook records which edges the ticks saw, while a check chosen
 * per level tells whether the game acted on them.
 */
#include "app/run/WindowedGame.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "app/backend/SdlWindow.h"
#include "app/run/WindowedRun.h"
#include "app/backend/render/GlRenderer.h"
#include "passing/PassingController.h"
#include "passing/ThrowController.h"
#include "platform/anim/Animator.h"
#include "platform/input/ScriptedInput.h"
#include "scenes/Scenes.h"
#include "setpiece/GameController.h"

namespace md {
namespace {

// ---- Pacing ---------------------------------------------------------------------------------------------

TEST(FramePacerTest, CapsAtTheDisplayRateBySleepingWhenVsyncIsMissingOrDoesNotWait) {
    struct Case {
        const char* name;
        double refreshHz;
        bool vsync;
        double frameSeconds; // how long each frame took, swap included
        bool cappedAfter;
        double framesPerSecond; // with the pacer's sleeps
    };
    // The refresh rate gives the interval: at 75 Hz it is 13.3 ms, so a 2 ms frame leaves about
    // 11.3 ms to wait. In the last row a 25 ms frame overruns the 16.7 ms interval, so no wait is
    // due and the rate is 1 / 0.025 = 40. The cap is still expected to read true there: capped()
    // tells that the cap applies, not that it slept.
    const Case cases[] = {
        {"no vsync: a cap at the display's rate", 75.0, false, 0.002, true, 75.0},
        {"no vsync, rate unknown: 60 Hz", 0.0, false, 0.002, true, 60.0},
        {"vsync that waits: nothing to add", 60.0, true, 1.0 / 60.0, false, 60.0},
        {"vsync granted but swaps do not wait: the cap takes over", 60.0, true, 0.001, true, 60.0},
        {"frames slower than the display: no sleep, no burst after", 60.0, false, 0.025, true, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.refreshHz, c.vsync);
        double now = 100.0;
        int frames = 0; // in the last second, once any probing is over
        const double end = now + 3.0;
        while (now < end) {
            now += c.frameSeconds;
            const double wait = pacer.frameDone(now);
            EXPECT_GE(wait, 0.0);
            EXPECT_LE(wait, pacer.frameInterval() + 1e-9);
            // Stands in for the sleep: the next frame starts after the wait, so work plus wait is
            // the period being counted.
            now += wait;
            if (now > end - 1.0) ++frames;
        }
        EXPECT_EQ(pacer.capped(), c.cappedAfter);
        // Allows 5 percent plus one frame, as the counted second can cut a frame at either end: 75
        // may be off by 4.75, 40 by 3.
        EXPECT_NEAR(frames, c.framesPerSecond, 0.05 * c.framesPerSecond + 1.0);
    }
}

// ---- Quick taps through the window's frame --------------------------------------------------------------

SDL_Event mouseButton(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    // The cast drops the fraction, since SDL mouse positions are whole pixels: 270.8 becomes 270.
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    e.button.button = SDL_BUTTON_LEFT;
    return e;
}

struct QuickTapCase {
    const char* name;
    int level;
    double tapAt;       // seconds from the start, when the level takes the tap
    const char* target; // where the finger lands
    std::function<std::function<bool()>(Engine&)> reacted; // built at the tap: did the level answer it?
};

// A phone browser at 30 frames per second: two ticks per frame, and the finger's press and release both
// arrive before one frame. The game must still see a held tick, then a release, and the level act on it.
TEST(WindowedGameTest, APressAndReleaseInsideOneFrameIsATapWithAHeldTickInEveryLevel) {
    // Must come before the window opens, because SDL reads the variable when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const QuickTapCase cases[] = {
        {"throw-in: the ball is thrown", 2, 2.5, "aimPastReceiver",
         [](Engine& e) {
             auto* c = e.find("ThrowController")->get<ThrowController>();
             return [c] { return c->ballref->transform.parent() == nullptr; };
         }},
        {"passing: the pass is played", 5, 5.0, "friend",
         [](Engine& e) {
             auto* c = e.find("PassingController")->get<PassingController>();
             return [c] { return c->friendanim->getBool("Pass"); };
         }},
        {"goalkeeper: the glove follows the finger", 1, 2.9, "RhndRef",
         [](Engine& e) {
             GameObject* glove = e.find("RhndRef");
             const Vec3 before = glove->transform.position();
             return [glove, before] { return glm::distance(glove->transform.position(), before) > 1e-3f; };
         }},
    };
    for (const QuickTapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto window = SdlWindow::open(540, 960, "test", &error);
        // Without a window the whole test is skipped, later cases included; a renderer that cannot
        // be created is a failure instead.
        if (!window) GTEST_SKIP() << error;
        auto renderer = GlRenderer::create(window->api(), &error);
        ASSERT_TRUE(renderer) << error;
        CommandLine cl;
        cl.session.level = c.level;
        cl.session.seed = 7;
        cl.session.quietLog = true;
        Session session(cl.session, gameScenes());
        WindowedGame game(session, cl, *window, *renderer);

        struct Seen {
            bool pressed, held, released;
        };
        std::vector<Seen> seen;
        game.afterTick = [&] {
            const Input& in = session.engine().input();
            // Ticks without an edge are left out, so a clean tap gives exactly two entries however
            // many ticks run.
            if (in.pressed() || in.released()) seen.push_back({in.pressed(), in.held(), in.released()});
        };
        double now = 0.0;
        while (session.realTime() < c.tapAt) ASSERT_TRUE(game.frame(now += 1.0 / 30.0));
        const std::optional<Vec2> at = screenPositionOf(session.engine(), c.target);
        ASSERT_TRUE(at) << c.target << " is not on screen";
        // Built before the tap is pushed, so the glove case keeps the position from before the
        // finger lands and has something to compare with.
        const std::function<bool()> reacted = c.reacted(session.engine());
        // Takes out whatever events are already waiting, so the next frame finds the tap without
        // leftovers ahead of it.
        PlatformEvents drained;
        window->poll(drained);
        SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, *at), up = mouseButton(SDL_MOUSEBUTTONUP, *at);
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        ASSERT_EQ(SDL_PushEvent(&up), 1);
        bool answered = false;
        // Gives the level at most 30 frames, one second at this rate, and stops after the first
        // frame that shows a reaction. Both edges must have been seen by then.
        for (int f = 0; f < 30 && !answered; ++f) {
            ASSERT_TRUE(game.frame(now += 1.0 / 30.0));
            answered = reacted();
        }
        EXPECT_TRUE(answered) << "the level did not act on the tap";
        EXPECT_EQ(seen.size(), 2u) << "the press and the release each get a tick of their own";
        // EXPECT_EQ does not stop the test, so this keeps the lines below from indexing entries
        // that are not there.
        if (seen.size() != 2) continue;
        EXPECT_TRUE(seen[0].pressed && seen[0].held && !seen[0].released) << "the press tick is a held one";
        EXPECT_TRUE(!seen[1].pressed && !seen[1].held && seen[1].released) << "the next edge is the release";
    }
}

} // namespace
} // namespace md
