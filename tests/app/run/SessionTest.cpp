/*
 * Runs whole sessions in-process against small scenes built here and checks what input, options
 * and stored values come to. Pointer input enters either as timed script steps or as direct
 * pointer calls; ticks carry it to a probe that raycasts from the pointer and notes what it hit in
 * a vector owned by the test. Option tests read the results back through the session's prefs and
 * its event lines. Scripts, prefs and options are set up before the ticks that use them, since
 * nothing plays until a test ticks the session.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/run/Session.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// A scene with a camera, a box to tap in the world and a UI button.
SceneTable tapScene(std::vector<std::string>& hits) {
    SceneTable t;
    // The scene keeps a reference to `hits`, so the vector must be declared before the Session and
    // outlive it.
    t.add(0, "Taps", [&hits](Engine& e) {
        GameObject& cam = e.spawn("vcam");
        cam.transform.localPosition = {0, 3, -8};
        cam.transform.lookAt({0, 1, 0});
        cam.add<VirtualCamera>();

        GameObject& target = e.spawn("target");
        target.tag = "Edit";
        target.transform.localPosition = {1.5f, 1, 0};
        target.add<Collider>(Collider::box(Vec3{0.6f}));

        auto& probe = e.spawn("probe").add<test::Probe>();
        probe.onUpdate = [&hits](test::Probe& self) {
            // Only the tick of the press counts, so a drag or a long hold adds one entry. The
            // probe does not ask whether the UI took the press, so a press on the button adds an
            // entry too.
            if (!self.input().pressed()) return;
            auto hit = self.engine().physics().raycast(self.engine().screenRay(self.input().position()));
            hits.push_back(hit ? hit->tag : "nothing");
        };

        GameObject& canvas = e.spawn("canvas");
        canvas.add<Canvas>();
        GameObject& button = e.spawn("playOB", &canvas);
        button.add<RectTransform>(RectTransform::at({0.5f, 0.1f}, {0, 0}, {400, 160}));
        button.add<Image>(Color{0.2f, 0.8f, 0.3f, 1.0f}, "round");
        button.add<Button>();
    });
    return t;
}

TEST(SessionInput, ScriptedTapsReachObjectsThroughTheCameraAndButtonsThroughTheUi) {
    std::vector<std::string> hits;
    SessionOptions options;
    options.quietLog = true;
    Session s(options, tapScene(hits));
    s.start();
    s.script().add({0.5, "tap-object", {"target"}});
    // A point near the corner, clear of both the box and the button, so the ray meets nothing.
    s.script().add({1.0, "tap", {"0.02", "0.02"}});
    s.script().add({1.5, "press-button", {"playOB"}});
    s.script().add({2.0, "tap-object", {"nobody"}});
    s.runUntil(2.5);
    // Three presses: the box, the corner and the button. The step naming "nobody" finds no object
    // and ends up as a problem instead of stopping the run.
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0], "Edit");
    EXPECT_EQ(hits[1], "nothing");
    EXPECT_EQ(s.engine().find("playOB")->get<Button>()->clicks, 1);
    ASSERT_EQ(s.script().problems().size(), 1u);
    EXPECT_NE(s.script().problems()[0].find("nobody"), std::string::npos);
}

TEST(SessionInput, DragObjectPressesOnOneMovesToTheOtherAndReleases) {
    std::vector<std::string> hits;
    SessionOptions options;
    options.quietLog = true;
    Session s(options, tapScene(hits));
    s.start();
    s.engine().spawn("goalSpot").transform.localPosition = {-1.5f, 1, 0};
    // The drag runs from 0.5 s to 1.0 s, so the look at 0.8 s falls inside it and the one at 1.2 s
    // after the release.
    s.script().add({0.5, "drag-object", {"target", "goalSpot", "0.5"}});
    bool heldMidway = false;
    Vec2 start{0.0f};
    while (s.realTime() < 0.8) s.tick();
    heldMidway = s.engine().input().held();
    start = *screenPositionOf(s.engine(), "target");
    s.runUntil(1.2);
    EXPECT_TRUE(heldMidway);
    EXPECT_FALSE(s.engine().input().held());
    const Vec2 end = s.engine().input().position();
    EXPECT_NEAR(glm::length(end - *screenPositionOf(s.engine(), "goalSpot")), 0.0f, 1.0f);
    // The box stands at x 1.5 and the goal at x -1.5; the gap of 50 shows that the pointer really
    // crossed the screen.
    EXPECT_GT(start.x, end.x + 50.0f);
}

// The drag keeps to the objects it found, and finds them again by name once they are gone: a ball
// replaced by its copy mid-flight, say.
TEST(SessionInput, DragObjectFollowsAnObjectMadeAgainUnderTheSameName) {
    std::vector<std::string> hits;
    SessionOptions options;
    options.quietLog = true;
    Session s(options, tapScene(hits));
    s.start();
    GameObject* spot = &s.engine().spawn("goalSpot");
    spot->transform.localPosition = {-1.5f, 1, 0};
    s.script().add({0.5, "drag-object", {"target", "goalSpot", "0.5"}});
    s.runUntil(0.7);
    // `spot` dangles from here on. The new object stands elsewhere, so a drag that merely
    // remembered the old position would end in the wrong place.
    s.engine().destroy(*spot);
    s.engine().spawn("goalSpot").transform.localPosition = {0, 2.5f, 0};
    s.runUntil(1.2);
    EXPECT_FALSE(s.engine().input().held());
    EXPECT_NEAR(glm::length(s.engine().input().position() - *screenPositionOf(s.engine(), "goalSpot")), 0.0f, 1.0f);
    EXPECT_TRUE(s.script().problems().empty());
}

TEST(SessionOptions, SetStoresIntegersAndStringsAndEventsAreJsonLines) {
    std::vector<std::string> hits;
    SessionOptions options;
    options.quietLog = true;
    // One value of each kind: a plain integer, digits with a leading zero that an integer would
    // lose, digits followed by a letter, and a negative integer.
    options.sets = {{"Money", "499"}, {"Clothesmat", "012"}, {"Name", "7a"}, {"Neg", "-3"}};
    Session s(options, tapScene(hits));
    s.start();
    EXPECT_EQ(s.prefs().getInt("Money"), 499);
    EXPECT_EQ(s.prefs().getString("Clothesmat"), "012"); // not written as an integer: a string
    EXPECT_EQ(s.prefs().getString("Name"), "7a");
    EXPECT_EQ(s.prefs().getInt("Neg"), -3);
    // Starting has loaded the scene and nothing else has been reported, hence a single line at
    // tick 0.
    ASSERT_EQ(s.eventLines().size(), 1u);
    EXPECT_EQ(s.eventLines()[0], R"({"tick":0,"seconds":0.0000,"type":"scene","index":0,"name":"Taps"})");
    s.analytics().progression(Progression::Fail, "Taps \"quoted\"");
    EXPECT_NE(s.eventLines().back().find(R"("status":"fail","name":"Taps \"quoted\"")"), std::string::npos);
}

} // namespace
} // namespace md

namespace md {
namespace {

TEST(SessionRecord, RecordedInputReadsBackAsAScriptThatPlaysTheSameTaps) {
    std::vector<std::string> hits;
    // The process id keeps test processes running at the same time from sharing one recording.
    const std::string path = ::testing::TempDir() + "recorded_input_" + std::to_string(::getpid()) + ".txt";
    {
        SessionOptions options;
        options.quietLog = true;
        options.recordFile = path;
        Session s(options, tapScene(hits));
        s.start();
        s.runUntil(0.5);
        const Vec2 at = *screenPositionOf(s.engine(), "target");
        s.pointerDown(at);
        s.tick();
        // Three units sideways stays a tap on the same box, yet gives the recording a step between
        // down and up.
        s.pointerMove(at + Vec2{3, 0});
        s.tick();
        s.pointerUp(at + Vec2{3, 0});
        s.runUntil(1.0);
    }
    ASSERT_EQ(hits, std::vector<std::string>{"Edit"});
    // The recording session ended with the block above, so the file is complete before it is read.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const auto steps = parseScript(text.str(), &errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].verb, "down");
    EXPECT_EQ(steps[2].verb, "up");

    // Played back as a script, the recording taps the same object.
    hits.clear();
    SessionOptions replay;
    replay.quietLog = true;
    replay.inputFile = path;
    Session again(replay, tapScene(hits));
    // The input file is parsed while the Session is constructed, so its errors can be checked
    // before the start.
    ASSERT_TRUE(again.inputErrors().empty());
    again.start();
    again.runUntil(1.0);
    EXPECT_EQ(hits, std::vector<std::string>{"Edit"});
}

} // namespace
} // namespace md

namespace md {
namespace {

TEST(SessionStart, ResetWipesTheSavesBeforeTheSetsApply) {
    std::vector<std::string> hits;
    SessionOptions options;
    options.quietLog = true;
    options.reset = true;
    options.sets = {{"Money", "7"}, {"Clothesmat", "03"}};
    Session s(options, tapScene(hits));
    // Values written before start() play the part of earlier saves, because the reset and the sets
    // are applied in start(). With the reset last, Money would read 0; with no reset, league would
    // still read 3.
    s.prefs().setInt("Money", 500);
    s.prefs().setInt("league", 3);
    s.start();
    EXPECT_EQ(s.prefs().getInt("Money"), 7) << "the set outlives the reset";
    EXPECT_EQ(s.prefs().getString("Clothesmat"), "03");
    EXPECT_EQ(s.prefs().getInt("league"), 0) << "the reset wiped what was there";
}

// Events carry real seconds from the start of the run, whatever the game's time scale.
TEST(SessionEvents, SecondsAreRealTimeUnderATimeScale) {
    SceneTable scenes;
    scenes.add(0, "Slow", [](Engine& e) {
        auto& probe = e.spawn("probe").add<test::Probe>();
        probe.onStart = [](test::Probe& self) {
            // At half speed the 1.0 s timer fires after about 2.0 s of real time, well inside the
            // 3.0 s run.
            self.engine().setTimeScale(0.5f);
            // One second of game time: two of real time.
            self.invoke("report", 1.0f, [&self] { self.engine().analytics().progression(Progression::Complete, "Slow"); });
        };
    });
    SessionOptions options;
    options.quietLog = true;
    Session s(options, std::move(scenes));
    s.start();
    s.runUntil(3.0);
    ASSERT_EQ(s.eventLines().size(), 2u);
    const std::string& line = s.eventLines()[1];
    const auto at = line.find("\"seconds\":");
    ASSERT_NE(at, std::string::npos) << line;
    // The key with its quotes and colon is 10 characters long; strtod then stops at the comma
    // after the number.
    const double seconds = std::strtod(line.c_str() + at + 10, nullptr);
    // The tolerance is one and a half ticks of 1/60 s, 0.025 s, far too small for the 1.0 s of
    // game time to pass.
    EXPECT_NEAR(seconds, 2.0, 1.5 / 60.0) << line;
}

} // namespace
} // namespace md
