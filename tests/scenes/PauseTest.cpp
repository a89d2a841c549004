// The pause of every level: a play paused and resumed at any moment (before the decisive input, in the
// slow motion, between inputs, after them) ends as the same play unpaused would, with the same result at
// the same game time and time scale. While paused no game time passes and the time scale is kept; RESTART
// and HOME from the panel do what the result screen's RETRY and HOME do; the taps on the pause button
// and the panel never reach the level.
//
// A plan's steps are timed in real seconds of play; a paused play feeds them on a clock that stands still
// while the game is held, so both plays give the level the same input at the same game time.
#include "app/run/Autoplay.h"
#include "app/run/Session.h"
#include "career/LoadVal.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/ProgressNotice.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelPlans.h"
#include "scenes/PauseMenu.h"
#include "scenes/Scenes.h"
#include "support/LevelRun.h"
#include "support/UiLayout.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace md {
namespace {

constexpr double kLimitSeconds = 40.0;
constexpr int kHeldTicks = 45; ///< how long each pause lasts
constexpr unsigned kSeed = 5;

/// One play of a level with a plan, optionally paused once at `pauseAt` seconds of unpaused play.
class Play {
public:
    Play(int level, const std::vector<ScriptStep>& plan, std::optional<double> pauseAt = std::nullopt)
        : session(options(level), gameScenes()), recorder(session, session.engine().scenes().find(level)->name),
          planPlayer(plan), pauseAt(pauseAt) {
        session.start();
    }

    /// Seconds of play the level has had: real time less the ticks held by the pause.
    double playSeconds() { return static_cast<double>(session.engine().playTickCount()) / 60.0; }

    void tick() {
        Engine& engine = session.engine();
        const bool heldNow = engine.isPaused();
        if (!heldNow) planPlayer.feed(playSeconds() + kTickSeconds, engine, session.pointer());
        pauseGesture();
        session.tick();
        if (heldNow) {
            ++heldTicks;
            if (engine.time() != heldGameTime || engine.timeScale() != heldScale) heldChanged = true;
        }
        if (engine.isPaused() && !heldNow) {
            heldGameTime = engine.time();
            heldScale = engine.timeScale();
        }
        trace.push_back({playSeconds(), engine.timeScale(), session.pointer().down()});
    }

    void run() {
        while (!recorder.result && session.realTime() < kLimitSeconds) tick();
    }

    struct Sample {
        double at;
        float scale;
        bool pointerDown;
    };

    Session session;
    test::LevelRecorder recorder;
    ScriptPlayer planPlayer;
    std::vector<Sample> trace;
    int heldTicks = 0;
    bool paused = false;   ///< the pause happened
    bool heldChanged = false;
    float heldScale = 1.0f;

private:
    static SessionOptions options(int level) {
        SessionOptions o;
        o.level = level;
        o.seed = kSeed;
        o.quietLog = true;
        return o;
    }

    /// Down on the pause button at `pauseAt`, up a tick later; after kHeldTicks down and up on RESUME.
    void pauseGesture() {
        if (!pauseAt) return;
        Engine& engine = session.engine();
        PointerTracker& pointer = session.pointer();
        if (step == 0 && playSeconds() + 1e-9 >= *pauseAt) {
            pointer.down(*screenPositionOf(engine, "pauseBtn"));
            step = 1;
        } else if (step == 1) {
            pointer.up();
            step = 2;
        } else if (step == 2 && engine.isPaused()) {
            paused = true;
            if (++waited == kHeldTicks) {
                pointer.down(*screenPositionOf(engine, "resumeBtn"));
                step = 3;
            }
        } else if (step == 3) {
            pointer.up();
            step = 4;
        }
    }

    std::optional<double> pauseAt;
    int step = 0;
    int waited = 0;
    double heldGameTime = 0.0;
};

/// A moment to pause at, found in an unpaused play: the pointer is free for the pause's two taps.
struct Moment {
    std::string name;
    double at;
};

bool pointerFree(const std::vector<Play::Sample>& trace, std::size_t i) {
    // The pause's press and release, and a tick either side.
    for (std::size_t k = (i > 0 ? i - 1 : 0); k < std::min(trace.size(), i + 4); ++k)
        if (trace[k].pointerDown) return false;
    return i + 4 < trace.size();
}

/// Before the decisive input, in the slow motion, between inputs and after them, where the play has them.
std::vector<Moment> momentsOf(const Play& reference, const std::vector<ScriptStep>& plan) {
    const auto& trace = reference.trace;
    std::vector<Moment> moments;
    auto freeNear = [&](double at) -> std::optional<double> {
        for (std::size_t i = 0; i < trace.size(); ++i)
            if (trace[i].at + 1e-9 >= at && pointerFree(trace, i)) return trace[i].at;
        return std::nullopt;
    };
    auto add = [&](const std::string& name, std::optional<double> at) {
        if (!at) return;
        for (const Moment& m : moments)
            if (std::abs(m.at - *at) < 0.05) return;
        moments.push_back({name, *at});
    };
    add("at the start", freeNear(0.3));
    if (!plan.empty()) add("just before the input", freeNear(std::max(0.3, plan.front().at - 0.25)));

    std::vector<double> slow;
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (trace[i].scale < 1.0f && pointerFree(trace, i)) slow.push_back(trace[i].at);
    if (!slow.empty()) {
        add("as the slow motion starts", slow.front());
        add("in the slow motion", slow[slow.size() / 2]);
    }

    double lastDown = 0.0, firstDown = -1.0;
    for (const auto& s : trace)
        if (s.pointerDown) {
            lastDown = s.at;
            if (firstDown < 0.0) firstDown = s.at;
        }
    if (firstDown >= 0.0) {
        // The middle of the longest free stretch between the first and the last input.
        double bestStart = 0.0, bestLength = 0.0, start = -1.0;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].at < firstDown || trace[i].at > lastDown) continue;
            if (!trace[i].pointerDown && start < 0.0) start = trace[i].at;
            if (trace[i].pointerDown && start >= 0.0) {
                if (trace[i].at - start > bestLength) bestStart = start, bestLength = trace[i].at - start;
                start = -1.0;
            }
        }
        if (bestLength > 0.2) add("between inputs", freeNear(bestStart + bestLength * 0.5 - 0.05));
        const double resultAtPlay = trace.back().at;
        add("after the input", freeNear(lastDown + (resultAtPlay - lastDown) * 0.5));
    } else {
        add("before the result", freeNear(trace.back().at * 0.6));
    }
    return moments;
}

struct PlanCase {
    int level;
    int plan; ///< -1: the winning plan, else that losing plan
};

std::string caseName(const ::testing::TestParamInfo<PlanCase>& info) {
    const std::string plan = info.param.plan < 0 ? "Win" : "Lose" + std::to_string(info.param.plan);
    return "Level" + std::to_string(info.param.level) + plan;
}

std::vector<PlanCase> everyPlan() {
    std::vector<PlanCase> cases;
    for (int level = 1; level <= 11; ++level) {
        cases.push_back({level, -1});
        const LevelPlans* plans = levelPlans(level);
        if (plans && !plans->lose.empty()) cases.push_back({level, 0});
    }
    return cases;
}

class PausedPlay : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PausedPlay, EndsAsTheUnpausedPlayWithTheSameResultAtTheSameGameTime) {
    const PlanCase c = GetParam();
    const LevelPlans* plans = levelPlans(c.level);
    ASSERT_NE(plans, nullptr);
    const std::vector<ScriptStep>& plan = c.plan < 0 ? plans->win : plans->lose[static_cast<std::size_t>(c.plan)];

    Play reference(c.level, plan);
    reference.run();
    ASSERT_TRUE(reference.recorder.result.has_value()) << "the unpaused play ends";
    EXPECT_EQ(*reference.recorder.result, c.plan < 0) << "the plan plays as it is meant to";

    const std::vector<Moment> moments = momentsOf(reference, plan);
    ASSERT_GE(moments.size(), 2u);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name + " (" + std::to_string(m.at) + " s)");
        Play paused(c.level, plan, m.at);
        paused.run();
        ASSERT_TRUE(paused.paused) << "the pause button took the tap";
        EXPECT_GE(paused.heldTicks, kHeldTicks);
        EXPECT_FALSE(paused.heldChanged) << "game time and time scale stand still while paused";
        ASSERT_TRUE(paused.recorder.result.has_value());
        EXPECT_EQ(*paused.recorder.result, *reference.recorder.result);
        EXPECT_DOUBLE_EQ(paused.recorder.resultAt, reference.recorder.resultAt);
        EXPECT_EQ(paused.recorder.scaleAtResult, reference.recorder.scaleAtResult);
        EXPECT_EQ(paused.recorder.progressions.size(), reference.recorder.progressions.size());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, PausedPlay, ::testing::ValuesIn(everyPlan()), caseName);

// ---- The panel's other choices ----

/// A level paused at `seconds` (in its slow motion for the goalkeeper block), its panel up.
Play& pausedAt(Play& play, double seconds) {
    while (play.playSeconds() < seconds) play.tick();
    play.session.script().add({play.session.realTime(), "press-button", {"pauseBtn"}});
    for (int i = 0; i < 4; ++i) play.tick();
    return play;
}

TEST(PausePanel, RestartAndHomeDoWhatTheResultScreensButtonsDoAtNormalSpeed) {
    struct Case {
        const char* button;
        int scene; ///< what loads
        int starts; ///< the level's start events by then
    } cases[] = {{"pauseRestartBtn", 1, 2}, {"pauseHomeBtn", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Play play(1, levelPlans(1)->win);
        pausedAt(play, 3.6); // the goalkeeper's slow motion, between two drags
        Engine& engine = play.session.engine();
        ASSERT_TRUE(engine.isPaused());
        ASSERT_LT(engine.timeScale(), 1.0f);
        EXPECT_TRUE(engine.find("pausePanel")->activeSelf());
        EXPECT_FALSE(engine.find("pauseBtn")->activeSelf());

        play.session.script().add({play.session.realTime(), "press-button", {c.button}});
        for (int i = 0; i < 4; ++i) play.tick();
        EXPECT_EQ(engine.sceneIndex(), c.scene);
        EXPECT_FALSE(engine.isPaused());
        EXPECT_EQ(engine.timeScale(), 1.0f);
        EXPECT_FALSE(play.recorder.result.has_value()) << "leaving is no result";
        int starts = 0;
        for (const auto& p : play.recorder.progressions) starts += p.what == "start";
        EXPECT_EQ(starts, c.starts);
        const double before = engine.time();
        play.tick();
        EXPECT_GT(engine.time(), before) << "the new scene runs";
    }
}

TEST(PausePanel, ThePauseGoesWithTheResultAndTheLevelUnderThePanelTakesNoTap) {
    // The referee's answers are buttons under the panel: a tap on one while paused does nothing.
    Play play(11, levelPlans(11)->win);
    pausedAt(play, 4.4); // the answers are up; the plan answers at 4.6
    Engine& engine = play.session.engine();
    ASSERT_TRUE(engine.isPaused());
    play.session.script().add({play.session.realTime(), "press-button", {"buttons[0]"}});
    for (int i = 0; i < 4; ++i) play.tick();
    int clicks = 0;
    for (GameObject* g : engine.objects())
        if (Button* b = g->get<Button>(); b && g->name.rfind("buttons[", 0) == 0) clicks += b->clicks;
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(engine.isPaused());

    play.session.script().add({play.session.realTime(), "press-button", {"resumeBtn"}});
    for (int i = 0; i < 4; ++i) play.tick();
    EXPECT_FALSE(engine.isPaused());
    EXPECT_TRUE(engine.find("pauseBtn")->activeSelf());
    play.run();
    ASSERT_TRUE(play.recorder.result.has_value());
    EXPECT_TRUE(*play.recorder.result) << "the plan's answer counted, not the tap under the panel";
    play.tick();
    EXPECT_FALSE(engine.find("pauseBtn")->activeSelf()) << "the result screen's controls take over";
    engine.find("pauseMenu")->get<PauseMenu>()->Pause();
    EXPECT_FALSE(engine.isPaused()) << "no pause over a result";
}

// ---- The gesture a UI button keeps ----

TEST(PauseButton, AGestureOnItNeverReachesTheLevelAndOneElsewhereDoes) {
    test::TestEngine t;
    GameObject& canvasObject = t.engine.spawn("canvas");
    canvasObject.add<RectTransform>(RectTransform::fill());
    canvasObject.add<Canvas>();
    GameObject& keeper = t.engine.spawn("keeper", &canvasObject);
    keeper.add<RectTransform>(RectTransform::at({0.0f, 0.0f}, {100.0f, 100.0f}, {100.0f, 100.0f}));
    keeper.add<Button>().keepsGesture = true;
    GameObject& plain = t.engine.spawn("plain", &canvasObject);
    plain.add<RectTransform>(RectTransform::at({1.0f, 0.0f}, {-100.0f, 100.0f}, {100.0f, 100.0f}));
    plain.add<Button>();
    int seen = 0;
    t.engine.spawn("level").add<test::Probe>().onUpdate = [&](test::Probe& p) {
        const Input& in = p.engine().input();
        seen += in.pressed() + in.held() + in.released();
    };
    t.ticks(1);
    for (const char* name : {"keeper", "plain", "nothing"}) {
        SCOPED_TRACE(name);
        GameObject* target = t.engine.find(name);
        const Vec2 at = target ? t.engine.ui().screenRect(*target).center() : Vec2{270.0f, 480.0f};
        seen = 0;
        InputFrame down;
        down.pressed = down.held = true;
        down.position = at;
        t.engine.tick(down);
        InputFrame held = down;
        held.pressed = false;
        t.engine.tick(held);
        InputFrame up;
        up.released = true;
        up.position = at;
        t.engine.tick(up);
        EXPECT_EQ(seen, std::string(name) == "keeper" ? 0 : 4) << "press, two held ticks and the release";
    }
    EXPECT_EQ(keeper.get<Button>()->clicks, 1);
    EXPECT_EQ(plain.get<Button>()->clicks, 1);
}

} // namespace
} // namespace md

// ---- Where the button sits ----

namespace md {
namespace {

struct ScreenCase {
    const char* name;
    Vec2 size;
    ScreenInsets insets;
};

class PauseButtonPlace : public ::testing::TestWithParam<ScreenCase> {};

// Through every level's plans, at every tick, the button meets no visible picture, text or button of the
// level (a backdrop over the whole screen aside), stays inside the safe area and out of the strip the
// progress notice may take.
TEST_P(PauseButtonPlace, ClearOfEveryLevelsControlsAndHintsTheInsetsAndTheNotice) {
    const ScreenCase& sc = GetParam();
    for (const PlanCase& c : everyPlan()) {
        SCOPED_TRACE(caseName(::testing::TestParamInfo<PlanCase>(c, 0)));
        const LevelPlans* plans = levelPlans(c.level);
        Play play(c.level, c.plan < 0 ? plans->win : plans->lose[static_cast<std::size_t>(c.plan)]);
        Engine& engine = play.session.engine();
        engine.setScreenSize(sc.size);
        engine.ui().setSafeInsets(sc.insets);
        std::string met;
        while (!play.recorder.result && play.session.realTime() < kLimitSeconds && met.empty()) {
            play.tick();
            GameObject* button = engine.find("pauseBtn");
            if (!button || !button->activeInHierarchy()) continue;
            const ScreenRect at = engine.ui().screenRect(*button);
            ASSERT_TRUE(test::insideSafeArea(engine, at));
            ASSERT_FALSE(test::overlaps(at, progressNoticeStrip(sc.size)));
            met = test::firstMet(engine, *button, *engine.find("pauseMenu"));
            if (!met.empty()) met += " at " + std::to_string(play.playSeconds()) + " s";
        }
        EXPECT_EQ(met, "") << "the pause button meets the level's UI";
    }
}

TEST(PauseButton, AutoplayNeverPressesIt) {
    SessionOptions o;
    o.quietLog = true;
    o.sets = {{"Cselect", "1"}};
    Session session(o, gameScenes());
    session.start();
    Autoplay bot(session);
    while (!bot.done() && session.realTime() < 900.0) {
        bot.beforeTick();
        session.tick();
    }
    ASSERT_TRUE(bot.done());
    EXPECT_EQ(bot.exitStatus(), 0) << "every level won";
    EXPECT_EQ(session.engine().playTickCount(), session.engine().tickCount()) << "no tick was held";
}

INSTANTIATE_TEST_SUITE_P(Screens, PauseButtonPlace,
                         ::testing::Values(ScreenCase{"Portrait540x960", {540.0f, 960.0f}, {}},
                                           ScreenCase{"PhoneWithNotch390x844", {390.0f, 844.0f}, {47.0f, 0.0f, 34.0f, 0.0f}},
                                           ScreenCase{"Desktop1280x800", {1280.0f, 800.0f}, {}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
