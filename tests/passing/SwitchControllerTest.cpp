// SwitchController on the built choose-the-player scene, under real taps through the camera: which
// press chooses, which are ignored, what a collider in front of a player does, and the tutorial key.
#include "passing/SwitchController.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "../scenes/ChooseThePlayerRun.h"

namespace md {
namespace {

using test::ChooseThePlayerRun;

constexpr double kTick = 1.0 / 60.0;

// Builds a scripted step that taps the named object `at` seconds into the run.
ScriptStep tapOn(double at, const std::string& object) { return ScriptStep{at, "tap-object", {object}}; }

// Each row puts its second tap in a different phase: after a miss on the grass, during the marker,
// during the run, or on the result screen. Running to 9 s takes every row past its last tap, at
// 7.5 s at the latest.
TEST(SwitchControllerTest, OnlyTheFirstPressOnAPlayerChooses) {
    struct Row {
        const char* name;
        std::vector<ScriptStep> taps;
        double choiceAt; ///< the tap that chooses
        bool won;
    };
    const std::vector<Row> rows = {
        {"grass, then the right player", {tapOn(1.0, "pitchSpot"), tapOn(1.8, "fakeright")}, 1.8, true},
        {"grass, then the left player", {tapOn(1.0, "pitchSpot"), tapOn(1.8, "fakeleft")}, 1.8, false},
        {"right, then left during the marker", {tapOn(1.0, "fakeright"), tapOn(1.4, "fakeleft")}, 1.0, true},
        {"left, then right during the run", {tapOn(1.0, "fakeleft"), tapOn(3.5, "fakeright")}, 1.0, false},
        {"right, then a tap on the result screen", {tapOn(1.0, "fakeright"), tapOn(7.5, "fakeleft")}, 1.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChooseThePlayerRun run(row.taps);
        run.runUntil(9.0);
        ASSERT_TRUE(run.choiceAt.has_value());
        // The tolerance is about 0.042 s, while the closest taps in a row are 0.4 s apart, so a
        // match also tells which tap chose.
        EXPECT_NEAR(*run.choiceAt, row.choiceAt, 2.5 * kTick);
        ASSERT_TRUE(run.result.has_value());
        EXPECT_EQ(*run.result, row.won);
        // Only the chosen side's marker may ever have shown; a second tap that also counted would
        // set both flags.
        EXPECT_EQ(run.leftMarkerSeen, !row.won);
        EXPECT_EQ(run.rightMarkerSeen, row.won);
        // One entry for the start and one for the ending; a choice handled twice could add a
        // third.
        ASSERT_EQ(run.progressions.size(), 2u);
        EXPECT_EQ(run.progressions[1].what, row.won ? "complete" : "fail");
    }
}

TEST(SwitchControllerTest, TheNearestColliderOnTheRayDecides) {
    // A box between the camera and the right player takes the tap: untagged it is ignored; tagged "a"
    // it is the left player, wherever it stands on the screen.
    struct Row {
        const char* tag;
        std::optional<bool> won;
    };
    // An empty `won` stands for a tap that chooses nothing.
    for (const Row row : {Row{"", std::nullopt}, Row{"Untagged", std::nullopt}, Row{"a", false}}) {
        SCOPED_TRACE(row.tag);
        ChooseThePlayerRun run({tapOn(1.0, "fakeright")});
        // The blocker has to be in place before the tap at 1.0 s.
        run.runUntil(0.5);
        Engine& e = run.engine();
        const Vec3 eye = e.camera().position;
        const Vec3 target = run.fakeright->transform.position() + Vec3{0.0f, 0.95f, 0.0f};
        GameObject& blocker = e.spawn("blocker");
        blocker.tag = row.tag;
        // Halfway between the eye and a point 0.95 above the player's origin, so the box meets the
        // ray before the player does.
        blocker.transform.localPosition = glm::mix(eye, target, 0.5f);
        blocker.add<Collider>(Collider::box(Vec3{1.0f}));
        // Eleven seconds after the tap; the first test has its results within 7.2 s of the latest
        // choice, so an empty result here is not just an early look.
        run.runUntil(12.0);
        // Comparing the optionals covers both cases: empty must match empty, and the "a" row must
        // hold false.
        EXPECT_EQ(run.result, row.won);
        EXPECT_EQ(run.choiceAt.has_value(), row.won.has_value());
        EXPECT_FALSE(run.rightMarkerSeen);
        if (!row.won) {
            EXPECT_EQ(run.progressions.size(), 1u) << "only the start";
            EXPECT_TRUE(run.fakeleft->activeSelf() && run.fakeright->activeSelf());
            EXPECT_EQ(run.prefs().getInt("switch"), 0) << "no choice, the tutorial is not done";
        }
    }
}

TEST(SwitchControllerTest, WithoutAChoiceTheLevelWaits) {
    ChooseThePlayerRun run({ScriptStep{1.0, "tap", {"0.5", "0.2"}}}); // the sky
    run.runUntil(30.0);
    EXPECT_FALSE(run.choiceAt.has_value());
    EXPECT_FALSE(run.result.has_value());
    EXPECT_EQ(run.progressions.size(), 1u);
    EXPECT_TRUE(run.tutoobject->activeSelf());
}

TEST(SwitchControllerTest, TheHintShowsOnlyUntilAFirstChoice) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "replay" : "first play");
        ChooseThePlayerRun run({tapOn(1.0, "fakeleft")}, tutorialDone);
        run.runUntil(0.5);
        EXPECT_EQ(run.tutoobject->activeSelf(), !tutorialDone);
        run.runToResult();
        ASSERT_TRUE(run.choiceAt.has_value());
        EXPECT_FALSE(run.hintAtChoice);
        // Both values are captured at the choice, not at the result. The tap is on the losing
        // player, so the key is stored for a wrong choice too.
        EXPECT_EQ(run.keyAtChoice, 1);
        EXPECT_FALSE(run.tutoobject->activeSelf());
    }
}

} // namespace
} // namespace md
