// The crowd-wave level played through the session with real taps on the built scene.
#include "scenes/CrowdWaveScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Ui.h"
#include "scenes/CrowdWaveRun.h"
#include "scenes/LevelPlans.h"

namespace md {
namespace {

using test::CrowdWaveRun;
using test::WaveStart;

constexpr double kTick = 1.0 / 60.0;
constexpr double kBeat = 0.8; // a rise and its window

/// How far from its nominal game time an event may land: a wait resumes on the first tick at or after its
/// end, and after a tap the ticks no longer fall on the nominal grid, so every answered window before the
/// event may add up to a tick.
double within(int answeredBefore) { return (1.5 + answeredBefore) * kTick; }

struct PlanCase {
    const char* name;
    std::vector<ScriptStep> plan;
    int missedWindow; ///< 0 when all four are answered
    bool tutorialDone;
    int waveKeyAfter; ///< "wave" at the end
};

std::vector<PlanCase> planCases() {
    const LevelPlans* plans = levelPlans(3);
    if (!plans || plans->lose.size() != 3) return {};
    return {
        {"TapInEveryWindow", plans->win, 0, false, 1},
        {"TapInEveryWindowOnAReplay", plans->win, 0, true, 1},
        {"NoTap", plans->lose[0], 1, false, 0},
        {"TapBeforeTheFirstWindow", plans->lose[1], 1, false, 0},
        {"LastWindowMissed", plans->lose[2], 4, false, 1},
    };
}

class CrowdWavePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(CrowdWavePlanTest, TheWaveRunsItsWindowsAndHandsOverOnTime) {
    const PlanCase& c = GetParam();
    const bool won = c.missedWindow == 0;
    CrowdWaveRun run(c.plan, WaveStart{c.tutorialDone});
    run.runToResult();
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(*run.result, won);
    const int windows = won ? 4 : c.missedWindow;

    // Window k opens 0.4 s into beat k and closes at its end; group k stands through beat k, and the
    // wave stops at the window that was missed.
    const std::vector<double> slow = run.times("slow"), normal = run.times("normal");
    ASSERT_EQ(slow.size(), static_cast<std::size_t>(windows));
    ASSERT_GE(normal.size(), slow.size());
    for (int k = 1; k <= windows; ++k) {
        SCOPED_TRACE("window " + std::to_string(k));
        EXPECT_NEAR(slow[k - 1], kBeat * (k - 1) + 0.4, within(k - 1));
        const std::vector<double> up = run.times("group" + std::to_string(k) + " up");
        const std::vector<double> down = run.times("group" + std::to_string(k) + " down");
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_NEAR(up[0], kBeat * (k - 1), within(k - 1));
        EXPECT_NEAR(down[0], kBeat * k, within(k));
    }
    if (won) {
        EXPECT_NEAR(run.times("group5 up").at(0), 3.2, within(4));
        EXPECT_NEAR(run.times("group5 down").at(0), 4.0, within(4));
    } else {
        EXPECT_TRUE(run.times("group" + std::to_string(windows + 1) + " up").empty()) << "the wave stops";
    }

    // The hint is up while a window waits for its tap, and only on a first play: it goes with the tap
    // that answers the window (normal speed comes back then), or when a missed window closes.
    const std::vector<double> shown = run.times("hint shown"), hidden = run.times("hint hidden");
    if (c.tutorialDone) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(shown.size(), slow.size());
        ASSERT_EQ(hidden.size(), slow.size());
        for (std::size_t k = 0; k < slow.size(); ++k) {
            SCOPED_TRACE("hint in window " + std::to_string(k + 1));
            EXPECT_NEAR(shown[k], slow[k], 1.5 * kTick);
            const bool answered = won || static_cast<int>(k) + 1 < c.missedWindow;
            if (answered) EXPECT_NEAR(hidden[k], normal[k], 1.5 * kTick);
            else EXPECT_NEAR(hidden[k], kBeat * static_cast<double>(k + 1), within(static_cast<int>(k) + 1));
        }
    }

    // Won: complete at 5 s, hand-over at 6 s. Lost: hand-over 1.5 s after the missed window closed, and no
    // fail event.
    ASSERT_EQ(run.progressions.size(), won ? 2u : 1u);
    EXPECT_EQ(run.progressions[0].what, "start");
    if (won) {
        EXPECT_EQ(run.progressions[1].what, "complete");
        EXPECT_NEAR(run.progressions[1].at, 5.0, within(4));
    }
    EXPECT_NEAR(run.resultAt, won ? 6.0 : kBeat * windows + 1.5, within(won ? 4 : windows - 1));
    EXPECT_EQ(run.scaleAtResult, 1.0f);
    EXPECT_FALSE(run.controller->scbar->activeSelf());
    EXPECT_EQ(run.prefs().getInt("wave"), c.waveKeyAfter);
    EXPECT_EQ(run.prefs().getInt("again"), 0);

    // A win moves on to the next level by itself, once the result screen has stored the reward.
    run.runUntil(run.session.realTime() + 4.0);
    EXPECT_EQ(run.left(), won);
    if (won) {
        EXPECT_EQ(run.nextScene, 4);
        EXPECT_NEAR(run.nextSceneAt - run.resultAt, 2.5, 2.5 * kTick);
        EXPECT_EQ(run.moneyAtLeave, 250);
        EXPECT_EQ(run.prefs().getInt("league"), 1);
        EXPECT_EQ(run.prefs().getInt("Level"), 4);
    } else {
        EXPECT_EQ(run.engine().sceneIndex(), 3);
        EXPECT_TRUE(run.engine().find("FailGo")->activeSelf());
        EXPECT_EQ(run.prefs().getInt("Money"), 0);
        EXPECT_EQ(run.prefs().getInt("league"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, CrowdWavePlanTest, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(CrowdWaveSceneTest, AWinOnTheRoundUpScreenKeepsTheRewardAndTheClimb) {
    struct Row {
        int league;
        bool roundUp;
    };
    for (const Row row : {Row{0, false}, Row{5, true}}) {
        SCOPED_TRACE("league " + std::to_string(row.league));
        CrowdWaveRun run(levelPlans(3)->win, WaveStart{true, row.league});
        run.runToResult();
        Engine& e = run.engine();
        EXPECT_EQ(e.find("rountuppcnv")->activeSelf(), row.roundUp);
        EXPECT_EQ(e.find("Normalcnv")->activeSelf(), !row.roundUp);
        run.runToNextScene();
        ASSERT_TRUE(run.left());
        EXPECT_EQ(run.nextScene, 4);
        EXPECT_EQ(run.moneyAtLeave, 250);
        EXPECT_EQ(run.upcountAtLeave, row.roundUp ? 1 : 0);
        EXPECT_EQ(run.prefs().getInt("league"), row.league + 1);
    }
}

TEST(CrowdWaveSceneTest, TheGroupsSitLeftToRightInViewAndTheMarkersWaitUnderTheBar) {
    CrowdWaveRun run(levelPlans(3)->win);
    run.runUntil(0.1);
    Engine& e = run.engine();
    const waveController& c = *run.controller;

    // Every wired object carries its field's name.
    EXPECT_EQ(e.find("scbar"), c.scbar);
    EXPECT_EQ(e.find("scrollbar")->get<ScrollBar>(), c.scrollbar);
    EXPECT_EQ(e.find("scbarimage")->get<Image>(), c.scbarimage);
    EXPECT_EQ(e.find("hndl"), c.hndl);
    EXPECT_EQ(e.find("tutoOB"), c.tutoOB);
    EXPECT_EQ(e.find("winn"), c.winn);
    EXPECT_EQ(e.find("losee"), c.losee);
    EXPECT_EQ(e.find("LoadVal")->get<LoadVal>(), c.loadVal);
    const GameObject* markers[] = {c.gr1, c.gr2, c.gr3, c.gr4};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(e.find("gr" + std::to_string(k)), markers[k - 1]);

    // Each group is a block of fans on screen, group k entirely left of group k + 1.
    const Vec2 screen = e.screenSize();
    float previousRight = -1.0f;
    for (int g = 1; g <= 5; ++g) {
        SCOPED_TRACE("group " + std::to_string(g));
        const std::vector<Animator*>& group = *run.groups[g - 1];
        ASSERT_GE(group.size(), 4u);
        float left = screen.x, right = 0.0f;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const GameObject& fan = group[i]->gameObject();
            EXPECT_EQ(e.find("group" + std::to_string(g) + "[" + std::to_string(i) + "]"), &fan);
            const auto head = e.camera().worldToScreen(group[i]->boneWorldPosition(Bone::Head), screen);
            ASSERT_TRUE(head.has_value());
            EXPECT_GT(head->x, 0.0f);
            EXPECT_LT(head->x, screen.x);
            EXPECT_GT(head->y, screen.y * 0.3f) << "below the bar";
            EXPECT_LT(head->y, screen.y * 0.65f) << "above the hint";
            left = std::min(left, head->x);
            right = std::max(right, head->x);
        }
        EXPECT_GT(left, previousRight);
        previousRight = right;
    }
    EXPECT_TRUE(c.group6.empty());

    // In the middle of window k the bar's handle is over marker k.
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("window " + std::to_string(k));
        const double middle = kBeat * (k - 1) + 0.6;
        while (run.now() < middle && run.session.realTime() < 20.0) run.tick();
        const ScreenRect track = e.ui().screenRect(c.scrollbar->gameObject());
        const float width = (track.max.x - track.min.x) * c.scrollbar->size;
        const float handleMiddle = track.min.x + (track.max.x - track.min.x - width) * c.scrollbar->value + width * 0.5f;
        const ScreenRect marker = e.ui().screenRect(*markers[k - 1]);
        EXPECT_GT(handleMiddle, marker.min.x);
        EXPECT_LT(handleMiddle, marker.max.x);
    }
}

TEST(CrowdWaveSceneTest, AnsweredMarkersLookDoneAndTheTapCircleIsLitOnlyWhileATapCounts) {
    // Windows 1 to 3 answered by real taps, window 4 missed; a first play, so the hint shows too.
    CrowdWaveRun run(levelPlans(3)->lose[2]);
    Engine& e = run.engine();
    const waveController& c = *run.controller;
    const GameObject* markers[] = {c.gr1, c.gr2, c.gr3, c.gr4};
    auto face = [](const GameObject* g) { return g->get<Image>()->color; };
    auto number = [](const GameObject* g) { return g->getInChildren<Text>()->text; };
    const Image& tapFace = *e.find("tapFace")->get<Image>();
    auto tapLit = [&tapFace] { return tapFace.color.vec() == WaveCues::kTapLitFace.vec(); };
    EXPECT_FALSE(tapLit()) << "dim before the first window";

    // The circle follows the window on the tick after it opens (the wave opens windows after the
    // per-frame steps) and on the very tick of the tap.
    int litTicks = 0, wrongTicks = 0;
    std::vector<double> doneAt(4, -1.0);
    while (!run.result && run.session.realTime() < 30.0) {
        const bool wasOpen = c.tapWindowOpen();
        run.tick();
        const bool lit = tapLit();
        if (c.scbar->activeSelf()) {
            litTicks += lit ? 1 : 0;
            wrongTicks += lit != (wasOpen && c.tapWindowOpen()) ? 1 : 0;
        }
        for (int k = 0; k < 4; ++k)
            if (doneAt[k] < 0.0 && number(markers[k]) == WaveCues::kDoneMark) doneAt[k] = run.now();
        // The hint never waits for a tap that has been taken.
        if (c.tutoOB->activeSelf()) {
            EXPECT_TRUE(c.tapWindowOpen()) << "at " << run.now();
        }
    }
    ASSERT_TRUE(run.result.has_value());
    EXPECT_FALSE(*run.result);
    EXPECT_GT(litTicks, 60);
    EXPECT_EQ(wrongTicks, 0);

    // Each answered marker turns done with its tap, in order; the missed one keeps its number.
    const std::vector<double> taps = run.times("normal");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("marker " + std::to_string(k + 1));
        EXPECT_NEAR(doneAt[k], taps.at(k), 1.5 * kTick);
        EXPECT_EQ(face(markers[k]).vec(), WaveCues::kDoneColor.vec());
    }
    EXPECT_LT(doneAt[3], 0.0);
    EXPECT_EQ(number(markers[3]), "4");

    // Under the result screen: no TAP circle (it would sit on HOME) and no hint.
    EXPECT_TRUE(e.find("Normalcnv")->activeSelf());
    EXPECT_TRUE(e.find("HomeGo")->activeSelf());
    EXPECT_FALSE(c.hndl->activeInHierarchy());
    EXPECT_FALSE(c.tutoOB->activeInHierarchy());
}

/// Relative luminance of a colour as the screen shows it (sRGB).
double luminance(Color c) {
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(CrowdWaveSceneTest, TheTapCircleReadsLitAndDimOverTheGrass) {
    // Through a won play: whatever state the circle is in, its face and rim are opaque (no pitch line shows
    // through), the word TAP stands out from its face at 4.5:1 or better, and lit and dim look different.
    CrowdWaveRun run(levelPlans(3)->win);
    Engine& e = run.engine();
    const Image& rim = *e.find("hndl")->get<Image>();
    const Image& face = *e.find("tapFace")->get<Image>();
    const Text& word = *e.find("tapText")->get<Text>();
    const Color grass = Color::rgb(140, 220, 100);
    int litTicks = 0, dimTicks = 0;
    while (!run.result && run.session.realTime() < 30.0) {
        run.tick();
        if (!e.find("hndl")->activeInHierarchy()) continue;
        (face.color.vec() == WaveCues::kTapLitFace.vec() ? litTicks : dimTicks) += 1;
        ASSERT_EQ(rim.color.a, 1.0f);
        ASSERT_EQ(face.color.a, 1.0f);
        ASSERT_EQ(word.color.a, 1.0f);
        ASSERT_GE(contrast(word.color, face.color), 4.5) << "at " << run.now();
    }
    EXPECT_GT(litTicks, 0);
    EXPECT_GT(dimTicks, 0);
    EXPECT_GE(contrast(rim.color, grass), 4.5) << "the rim outlines the circle on the grass";
    EXPECT_GE(contrast(WaveCues::kTapLitFace, WaveCues::kTapDimFace), 3.0);
}

} // namespace
} // namespace md
