#pragma once
// The pause of every level: a round button in the bottom-right corner ("pauseBtn") and, once it is tapped,
// a panel over the level ("pausePanel") with RESUME ("resumeBtn"), RESTART ("pauseRestartBtn") and HOME
// ("pauseHomeBtn"). The level shell builds it into every level scene.
//
// Pausing holds the engine (Engine::setPaused): no game time passes, no update, routine, tween or physics
// step runs, and the app's audio holds too, so RESUME goes on exactly where the level stopped, slow
// motion included, and a paused play ends as an unpaused one would, at the same game time. RESTART and
// HOME do what the result screen's RETRY and HOME do (LoadVal::RestartRound, LoadVal::goMenu), at normal
// speed. The pause button and the panel's buttons keep their gestures to themselves, so the tap that
// pauses or resumes is never also a tap into the level. Once the level has handed its result over the
// button goes: the result screen's controls take over.
//
// Where: the bottom-right corner of the safe area, clear of every level's controls and hints and of the
// progress notice's strip (scenes/UiParts.h, kCornerButtonFromCorner).
#include <vector>

#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class Engine;
class GameObject;
class LoadVal;
struct LevelShell;

class PauseMenu : public Cloneable<PauseMenu, Behaviour> {
public:
    GameObject* pauseBtn = nullptr;   ///< the corner button
    GameObject* pausePanel = nullptr; ///< the panel and its backdrop, hidden while the level plays
    LoadVal* loadVal = nullptr;       ///< the level's: its result hides the button; restart and home

    /// Holds the level and shows the panel (nothing once the result is handed over).
    void Pause();
    /// Takes the panel down; the level goes on from the next tick.
    void Resume();
    /// As the result screen's RETRY: this level again.
    void Restart();
    /// As the result screen's HOME: the menu.
    void Home();
    bool paused() const { return isPaused; }

    void update() override;

private:
    bool isPaused = false;
};

/// Builds the pause button and panel ("pauseMenu") on the shell's canvas, above every level's own UI.
PauseMenu& buildPauseMenu(Engine& engine, const LevelShell& shell);

} // namespace md
