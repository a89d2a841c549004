// Pause/resume notices and the frame-rate request.
#include "platform/services/AppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace md {
namespace {

TEST(AppServicesPause, NoticesReachListenersInOrderOnlyOnChange) {
    AppServices app;
    std::vector<std::string> heard;
    app.addPauseListener([&](bool paused) { heard.push_back(paused ? "a paused" : "a resumed"); });
    app.addPauseListener([&](bool paused) { heard.push_back(paused ? "b paused" : "b resumed"); });

    app.notifyPause(false); // already running: no resume without a pause
    app.notifyPause(true);
    app.notifyPause(true);  // a window may lose focus twice
    app.notifyPause(false);
    // Of the four notices only the second and the last change the state, and with two listeners
    // that makes four entries.
    EXPECT_EQ(heard, (std::vector<std::string>{"a paused", "b paused", "a resumed", "b resumed"}));
    EXPECT_FALSE(app.isPaused());
}

TEST(AppServicesPause, ListenersMayComeAndGoWhileANoticeIsOut) {
    AppServices app;
    std::vector<std::string> heard;
    int selfRemoving = 0, later = 0, removedByOther = 0;
    // The handle is known only after the listener has been added, so the lambda captures the
    // variable by reference and reads it when the notice arrives.
    selfRemoving = app.addPauseListener([&](bool) {
        heard.push_back("self");
        app.removePauseListener(selfRemoving);
    });
    app.addPauseListener([&](bool) {
        heard.push_back("remover");
        app.removePauseListener(removedByOther);
        // Zero stands for "not added yet" and keeps the second notice from adding another
        // listener.
        if (later == 0) later = app.addPauseListener([&](bool) { heard.push_back("later"); });
    });
    removedByOther = app.addPauseListener([&](bool) { heard.push_back("removed"); });

    app.notifyPause(true);
    // "removed" is taken out before its turn and stays silent, while "later" joins during the
    // notice and must wait for the next.
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "remover"}));
    heard.clear();
    // Resuming is a real change after the pause, so this notice does go out.
    app.notifyPause(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", "later"}));
    app.removePauseListener(12345); // unknown handle: nothing happens
}

TEST(AppServicesFrameRate, ZeroOrLessMeansThePlatformDefault) {
    // Each pair is the rate asked for and the rate stored: positive rates are kept, and 0, -1 and
    // -30 all become -1.
    const std::pair<int, int> cases[] = {{60, 60}, {30, 30}, {0, -1}, {-1, -1}, {-30, -1}};
    for (const auto& [asked, expected] : cases) {
        SCOPED_TRACE(asked);
        AppServices app;
        app.setTargetFrameRate(asked);
        EXPECT_EQ(app.targetFrameRate, expected);
    }
}

} // namespace
} // namespace md
