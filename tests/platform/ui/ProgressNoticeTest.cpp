// The progress notice: one small pill inside its strip at the bottom edge, and no scene (the menu, the
// country choice, the shop, every level from its start through its result screen, won and lost) ever
// puts a button at rest where the notice may be drawn (a panel sliding in passes through on its way).
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ProgressNotice.h"
#include "scenes/LevelPlans.h"
#include "support/LevelRun.h"

namespace md {
namespace {

// Strict comparisons mean that rectangles sharing only an edge do not overlap: a button ending at
// y = 900 passes above a strip starting at 900.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Allows a hundredth of a pixel on each side, so float rounding in the layout does not fail an
// item that lies exactly on the strip's edge.
bool inside(const DrawUI& item, const ScreenRect& strip) {
    return item.min.x >= strip.min.x - 0.01f && item.max.x <= strip.max.x + 0.01f && item.min.y >= strip.min.y - 0.01f &&
           item.max.y <= strip.max.y + 0.01f;
}

TEST(ProgressNoticeTest, NothingIsDrawnWhileProgressIsKept) {
    RenderFrame frame;
    drawProgressNotice("", frame);
    EXPECT_TRUE(frame.ui.empty());
}

// A phone with a home bar and a notch at the side: the pill sits on the safe area's lower edge.
TEST(ProgressNoticeTest, ThePillKeepsOutOfTheSafeAreaInsets) {
    RenderFrame frame;
    frame.width = 2532;
    frame.height = 1170;
    const ScreenInsets insets{0.0f, 141.0f, 63.0f, 141.0f};
    drawProgressNotice("Saves are off in this browser: progress will not be kept", frame, insets);
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(frame.ui.size(), 2u);
    const ScreenRect strip = progressNoticeStrip(Vec2{2532.0f, 1170.0f}, insets);
    // Pixel y grows downwards, so max.y is the lower edge: 1170 - 63 = 1107. Sideways the strip
    // has to stay between 141 and 2391.
    EXPECT_NEAR(strip.max.y, 1170.0f - 63.0f, 0.01f);
    EXPECT_GE(strip.min.x, 141.0f);
    EXPECT_LE(strip.max.x, 2532.0f - 141.0f);
    EXPECT_TRUE(inside(frame.ui[0], strip));
    // Both side insets are 141, so the middle of the safe area is also the middle of the screen,
    // 1266.
    EXPECT_NEAR((frame.ui[0].min.x + frame.ui[0].max.x) * 0.5f, 2532.0f * 0.5f, 0.01f);
}

struct LineCase {
    std::string name;
    std::string line;
    int width, height;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ProgressNoticeLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProgressNoticeLineTest, APillAndItsTextOnTopInsideTheStripReadable) {
    const LineCase& c = GetParam();
    RenderFrame frame;
    frame.width = c.width;
    frame.height = c.height;
    // The notice must append to the list and leave this item at index 0, so the pill is expected
    // at 1 and the text at 2, pill first so that the text lies over it.
    frame.ui.push_back(DrawUI{}); // the scene's own UI comes first
    drawProgressNotice(c.line, frame);
    ASSERT_EQ(frame.ui.size(), 3u);
    const ScreenRect strip = progressNoticeStrip(Vec2{static_cast<float>(c.width), static_cast<float>(c.height)});
    const DrawUI& pill = frame.ui[1];
    const DrawUI& text = frame.ui[2];
    EXPECT_EQ(pill.kind, DrawUI::Kind::Rect);
    EXPECT_EQ(text.kind, DrawUI::Kind::Text);
    EXPECT_TRUE(inside(pill, strip));
    EXPECT_TRUE(inside(text, strip));
    // The floor is in pixels and holds for the smallest window too, 270 x 480, so the text may not
    // simply shrink with the screen.
    EXPECT_GE(text.textSize, 11.0f);
    EXPECT_LE(text.textSize, pill.max.y - pill.min.y);
    EXPECT_FALSE(text.text.empty());
    // size() counts bytes. Three dots and a single UTF-8 ellipsis both take 3, so the line of 400
    // letters may give 403 at most.
    EXPECT_LE(text.text.size(), c.line.size() + 3); // at most cut, with an ellipsis
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ProgressNoticeLineTest,
    ::testing::Values(LineCase{"DiskFullOnThePhoneSize", keepingNotice(Keeping::DiskFull), 540, 960},
                      LineCase{"OpenTwiceOnAWideWindow", keepingNotice(Keeping::InUse), 1920, 1080},
                      LineCase{"LongestLineOnASmallWindow", keepingNotice(Keeping::ReadOnly), 270, 480},
                      LineCase{"FarTooLongIsCut", std::string(400, 'x'), 540, 960}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

struct SceneCase {
    std::string name;
    int level;
    std::vector<std::pair<std::string, std::string>> sets;
    bool won;          ///< levels: which plan
    std::string press; ///< the menu: a button pressed after a second ("" for none)
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

// Indexed by level number, with the menu at 0 and levels 1 to 11 after it. The order must match
// the numbers in sceneCases(), and a further level there needs an entry here.
const char* const kSceneNames[] = {"Menu",     "GoalkeeperBlock", "ThrowIn", "CrowdWave",
                                   "FreeKick", "Passing",         "InjuryTreatment", "DefensiveWall",
                                   "OneTwo",   "PitchInvader",    "ChooseThePlayer", "RefereeDialog"};

class NoticeStripTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(NoticeStripTest, NoButtonOfTheSceneEverReachesTheNoticeStrip) {
    const SceneCase& c = GetParam();
    test::LevelRunOptions o;
    o.level = c.level;
    o.sceneName = kSceneNames[c.level];
    o.sets = c.sets;
    // A level without plans keeps the default plan of the options. For a lost case the first
    // losing plan is used, so that list must not be empty.
    if (const LevelPlans* plans = levelPlans(c.level)) o.plan = c.won ? plans->win : plans->lose.front();
    if (!c.press.empty()) o.plan.push_back(ScriptStep{1.0, "press-button", {c.press}});
    test::LevelRun run(o);
    // Worked out once, before the first tick and without insets, so it fits only while the screen
    // keeps its size during the run.
    const ScreenRect strip = progressNoticeStrip(run.engine().screenSize());
    int buttonsSeen = 0;
    // The rectangle each button had when last seen active. The pointer serves only as a key and is
    // not followed.
    std::map<const GameObject*, ScreenRect> lastTick;
    // Levels: through the result (or round-up) screen that follows, until the next scene loads.
    const double until = c.level == 0 ? 3.0 : test::LevelRun::kLimitSeconds;
    // Stops at the time limit, when the scene is left, or four seconds after a result appears. The
    // result is tested first, so resultAt is read only once there is one.
    while (run.session.realTime() < until && !run.left() && !(run.result && run.now() > run.resultAt + 4.0)) {
        run.tick();
        for (GameObject* object : run.engine().objects()) {
            Button* button = object->get<Button>();
            if (button == nullptr || !object->activeInHierarchy()) continue;
            ++buttonsSeen;
            const ScreenRect at = run.engine().ui().screenRect(*object);
            const auto before = lastTick.find(object);
            // At rest means exactly the same rectangle as at the last sighting. A button seen for
            // the first time is not yet at rest, and one creeping by a fraction of a pixel a tick
            // still counts as moving.
            const bool atRest = before != lastTick.end() && before->second.min == at.min && before->second.max == at.max;
            // Stored before the early continue; otherwise a moving button would never get a newer
            // rectangle to be compared with and could not come to rest.
            lastTick[object] = at;
            if (!atRest) continue;
            // Fatal, so a button parked on the strip is reported once and not again on every later
            // tick.
            ASSERT_FALSE(overlap(at, strip)) << object->name << " at " << run.session.realTime() << " s: y " << at.min.y << ".." << at.max.y
                                            << " x " << at.min.x << ".." << at.max.x;
        }
    }
    // Guards against a run that ends almost at once and so passes having checked next to nothing.
    EXPECT_GT(run.session.realTime(), c.level == 0 ? 2.9 : 3.0);
    EXPECT_GT(buttonsSeen, 0) << "the run never showed a button: the case checks nothing";
}

// Three menu cases plus won and lost for each of the 11 levels, 25 in all, with names such as
// Level3Lost.
std::vector<SceneCase> sceneCases() {
    std::vector<SceneCase> cases = {
        {"CountryChoice", 0, {}, true, ""},
        {"Menu", 0, {{"Cselect", "1"}, {"Country", "2"}}, true, ""},
        {"Shop", 0, {{"Cselect", "1"}, {"Country", "2"}, {"Money", "5000"}}, true, "ShopBtn"},
    };
    for (int level = 1; level <= 11; ++level)
        for (bool won : {true, false})
            cases.push_back({"Level" + std::to_string(level) + (won ? "Won" : "Lost"), level, {}, won, ""});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, NoticeStripTest, ::testing::ValuesIn(sceneCases()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

} // namespace
} // namespace md
