/*
 * Drives an AnimatorGraph through its named parameters and checks which clip it selects and which
 * pose it shows. Each graph is built from a ClipChooser, given bools and floats, then stepped in
 * ticks of kTickSeconds, and the expectations are read after an update. The tests cover the choice
 * of clip, the hold at a clip's end, the fade between clips, freezing while switched off, and the
 * start without a fade. Poses are measured with poseDistance against evaluate(clip, time), which
 * gives the unblended pose to compare with.
 */
#include "platform/anim/AnimatorGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace md {
namespace {

void advance(AnimatorGraph& graph, Seconds seconds) {
    const long ticks = std::lround(seconds / kTickSeconds);
    for (long i = 0; i < ticks; ++i) graph.update(kTickSeconds);
}

// Parameter names -> clip, as the scenes set them (later moments keep earlier bools true).
TEST(AnimatorGraph, ChoosersMapEachCharactersParametersToClips) {
    // Every name in `bools` is set to true; a parameter that is not listed is never set, so the
    // row also relies on its default.
    struct Row {
        const char* who;
        ClipChooser chooser;
        std::vector<std::string> bools;
        std::vector<std::pair<std::string, float>> floats;
        Clip expected;
    };
    // Rows with several bools pin down precedence, since all of them are true at once: Kick with
    // Fail must give Dejected, so Fail outranks Kick. For the keeper the pair selects a clip of
    // its own: SaveRight with Throw gives KeeperUpThrowRight, neither SaveRight nor KeeperThrow.
    const std::vector<Row> rows = {
        {"free-kick taker before the kick", ClipChooser::standingPlayer(), {}, {}, Clip::Idle},
        {"free-kick taker kicks", ClipChooser::standingPlayer(), {"Kick"}, {}, Clip::Kick},
        {"free-kick taker misses", ClipChooser::standingPlayer(), {"Kick", "Fail"}, {}, Clip::Dejected},
        {"receiver shoots", ClipChooser::standingPlayer(), {"Shoot"}, {}, Clip::Shoot},
        {"thrower lifts the ball", ClipChooser::standingPlayer(), {"ThrowHand"}, {{"Speed", 0.0f}}, Clip::ThrowInHold},
        {"thrower throws", ClipChooser::standingPlayer(), {"ThrowHand"}, {{"Speed", 1.5f}}, Clip::ThrowIn},
        {"throw-in receiver told to stop, then to run", ClipChooser::standingPlayer(), {"Stop", "Run"}, {}, Clip::Run},
        {"throw-in receiver loses the ball", ClipChooser::standingPlayer(), {"Stop", "Run", "Fail"}, {}, Clip::Dejected},
        {"throw-in opponent stops", ClipChooser::standingPlayer(), {"Stop"}, {}, Clip::Idle},
        {"passer approaching", ClipChooser::runningPlayer(), {}, {}, Clip::Run},
        {"passer at the stop", ClipChooser::runningPlayer(), {"Breath"}, {}, Clip::Breathe},
        {"passer passes", ClipChooser::runningPlayer(), {"Breath", "Pass"}, {}, Clip::Pass},
        {"passer tackled", ClipChooser::runningPlayer(), {"Breath", "Hit"}, {}, Clip::HitFall},
        {"return pass", ClipChooser::runningPlayer(), {"Pass2"}, {}, Clip::Pass},
        {"attacker hops the tackle", ClipChooser::runningPlayer(), {"Jump"}, {}, Clip::Jump},
        {"defender slides in", ClipChooser::runningPlayer(), {"Slide"}, {}, Clip::SlideTackle},
        {"wall waits", ClipChooser::wallPlayer(), {}, {}, Clip::WallStand},
        {"wall steps left", ClipChooser::wallPlayer(), {"Left"}, {}, Clip::WalkLeft},
        {"wall steps right", ClipChooser::wallPlayer(), {"Right"}, {}, Clip::WalkRight},
        {"wall jumps", ClipChooser::wallPlayer(), {"Jump"}, {}, Clip::Jump},
        {"wall beaten", ClipChooser::wallPlayer(), {"Jump", "Fail"}, {}, Clip::Dejected},
        {"set-piece shooter, right", ClipChooser::setPieceShooter(), {"right"}, {}, Clip::Kick},
        {"set-piece shooter, left", ClipChooser::setPieceShooter(), {}, {}, Clip::KickLeftFoot},
        {"keeper ready", ClipChooser::goalkeeper(), {}, {}, Clip::KeeperReady},
        {"keeper dives left", ClipChooser::goalkeeper(), {"SaveLeft"}, {}, Clip::SaveLeft},
        {"keeper dives right", ClipChooser::goalkeeper(), {"SaveRight"}, {}, Clip::SaveRight},
        {"keeper saved and throws", ClipChooser::goalkeeper(), {"Throw"}, {}, Clip::KeeperThrow},
        {"keeper saved diving left, gets up and throws", ClipChooser::goalkeeper(), {"SaveLeft", "Throw"}, {},
         Clip::KeeperUpThrowLeft},
        {"keeper saved diving right, gets up and throws", ClipChooser::goalkeeper(), {"SaveRight", "Throw"}, {},
         Clip::KeeperUpThrowRight},
        {"keeper beaten", ClipChooser::goalkeeper(), {"Fail"}, {}, Clip::KeeperFail},
        {"keeper beaten diving right gets up where he lies", ClipChooser::goalkeeper(), {"SaveRight", "Fail"}, {},
         Clip::KeeperUpFailRight},
        {"keeper beaten (second name)", ClipChooser::goalkeeper(), {"SaveLeft", "Fail2"}, {}, Clip::KeeperUpFailLeft},
        {"fan seated", ClipChooser::crowdMember(), {}, {}, Clip::CrowdDown},
        {"fan up", ClipChooser::crowdMember(), {"Up"}, {}, Clip::CrowdUp},
        {"referee", ClipChooser::referee(), {}, {}, Clip::Idle},
        {"referee books", ClipChooser::referee(), {"Card"}, {}, Clip::Card},
        {"steward chases", ClipChooser::steward(), {}, {}, Clip::Run},
        {"steward catches", ClipChooser::steward(), {"Catch"}, {}, Clip::Catch},
        {"steward too late", ClipChooser::steward(), {"Breath"}, {}, Clip::Breathe},
        {"invader waits", ClipChooser::pitchInvader(), {}, {}, Clip::Idle},
        {"invader jumps in", ClipChooser::pitchInvader(), {"Jump"}, {}, Clip::Jump},
        {"invader runs", ClipChooser::pitchInvader(), {"Run"}, {}, Clip::Run},
        {"invader escaped", ClipChooser::pitchInvader(), {"Run", "Breath"}, {}, Clip::Breathe},
        {"injured player", ClipChooser::injuredPlayer(), {}, {}, Clip::Lie},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.who);
        // A fresh graph for each row keeps one row's bools out of the next, and makes the single
        // update below a first update, which takes the asked clip at once.
        AnimatorGraph graph{row.chooser};
        for (const std::string& name : row.bools) graph.setBool(name, true);
        for (const auto& [name, value] : row.floats) graph.setFloat(name, value);
        graph.update(kTickSeconds);
        EXPECT_EQ(clipName(graph.currentClip()), clipName(row.expected));
    }

    // The choice is not latched: once Jump is cleared, the next update goes back to Run.
    AnimatorGraph graph{ClipChooser::runningPlayer()};
    graph.setBool("Jump", true);
    graph.update(kTickSeconds);
    graph.setBool("Jump", false);
    graph.update(kTickSeconds);
    EXPECT_EQ(graph.currentClip(), Clip::Run);
}

TEST(AnimatorGraph, WinPlaysTheCelebrationThatBlendNames) {
    for (ClipChooser chooser : {ClipChooser::standingPlayer(), ClipChooser::runningPlayer(), ClipChooser::wallPlayer()}) {
        for (int i = 0; i < kCelebrationCount; ++i) {
            SCOPED_TRACE("celebration " + std::to_string(i));
            AnimatorGraph graph{chooser};
            // Kick and Breath stay true throughout, so Win has to outrank them to bring up the
            // celebration.
            graph.setBool("Kick", true);
            graph.setBool("Breath", true);
            // Celebrations lie 0.2 apart on Blend, so index 3 is asked for with 0.6. The product
            // is not exact in float, so a mapping that truncates could land one index low.
            graph.setFloat("Blend", static_cast<float>(i) * 0.2f);
            graph.update(kTickSeconds);
            EXPECT_NE(graph.currentClip(), celebrationClip(i)) << "no celebration before Win";
            graph.setBool("Win", true);
            graph.update(kTickSeconds);
            EXPECT_EQ(graph.currentClip(), celebrationClip(i));
        }
    }
    AnimatorGraph graph{ClipChooser::standingPlayer()};
    // Blend 1.8 is step 9 at 0.2 a step, and must still give a real clip.
    graph.setBool("Win", true);
    graph.setFloat("Blend", 1.8f); // the shop may hold more celebrations than there are clips
    graph.update(kTickSeconds);
    EXPECT_EQ(graph.currentClip(), Clip::Celebrate4);
}

TEST(AnimatorGraph, OneShotClipHoldsItsLastFrame) {
    AnimatorGraph graph{ClipChooser::runningPlayer()};
    advance(graph, 0.5f);
    graph.setBool("Slide", true);
    // The extra half second carries the clip past its end, so the pose below is the held one and
    // not a late frame.
    advance(graph, duration(Clip::SlideTackle) + 0.5f);
    const Pose held = graph.pose();
    EXPECT_LT(poseDistance(held, evaluate(Clip::SlideTackle, duration(Clip::SlideTackle))), 1e-5f);
    // Slide is still true, so each of these updates asks for the same clip again; that must
    // neither restart it nor fall back to Run.
    advance(graph, 2.0f);
    EXPECT_LT(poseDistance(graph.pose(), held), 1e-6f);
    EXPECT_EQ(graph.currentClip(), Clip::SlideTackle);
}

// A change of clip blends from the pose on screen: the first tick moves only a small part of the
// way, and the rest of the gap is spread over the fade, even when the clips' poses are far apart.
TEST(AnimatorGraph, CrossFadeIsContinuous) {
    // `first` is never cleared, so `second` must outrank it for the second switch to happen, as
    // Hit does over Slide.
    struct Switch {
        const char* what;
        ClipChooser chooser;
        const char* first;
        const char* second; // set a few ticks into the first fade, if any
    };
    const std::vector<Switch> switches = {
        {"fan stands up", ClipChooser::crowdMember(), "Up", nullptr},
        {"runner slides, then is hit", ClipChooser::runningPlayer(), "Slide", "Hit"},
        {"player celebrates", ClipChooser::standingPlayer(), "Win", nullptr},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        AnimatorGraph graph{s.chooser};
        // Selects celebration 3 for the Win row (0.6 / 0.2), set ahead of the switch so that only
        // `first` changes there.
        graph.setFloat("Blend", 0.6f);
        advance(graph, 1.0f);
        const Clip before = graph.currentClip();
        Pose last = graph.pose();
        graph.setBool(s.first, true);
        graph.update(kTickSeconds);
        ASSERT_NE(graph.currentClip(), before);
        // What a hard cut would show on this tick: the new clip starts at 0 and has advanced by
        // one tick.
        const float gap = poseDistance(last, evaluate(graph.currentClip(), kTickSeconds));
        // The limits below are fractions of the gap, so it has to be large for them to mean
        // anything. A gap of 1.0 allows 0.05 on the first tick and 0.25 on later ones.
        EXPECT_GT(gap, 0.8f) << "an unblended switch would jump";
        EXPECT_LT(poseDistance(last, graph.pose()), 0.05f * gap);
        last = graph.pose();
        // Starts at 1 because the first tick of the fade has already run. A second switch at tick
        // 4 leaves 16 updates, ticks 4 to 19, in which its fade must finish.
        for (int tick = 1; tick < 20; ++tick) {
            const bool secondSwitch = tick == 4 && s.second != nullptr;
            const Clip clipBefore = graph.currentClip();
            if (secondSwitch) graph.setBool(s.second, true);
            graph.update(kTickSeconds);
            if (secondSwitch) {
                ASSERT_NE(graph.currentClip(), clipBefore);
            }
            const float step = poseDistance(last, graph.pose());
            if (secondSwitch) {
                EXPECT_LT(step, 0.05f * gap) << "switch during a fade";
            } else {
                EXPECT_LT(step, 0.2f * gap + 0.05f) << "tick " << tick;
            }
            last = graph.pose();
        }
        EXPECT_FALSE(graph.isFading());
        // With the fade over, nothing of the old pose may remain: the result is the clip alone at
        // its own time.
        EXPECT_LT(poseDistance(graph.pose(), evaluate(graph.currentClip(), graph.clipTime())), 1e-5f);
    }
}

TEST(AnimatorGraph, SwitchedOffItFreezesAndResumesWithAFade) {
    AnimatorGraph graph{ClipChooser::standingPlayer()};
    advance(graph, 0.5f);
    const Pose frozen = graph.pose();
    const Seconds frozenTime = graph.clipTime();
    graph.enabled = false;
    // Set while the graph is off: the updates that follow must not act on it, but the value has to
    // be kept for when the graph is on again.
    graph.setBool("Kick", true);
    advance(graph, 1.0f);
    EXPECT_LT(poseDistance(graph.pose(), frozen), 1e-6f);
    EXPECT_EQ(graph.currentClip(), Clip::Idle);
    EXPECT_FLOAT_EQ(graph.clipTime(), frozenTime);

    graph.enabled = true;
    graph.update(kTickSeconds);
    EXPECT_EQ(graph.currentClip(), Clip::Kick);
    // Switching on again is not a first update: Kick fades in from the frozen pose, so the first
    // tick moves less than 0.06 from it.
    EXPECT_TRUE(graph.isFading());
    EXPECT_LT(poseDistance(graph.pose(), frozen), 0.06f);
}

// The set-piece timings count from the first frame: the clip asked for before the first update
// (or after a restart) starts at once, at its own time 0, with no fade from the fallback.
TEST(AnimatorGraph, FirstUpdateStartsTheAskedClipAtOnce) {
    AnimatorGraph graph{ClipChooser::setPieceShooter()};
    graph.setBool("right", true);
    graph.update(kTickSeconds);
    EXPECT_EQ(graph.currentClip(), Clip::Kick);
    EXPECT_FALSE(graph.isFading());
    // The update that starts the clip also advances it, so the time reads one tick and not 0.
    EXPECT_FLOAT_EQ(graph.clipTime(), kTickSeconds);
    // One tick has already been played, so it is taken off to reach 2.1 s in all.
    advance(graph, 2.1f - kTickSeconds);
    EXPECT_NEAR(graph.clipTime(), 2.1f, 1e-3f);
    EXPECT_LT(poseDistance(graph.pose(), evaluate(Clip::Kick, graph.clipTime())), 1e-5f);

    graph.setBool("right", false);
    // Without the restart, going from Kick to KickLeftFoot would be an ordinary change of clip and
    // would fade.
    graph.restart();
    graph.update(kTickSeconds);
    EXPECT_EQ(graph.currentClip(), Clip::KickLeftFoot);
    EXPECT_FALSE(graph.isFading());
    EXPECT_LT(poseDistance(graph.pose(), evaluate(Clip::KickLeftFoot, kTickSeconds)), 1e-6f);
}

} // namespace
} // namespace md
