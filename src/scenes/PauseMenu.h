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
// Where: the bottom-right corner. Every level's hints, cues and buttons sit in the top centre (hints up
// to 940 wide, from 135 below the top), the middle or the bottom centre (hints from 215 above the
// bottom, buttons up to 800 across); the corner below 215 and right of 930 is free in all eleven. The
// button keeps 98 above the bottom edge, clear of a phone's bottom safe-area inset (a home indicator,
// 34 CSS pixels = 94 canvas units on a 390-wide phone), and leaves the bottom and top centre free for
// the one-line progress notice.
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
    /// The corner button, in canvas units from the bottom-right corner (its centre) and its side.
    static constexpr Vec2 kButtonFromCorner{-88.0f, 156.0f};
    static constexpr float kButtonSide = 116.0f;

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
