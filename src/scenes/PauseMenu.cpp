#include "scenes/PauseMenu.h"

#include "career/LoadVal.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelShell.h"
#include "scenes/UiParts.h"

namespace md {

namespace {
using namespace panelLook;

void keepGesture(GameObject& button) { button.get<Button>()->keepsGesture = true; }
} // namespace

void PauseMenu::Pause() {
    if (isPaused || loadVal->finished()) return;
    isPaused = true;
    engine().setPaused(true);
    pauseBtn->setActive(false);
    pausePanel->setActive(true);
}

void PauseMenu::Resume() {
    if (!isPaused) return;
    isPaused = false;
    engine().setPaused(false);
    pausePanel->setActive(false);
    pauseBtn->setActive(true);
}

void PauseMenu::Restart() {
    // A level left in slow motion must not take it into the next scene.
    engine().setTimeScale(1.0f);
    loadVal->RestartRound();
}

void PauseMenu::Home() {
    engine().setTimeScale(1.0f);
    loadVal->goMenu();
}

void PauseMenu::update() {
    if (loadVal->finished() && pauseBtn->activeSelf()) pauseBtn->setActive(false);
}

PauseMenu& buildPauseMenu(Engine& engine, const LevelShell& shell) {
    // On the shell's canvas, after its result screens: above every level's own UI.
    GameObject& canvas = uiPart(engine, "pauseMenu", *shell.canvas, RectTransform::fill());
    PauseMenu& menu = canvas.add<PauseMenu>();
    menu.loadVal = shell.loadVal;

    // ---- The corner button: a dark disc with two white bars ----
    GameObject& button = uiCornerButton(engine, "pauseBtn", canvas, [&menu] { menu.Pause(); });
    keepGesture(button);
    constexpr Vec2 kBar{20.0f, 54.0f};
    uiPart(engine, "barLeft", button, RectTransform::at({0.5f, 0.5f}, {-15.0f, 0.0f}, kBar)).add<Image>(kWhite, "round");
    uiPart(engine, "barRight", button, RectTransform::at({0.5f, 0.5f}, {15.0f, 0.0f}, kBar)).add<Image>(kWhite, "round");
    menu.pauseBtn = &button;

    // ---- The panel: a backdrop that takes every tap, the three choices ----
    GameObject& panelRoot = uiPart(engine, "pausePanel", canvas, RectTransform::fill());
    panelRoot.add<Image>(kBackdrop);
    panelRoot.add<Button>(); // the level under it takes no tap while paused
    keepGesture(panelRoot);
    GameObject& card = uiPart(engine, "pauseCard", panelRoot, RectTransform::at({0.5f, 0.5f}, {0.0f, 60.0f}, {760.0f, 860.0f}));
    card.add<Image>(kCard, "round");
    uiLabel(engine, "pauseTitle", card, RectTransform::at({0.5f, 1.0f}, {0.0f, -120.0f}, {700.0f, 130.0f}), "PAUSED", 96.0f, kInk);
    const struct {
        const char* name;
        const char* caption;
        Color color;
        float y;
        void (PauseMenu::*action)();
    } choices[] = {
        {"resumeBtn", "RESUME", kGreen, 70.0f, &PauseMenu::Resume},
        {"pauseRestartBtn", "RESTART", kBlue, -130.0f, &PauseMenu::Restart},
        {"pauseHomeBtn", "HOME", kGrey, -330.0f, &PauseMenu::Home},
    };
    for (const auto& c : choices) {
        auto action = c.action;
        GameObject& b = uiButton(engine, c.name, card, RectTransform::at({0.5f, 0.5f}, {0.0f, c.y}, {560.0f, 160.0f}),
                                 c.caption, c.color, [&menu, action] { (menu.*action)(); });
        keepGesture(b);
    }
    panelRoot.setActive(false);
    menu.pausePanel = &panelRoot;
    return menu;
}

} // namespace md
