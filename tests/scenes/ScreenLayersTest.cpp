// In every level the shell's result and round-up screens lie above the level's own UI: they are drawn
// after it and take the taps at their controls, and a hint goes while either screen is up.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

namespace md {
namespace {

bool under(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

void buttonsUnder(GameObject& object, std::vector<Button*>& out) {
    if (Button* b = object.get<Button>()) out.push_back(b);
    for (Transform* c : object.transform.childList()) buttonsUnder(c->gameObject(), out);
}

class ScreenLayers : public ::testing::TestWithParam<int> {};

TEST_P(ScreenLayers, ResultAndRoundUpScreensLieAboveTheLevelsUi) {
    test::TestEngine t(gameScenes());
    t.engine.loadSceneNow(GetParam());
    t.ticks(2);
    GameObject* result = t.engine.find("Normalcnv");
    GameObject* roundUp = t.engine.find("rountuppcnv");
    ASSERT_TRUE(result && roundUp);

    for (GameObject* screen : {result, roundUp}) {
        SCOPED_TRACE(screen->name);
        screen->setActive(true);
        const std::vector<const GameObject*> order = t.engine.ui().drawOrder();
        const auto first = std::find(order.begin(), order.end(), screen);
        ASSERT_NE(first, order.end());
        // After the screen come only the shell's own (its canvas holds both screens).
        const GameObject& shellCanvas = screen->transform.parent()->gameObject();
        for (auto it = first; it != order.end(); ++it)
            if (!under(**it, shellCanvas)) ADD_FAILURE() << (*it)->name << " of the level's UI is drawn over " << screen->name;
        std::vector<Button*> buttons;
        buttonsUnder(*screen, buttons);
        for (const Button* button : buttons) {
            if (!button->gameObject().activeInHierarchy()) continue;
            const auto at = screenPositionOf(t.engine, button->gameObject());
            ASSERT_TRUE(at.has_value());
            EXPECT_EQ(t.engine.ui().buttonAt(*at), button) << button->gameObject().name << " takes its own taps";
        }

        // A hint shown while the screen is up goes before the next frame.
        if (GameObject* guardObject = t.engine.find("hintGuard")) {
            for (const HintGuard::Watch& watch : guardObject->get<HintGuard>()->watches) {
                watch.hint->setActive(true);
                t.ticks(1);
                EXPECT_FALSE(watch.hint->activeSelf()) << watch.hint->name << " under " << screen->name;
            }
        }
        screen->setActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ScreenLayers, ::testing::Range(1, 12), [](const ::testing::TestParamInfo<int>& info) {
    return gameScenes().find(info.param)->name;
});

} // namespace
} // namespace md
