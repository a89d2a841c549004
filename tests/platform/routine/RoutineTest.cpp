/*
 * Runs routines and named repeating calls on a Probe in a test engine and checks the exact tick or
 * number of calls. They are started from the Probe's onStart, which runs in the first tick, or
 * through a pointer to the Probe saved there. Their bodies write to locals of the test by
 * reference, and the test moves time on with ticks or advance before it reads those locals.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/TestEngine.h"

namespace md {
namespace {

using test::Probe;
using test::TestEngine;

// Records the tick on which each step of a routine ran.
Routine steps(Engine& e, std::vector<std::uint64_t>& at, Seconds first, Seconds second) {
    // The routine holds both references across its waits, so the engine and the vector have to
    // outlive it.
    at.push_back(e.tickCount());
    co_await wait(first);
    at.push_back(e.tickCount());
    co_await wait(second);
    at.push_back(e.tickCount());
}

struct WaitCase {
    float timeScale;
    Seconds first, second;
    std::vector<std::uint64_t> ticks; // tick of each step; the routine starts in tick 1
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnTheFirstTickAtOrPastTheirGameTime) {
    const WaitCase& c = GetParam();
    TestEngine t;
    t.engine.setTimeScale(c.timeScale);
    std::vector<std::uint64_t> at;
    t.engine.spawn("owner").add<Probe>().onStart = [&](Probe& p) {
        p.startRoutine(steps(t.engine, at, c.first, c.second));
    };
    // The slowest case ends in tick 302, so 400 ticks let each one finish. At scale 0.5, for
    // example, a wait of 1 s takes 2 s of real time, 120 ticks, and leads from tick 1 to tick 121.
    t.ticks(400);
    EXPECT_EQ(at, c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineWaits,
                         ::testing::Values(WaitCase{1.0f, 0.0f, 0.0f, {1, 2, 3}},   // wait(0): next tick
                                           WaitCase{1.0f, 1.5f, 0.5f, {1, 91, 121}}, // 1.5 s = 90 ticks
                                           WaitCase{0.5f, 1.0f, 0.0f, {1, 121, 122}},
                                           WaitCase{1.0f, 0.001f, 0.0f, {1, 2, 3}}, // shorter than a tick
                                           WaitCase{0.01f, 0.05f, 0.0f, {1, 301, 302}}), // slow motion: 5 s real
                         [](const ::testing::TestParamInfo<WaitCase>& info) {
                             // "scale0p01_wait0p05_then0": the numbers of the case, '.' written as 'p'
                             auto n = [](float v) {
                                 // 0.01 prints as "0.010000", loses its trailing zeros and becomes
                                 // "0p01". The dot ends the stripping, so 0 prints as "0.000000",
                                 // shrinks to "0." and then to "0", never to nothing. Test names
                                 // may hold only letters, digits and underscores.
                                 std::string s = std::to_string(v);
                                 while (s.back() == '0') s.pop_back();
                                 if (s.back() == '.') s.pop_back();
                                 for (char& c : s)
                                     if (c == '.') c = 'p';
                                 return s;
                             };
                             const WaitCase& c = info.param;
                             return "scale" + n(c.timeScale) + "_wait" + n(c.first) + "_then" + n(c.second);
                         });

TEST(Routines, StoppingAStaleHandleStopsNothing) {
    TestEngine t;
    int resumed = 0;
    auto body = [](int& n) -> Routine {
        co_await wait(0.1f);
        ++n;
    };
    Probe* probe = nullptr;
    t.engine.spawn("owner").add<Probe>().onStart = [&](Probe& p) { probe = &p; };
    t.ticks(1);
    RoutineHandle first = probe->startRoutine(body(resumed));
    t.ticks(10);
    EXPECT_EQ(resumed, 1);
    RoutineHandle second = probe->startRoutine(body(resumed)); // may reuse the first's slot
    // The first routine ended during the ten ticks above, as 0.1 s is six ticks. Its old handle
    // must not reach the second one, even in the same slot; resumed rising to 2 shows that the
    // second ran on.
    probe->stopRoutine(first);
    t.ticks(10);
    EXPECT_EQ(resumed, 2);
    probe->stopRoutine(second);
    EXPECT_FALSE(t.engine.routines().running(second));
}

TEST(Routines, WaitUntilResumesOnTheTickTheConditionHolds) {
    TestEngine t;
    bool open = false;
    std::uint64_t resumedAt = 0;
    t.engine.spawn("owner").add<Probe>().onStart = [&](Probe& p) {
        // The lambda takes parameters instead of captures because captures live in the closure, a
        // temporary that is gone once this statement ends, while the parameters are kept in the
        // coroutine's own frame.
        p.startRoutine([](Engine& e, bool& gate, std::uint64_t& at) -> Routine {
            co_await waitUntil([&gate] { return gate; });
            at = e.tickCount();
        }(t.engine, open, resumedAt));
    };
    t.ticks(5);
    // Ticks count from 1, so zero can only mean that the routine has not resumed.
    EXPECT_EQ(resumedAt, 0u);
    open = true;
    t.ticks(1);
    EXPECT_EQ(resumedAt, 6u);
}

TEST(RepeatingCalls, TwoStartsRunTwoSchedulesAndCancelStopsBoth) {
    TestEngine t;
    int calls = 0;
    Probe* probe = nullptr;
    t.engine.spawn("owner").add<Probe>().onStart = [&](Probe& p) {
        probe = &p;
        p.invokeRepeating("Spawn", 0.5f, 0.25f, [&] { ++calls; });
        p.invokeRepeating("Spawn", 0.5f, 0.25f, [&] { ++calls; });
    };
    // The calls are due at about 0.5, 0.75 and 1.0 s. Each check sits 0.05 s, or three ticks, away
    // from a due time, so rounding to ticks cannot change the counts.
    t.advance(0.45);
    EXPECT_EQ(calls, 0);
    t.advance(0.1); // 0.55 s: first call of each
    EXPECT_EQ(calls, 2);
    t.advance(0.5); // 1.05 s: two more calls each
    EXPECT_EQ(calls, 6);
    probe->cancelInvoke("Spawn");
    EXPECT_FALSE(probe->isInvoking("Spawn"));
    t.advance(1.0);
    EXPECT_EQ(calls, 6);
}

TEST(RepeatingCalls, AnIntervalShorterThanATickCallsOncePerTickPerSchedule) {
    for (int schedules : {1, 2}) {
        SCOPED_TRACE(schedules);
        TestEngine t;
        int calls = 0;
        Probe* probe = nullptr;
        t.engine.spawn("owner").add<Probe>().onStart = [&](Probe& p) {
            probe = &p;
            // A tick of 1/60 s spans about sixteen of these intervals, yet the missed ones are not
            // made up. With no delay the first call falls in tick 1, so 30 ticks give exactly 30
            // calls for each schedule.
            for (int i = 0; i < schedules; ++i) p.invokeRepeating("Fast", 0.0f, 0.001f, [&] { ++calls; });
        };
        t.ticks(30);
        EXPECT_EQ(calls, 30 * schedules);
        probe->cancelInvoke("Fast");
        t.ticks(30);
        EXPECT_EQ(calls, 30 * schedules);
    }
}

} // namespace
} // namespace md
