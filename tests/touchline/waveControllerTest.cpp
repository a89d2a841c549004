// waveController's taps, pulses and progress bar, through the built scene with real taps.
#include "touchline/waveController.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/Ui.h"
#include "scenes/CrowdWaveRun.h"
#include "scenes/CrowdWaveScene.h"

namespace md {
namespace {

using test::CrowdWaveRun;

constexpr double kTick = 1.0 / 60.0;

std::vector<ScriptStep> tapsAt(const std::vector<double>& at) {
    std::vector<ScriptStep> steps;
    for (double t : at) steps.push_back(ScriptStep{t, "tap", {"0.5", "0.55"}});
    return steps;
}

TEST(waveControllerTest, OnlyTheFirstTapInAnOpenWindowAnswersIt) {
    // Real times: window 1 is open from 0.42 s until 4.42 s, or until 0.3 s after a tap in it; window 2
    // opens 0.4 s after window 1 closes.
    struct Row {
        const char* name;
        std::vector<double> taps;
        int answered;     ///< windows answered
    };
    const Row rows[] = {
        {"during the first rise", {0.2}, 0},
        {"at the last moment of window 1", {4.35}, 1},
        {"twice in window 1", {1.0, 1.2}, 1},
        {"in window 1, then between windows", {1.0, 1.5}, 1},
        {"in windows 1 and 2", crowdWaveTapTimes(1.0, 2), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CrowdWaveRun run(tapsAt(row.taps));
        run.runToResult();
        for (int k = 1; k <= waveController::kWindows; ++k) EXPECT_EQ(run.controller->answered(k), k <= row.answered) << k;
        ASSERT_TRUE(run.result.has_value());
        EXPECT_FALSE(*run.result);
        // Every answered window may put the later waits up to a tick behind the nominal times.
        EXPECT_NEAR(run.resultAt, 0.8 * (row.answered + 1) + 1.5, (1.5 + row.answered) * kTick)
            << "lost where the first miss was";
    }
}

TEST(waveControllerTest, ATapBringsNormalSpeedBackForTheRestOfItsWindow) {
    // A tap one real second into the run: what is left of window 1's 0.4 s runs at normal speed.
    CrowdWaveRun run(tapsAt({1.0}));
    while (run.times("slow").empty()) run.tick();
    const double openedAt = run.session.realTime();
    EXPECT_FLOAT_EQ(run.engine().timeScale(), waveController::kSlowTimeScale);
    while (run.session.realTime() < 1.0 - 1e-9) run.tick();
    EXPECT_FLOAT_EQ(run.engine().timeScale(), 1.0f);
    EXPECT_TRUE(run.controller->answered(1));
    EXPECT_FALSE(run.controller->tapWindowOpen());
    const double tapAt = run.session.realTime();
    while (run.times("group1 down").empty()) run.tick();
    const double slowPart = waveController::kSlowTimeScale * (tapAt - openedAt);
    EXPECT_NEAR(run.session.realTime() - tapAt, 0.4 - slowPart, 2.0 * kTick);
    EXPECT_NEAR(run.times("group1 down").at(0), 0.8, 1.5 * kTick);
}

TEST(waveControllerTest, AcceptedTapsPulseTheMarkersEvenAfterAMiss) {
    // In window 1; and after window 1 closed unanswered, which leaves it open to one more tap: the markers
    // pulse and the speed is normal, but the wave has ended and the level stays lost.
    struct Row {
        const char* name;
        double tapAt;
        bool secondGroupRises;
    };
    for (const Row row : {Row{"in window 1", 1.0, true}, Row{"after window 1 was missed", 4.8, false}}) {
        SCOPED_TRACE(row.name);
        CrowdWaveRun run(tapsAt({row.tapAt}));
        GameObject& hndl = *run.controller->hndl;
        GameObject& gr1 = *run.controller->gr1;
        GameObject& gr2 = *run.controller->gr2;
        run.runUntil(row.tapAt);
        float hndlPeak = 0.0f, grPeak = 0.0f;
        double peakAt = 0.0;
        const double tapAt = run.now();
        while (run.session.realTime() < row.tapAt + 0.5) {
            run.tick();
            if (hndl.transform.localScale.x > hndlPeak) {
                hndlPeak = hndl.transform.localScale.x;
                peakAt = run.now() - tapAt;
            }
            grPeak = std::max(grPeak, gr1.transform.localScale.x);
            EXPECT_FLOAT_EQ(gr2.transform.localScale.x, 1.0f);
        }
        // Up in 0.1 s, back in 0.2 s.
        EXPECT_NEAR(hndlPeak, waveController::kTapPulse, 1e-4f);
        EXPECT_NEAR(grPeak, waveController::kWindowPulse, 1e-4f);
        EXPECT_NEAR(peakAt, 0.1, 1.5 * kTick);
        EXPECT_NEAR(hndl.transform.localScale.x, 1.0f, 1e-4f);
        EXPECT_NEAR(gr1.transform.localScale.x, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(run.engine().timeScale(), 1.0f);
        run.runToResult();
        ASSERT_TRUE(run.result.has_value());
        EXPECT_FALSE(*run.result);
        EXPECT_EQ(run.times("group2 up").size(), row.secondGroupRises ? 1u : 0u);
    }
}

TEST(waveControllerTest, TheBarTakesOneHundredAndOneStepsThenHoldsAndHidesAtTheEnd) {
    CrowdWaveRun run(crowdWaveWinPlan());
    const ScrollBar& bar = *run.controller->scrollbar;
    int writes = 0;
    float last = bar.value;
    bool shownWhileRunning = true;
    while (!run.result) {
        run.tick();
        if (bar.value != last) ++writes;
        last = bar.value;
        if (run.times("group5 down").empty()) shownWhileRunning = shownWhileRunning && run.controller->scbar->activeSelf();
        else EXPECT_FALSE(run.controller->scbar->activeSelf());
    }
    EXPECT_TRUE(shownWhileRunning);
    // The single-precision sum of 100 steps stays below 1, so a 101st is written, just above 1.
    float sum = 0.0f;
    for (int i = 0; i < 101; ++i) sum += waveController::kBarStep;
    EXPECT_EQ(writes, 101);
    EXPECT_EQ(bar.value, sum);
    EXPECT_GT(bar.value, 1.0f);
}

} // namespace
} // namespace md
