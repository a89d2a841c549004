#include "scenes/SlowMotionCue.h"

#include "platform/scene/Engine.h"

namespace md {

void SlowMotionCue::update() { cue->setActive(engine().timeScale() < 1.0f); }

} // namespace md
