// The country ladder's climb as it is drawn, on both boards that carry a ladder: the round-up screen after
// a real winning play at league 5, and the main menu after the debug key P. In every frame of the
// animated move the climbing row is drawn over the others (its plate after their names and flags), and
// its grown highlight stays inside the board it sits on.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "career/CountryLadder.h"
#include "career/LoadVal.h"
#include "menu/MenuRun.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelPlans.h"
#include "support/LevelRun.h"

namespace md {
namespace {

/// One ladder on one board, ticked by whatever run holds it.
struct LadderOnBoard {
    Engine* engine = nullptr;
    CountryLadder* ladder = nullptr;
    GameObject* board = nullptr;
    std::function<void()> tick;
    std::function<void()> keepAlive; ///< owns the run
};

bool sameRect(const DrawUI& d, const ScreenRect& r) {
    return std::fabs(d.min.x - r.min.x) < 0.5f && std::fabs(d.max.x - r.max.x) < 0.5f &&
           std::fabs(d.min.y - r.min.y) < 0.5f && std::fabs(d.max.y - r.max.y) < 0.5f;
}

struct BoardCase {
    const char* name;
    std::function<LadderOnBoard()> make;
};

std::vector<BoardCase> boardCases() {
    return {
        {"RoundUpScreenAfterAWin",
         [] {
             test::LevelRunOptions o;
             o.level = 9;
             o.sceneName = "PitchInvader";
             o.plan = levelPlans(9)->win;
             o.sets = {{"naked", "1"}, {"league", "5"}};
             auto run = std::make_shared<test::LevelRun>(o);
             // The round-up comes with the hand-over: play until it is up.
             while (!run->result && run->session.realTime() < 30.0) run->tick();
             LadderOnBoard b;
             b.engine = &run->engine();
             b.ladder = run->engine().find("LoadVal")->get<LoadVal>()->ladder;
             b.board = run->engine().find("roundUpPanel");
             b.tick = [run] { run->tick(); };
             b.keepAlive = [run] {};
             return b;
         }},
        {"MenuAfterKeyP",
         [] {
             auto run = std::make_shared<test::MenuRun>(test::returning());
             run->advance(0.2);
             run->session.script().add(ScriptStep{run->session.realTime(), "key", {"P"}});
             LadderOnBoard b;
             b.engine = &run->engine();
             b.ladder = run->menu().ladder;
             b.board = run->engine().find("ladderBoard");
             b.tick = [run] { run->session.tick(); };
             b.keepAlive = [run] {};
             return b;
         }},
    };
}

class LadderOnScreen : public ::testing::TestWithParam<BoardCase> {};

TEST_P(LadderOnScreen, TheClimbingRowIsDrawnOverTheOthersAndStaysInsideItsBoard) {
    LadderOnBoard b = GetParam().make();
    ASSERT_TRUE(b.ladder && b.board);
    const UiSystem& ui = b.engine->ui();
    GameObject* climbing = b.ladder->CountryShort[b.ladder->Countrynum];
    GameObject& plate = climbing->transform.child(0).gameObject();
    const float restWidth = ui.screenRect(plate).max.x - ui.screenRect(plate).min.x;
    int ticks = 0, grownTicks = 0;
    // Until the move has run through and the highlight is back.
    for (int i = 0; i < 120 && (ticks == 0 || b.ladder->moving()); ++i) {
        b.tick();
        // From the first frame that shows the move (the highlight growing) on.
        const float width = ui.screenRect(plate).max.x - ui.screenRect(plate).min.x;
        if (ticks == 0 && width < restWidth * 1.001f) continue;
        ++ticks;
        SCOPED_TRACE("tick " + std::to_string(ticks));
        const ScreenRect board = ui.screenRect(*b.board), grown = ui.screenRect(plate);
        if (width > restWidth * 1.05f) ++grownTicks;
        EXPECT_GE(grown.min.x, board.min.x);
        EXPECT_LE(grown.max.x, board.max.x);
        EXPECT_GE(grown.min.y, board.min.y);
        EXPECT_LE(grown.max.y, board.max.y);
        // The climbing row's plate comes after every other row's name and flag in the drawing order.
        RenderFrame frame;
        ui.draw(frame);
        int plateAt = -1;
        for (std::size_t k = 0; k < frame.ui.size(); ++k)
            if (frame.ui[k].kind == DrawUI::Kind::Rect && sameRect(frame.ui[k], grown)) plateAt = static_cast<int>(k);
        ASSERT_GE(plateAt, 0);
        for (GameObject* row : b.ladder->CountryShort) {
            if (row == climbing) continue;
            const std::string name = row->transform.child(1).gameObject().get<Text>()->text;
            const std::string flag = row->transform.child(2).gameObject().get<Image>()->sprite;
            for (std::size_t k = 0; k < frame.ui.size(); ++k) {
                const DrawUI& d = frame.ui[k];
                if ((d.kind == DrawUI::Kind::Text && d.text == name) || (d.kind == DrawUI::Kind::Rect && d.sprite == flag)) {
                    EXPECT_LT(static_cast<int>(k), plateAt) << name << " drawn over the climbing row";
                }
            }
        }
    }
    EXPECT_EQ(b.ladder->Countrynum, 1);
    EXPECT_GT(grownTicks, 10) << "the highlight grew";
    EXPECT_NEAR(ui.screenRect(plate).max.x - ui.screenRect(plate).min.x, restWidth, 0.5f) << "and is back";
}

INSTANTIATE_TEST_SUITE_P(Boards, LadderOnScreen, ::testing::ValuesIn(boardCases()),
                         [](const ::testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
