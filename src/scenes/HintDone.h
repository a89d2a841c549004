#pragma once
// Scene dressing for a level's tutorial hint: takes the hint off the screen once the action it asks for
// is over, even where the level's controller leaves it up. It only ever hides the hint; the controller
// still decides when it shows (a level that shows it again at its next stop gets it back).
//
//   auto& done = canvas.add<HintDone>();
//   done.hint = &tutoOB;
//   done.afterSlowMotion = true;                             // the slow-motion window has closed
//   done.covers = {shell.resultScreen, shell.roundUpScreen}; // never under a result screen
#include <vector>

#include "platform/scene/Behaviour.h"

namespace md {

class GameObject;

class HintDone : public Cloneable<HintDone, Behaviour> {
public:
    GameObject* hint = nullptr;
    /// Hidden when the global time scale returns to 1 after running slow.
    bool afterSlowMotion = false;
    /// Hidden when this object goes from shown to hidden (the aim marker at a throw, say); none if null.
    GameObject* goneWith = nullptr;
    /// Hidden while any of these is up.
    std::vector<GameObject*> covers;

    void start() override;
    /// Every tick: hides the hint when one of the conditions above has come.
    void update() override;

private:
    bool wasSlow = false;
    bool wasUp = false;
};

} // namespace md
