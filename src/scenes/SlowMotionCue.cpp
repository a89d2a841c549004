/*
 * Builds a banner that starts hidden, then switches it with game time: each update sets its active
 * flag from the engine's time scale and from the level's open test, which is called only while
 * time runs slow.
 */
#include "scenes/SlowMotionCue.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

void SlowMotionCue::update() { cue->setActive(engine().timeScale() < 1.0f && (!open || open())); }

GameObject& addCueBanner(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text,
                         Vec2 position, Vec2 size, float fontSize) {
    GameObject& cue = engine.spawn(name, &canvas);
    cue.add<RectTransform>(RectTransform::at({0.5f, 0.0f}, position, size));
    cue.add<Image>(Color::rgb(255, 214, 40, 0.95f), "round");
    GameObject& caption = engine.spawn(name + "Text", &cue);
    caption.add<RectTransform>(RectTransform::fill());
    caption.add<Text>(text, fontSize, Color::rgb(20, 24, 34));
    cue.setActive(false);
    return cue;
}

SlowMotionCue& addSlowMotionCue(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text) {
    GameObject& cue = addCueBanner(engine, canvas, name, text, {0.0f, 300.0f}, {520.0f, 170.0f}, 110.0f);
    // The behaviour goes on the canvas, not on the banner, so hiding the banner leaves the
    // behaviour's own object active.
    auto& shows = canvas.add<SlowMotionCue>();
    shows.cue = &cue;
    return shows;
}

} // namespace md
