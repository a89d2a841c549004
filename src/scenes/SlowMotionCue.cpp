#include "scenes/SlowMotionCue.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"

namespace md {

void SlowMotionCue::update() { cue->setActive(engine().timeScale() < 1.0f && (!open || open())); }

SlowMotionCue& addSlowMotionCue(Engine& engine, GameObject& canvas, const std::string& name, const std::string& text) {
    GameObject& cue = engine.spawn(name, &canvas);
    cue.add<RectTransform>(RectTransform::at({0.5f, 0.0f}, {0.0f, 300.0f}, {520.0f, 170.0f}));
    cue.add<Image>(Color::rgb(255, 214, 40, 0.95f), "round");
    GameObject& caption = engine.spawn(name + "Text", &cue);
    caption.add<RectTransform>(RectTransform::fill());
    caption.add<Text>(text, 110.0f, Color::rgb(20, 24, 34));
    cue.setActive(false);
    auto& shows = canvas.add<SlowMotionCue>();
    shows.cue = &cue;
    return shows;
}

} // namespace md
