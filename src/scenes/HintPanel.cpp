/*
 * Builds tutorial hint panels and takes them down again. spawnHintPanel makes the canvas and
 * leaves the panel itself to addHintPanel, which returns it inactive. HintGuard then polls its
 * screens and watches, and slowMotionOver supplies a test with memory for such a watch.
 */
#include "scenes/HintPanel.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/SceneKit.h"

namespace md {

namespace {
constexpr Color kHintPanel{0.05f, 0.08f, 0.14f, 0.78f};
constexpr Color kHintInk = Color::rgb(255, 255, 255);
} // namespace

GameObject& spawnHintPanel(Engine& engine, const std::string& canvasName, const std::string& text,
                           const HintPlacement& placement) {
    GameObject& canvas = uiCanvas(engine, canvasName, canvasLayer::kHints);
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

void HintGuard::start() {
    // A repeating call with no interval runs in every tick, after the updates and the routines.
    invokeRepeating("apply", 0.0f, 0.0f, [this] { apply(); });
}

void HintGuard::apply() {
    bool covered = false;
    // Null screens are skipped, and an empty list covers nothing; a watch's hint, by contrast,
    // must not be null.
    for (const GameObject* screen : screens) covered = covered || (screen && screen->activeSelf());
    for (Watch& w : watches) {
        // Evaluated apart from the condition below, whose short-circuit would skip the test while
        // the hint is hidden.
        const bool done = w.done && w.done();
        if (w.hint->activeSelf() && (covered || done)) w.hint->setActive(false);
    }
}

std::function<bool()> slowMotionOver(const Engine& engine) {
    // The flag lives in the closure, so each call yields an independent test; the engine must
    // outlive it. Scales 1, 0.3, 1 give false, false, true.
    return [&engine, ranSlow = false]() mutable {
        const bool slow = engine.timeScale() < 1.0f;
        ranSlow = ranSlow || slow;
        return ranSlow && !slow;
    };
}

} // namespace md
