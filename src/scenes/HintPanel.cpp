#include "scenes/HintPanel.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

namespace {
constexpr Color kHintPanel{0.05f, 0.08f, 0.14f, 0.78f};
constexpr Color kHintInk = Color::rgb(255, 255, 255);
} // namespace

GameObject& spawnHintPanel(Engine& engine, const std::string& canvasName, const std::string& text,
                           const HintPlacement& placement) {
    GameObject& canvas = engine.spawn(canvasName);
    canvas.add<RectTransform>(RectTransform::fill());
    canvas.add<Canvas>();
    return addHintPanel(engine, canvas, "tutoOB", text, placement);
}

GameObject& addHintPanel(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text,
                         const HintPlacement& placement) {
    GameObject& hint = engine.spawn(name, &canvas);
    hint.add<RectTransform>(RectTransform::at(placement.anchor, placement.position, placement.size));
    hint.add<Image>(kHintPanel, "round");
    GameObject& words = engine.spawn("tutoText", &hint);
    words.add<RectTransform>(RectTransform::fill());
    words.add<Text>(text, placement.fontSize, kHintInk);
    hint.setActive(false);
    return hint;
}

} // namespace md

namespace md {

void HintGuard::apply() {
    bool covered = false;
    for (const GameObject* screen : screens) covered = covered || (screen && screen->activeSelf());
    for (Watch& w : watches) {
        if (!w.hint->activeSelf()) continue;
        if (covered || (w.done && w.done())) w.hint->setActive(false);
    }
}

} // namespace md
