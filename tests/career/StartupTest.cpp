/*
 * Checks what the start-up components do in their first frame and which effects last beyond it.
 * The analytics tests prepare the platform and the social client, place the components, run a tick
 * and then send pause and resume through the app. The save test uses two scenes to show that the
 * wiping object outlives its own scene without wiping again.
 */
#include <gtest/gtest.h>

#include "career/Analytics.h"
#include "career/PrefKeys.h"
#include "career/Startup.h"
#include "career/savedeleter.h"
#include "support/TestEngine.h"

namespace md {
namespace {

TEST(AnalyticsStartupTest, CapsFrameRateOnAndroidOnlyAndActivatesOnceTheClientIsUp) {
    struct Case {
        const char* platform;
        bool clientStarts;
        int frameRate;
        int activations;
    };
    const Case cases[] = {
        {"Android", true, 60, 1}, {"Linux", true, -1, 1}, {"WebGL", true, -1, 1}, {"Android", false, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.clientStarts ? "" : ", client fails"));
        test::TestEngine t;
        t.app.platform = c.platform;
        // Has to be set before the first tick, in which the client is started and would already
        // have reported.
        t.social.setFailsToInitialize(!c.clientStarts);
        placeStartupComponents(t.engine);
        t.ticks(1);
        EXPECT_EQ(t.app.targetFrameRate, c.frameRate);
        EXPECT_EQ(t.social.initializeCount(), 1);
        EXPECT_EQ(t.social.activations(), c.activations);
        // A pause says nothing; a resume reports activation again when the client is up.
        t.app.notifyPause(true);
        EXPECT_EQ(t.social.activations(), c.activations);
        t.app.notifyPause(false);
        // One formula covers both outcomes: a working client goes from 1 to 2, and a failed one
        // stays at 0.
        EXPECT_EQ(t.social.activations(), c.activations * 2);
    }
}

TEST(AnalyticsStartupTest, AGoneObjectHearsNoMoreResumes) {
    test::TestEngine t;
    GameObject& g = placeStartupComponents(t.engine);
    t.ticks(1);
    t.engine.destroy(g);
    t.ticks(1);
    t.app.notifyPause(true);
    t.app.notifyPause(false);
    // The 1 comes from the start. A callback left registered after the destroy would raise it to
    // 2.
    EXPECT_EQ(t.social.activations(), 1);
}

TEST(SaveDeleterTest, WipesTheStoreInItsFirstFrameAndSurvivesLoads) {
    SceneTable scenes;
    scenes.add(0, "Menu", [](Engine& e) { e.spawn("savedeleter").add<savedeleter>(); });
    scenes.add(1, "Level", [](Engine&) {});
    test::TestEngine t(std::move(scenes));
    t.prefs.setInt(keys::Money, 900);
    t.prefs.setString(keys::Clothesmat, "012");
    t.prefs.setInt(keys::TutoWall, 1);
    t.engine.loadSceneNow(0);
    t.ticks(1);
    EXPECT_TRUE(t.prefs.entries().empty());
    t.prefs.setInt(keys::Money, 250);
    t.engine.loadSceneNow(1);
    t.ticks(1);
    EXPECT_NE(t.engine.find("savedeleter"), nullptr);
    EXPECT_EQ(t.prefs.getInt(keys::Money), 250); // it wipes once, in its own first frame
}

} // namespace
} // namespace md
