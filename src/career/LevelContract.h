#pragma once
// The level contract: what every mini-game does when its level scene starts and when it ends. Each
// controller names its row of the table below and calls `startLevel` first thing in its `start()`, then
// `endLevel` when the result is known and `handOver` last:
//
//   void FreekickController::start() {
//       const LevelStart s = startLevel(engine(), levelrows::FreekickController, tutoOB);
//       istuto = s.istuto;
//       SelectedAnim = s.SelectedAnim;
//       ...
//   }
//   Routine FreekickController::winRoutine() {
//       endLevel(engine(), true);
//       celebrate(*shooter.animator, SelectedAnim);
//       co_await wait(2.0f);
//       handOver(*loadVal, true);
//   }
#include <vector>

#include "career/PrefKeys.h"

namespace md {

class Engine;
class GameObject;
class LoadVal;

/// What the level does with its tutorial hint object at the scene start.
enum class HintAtStart {
    None,         ///< no hint object at the start (the mini-game may show one later)
    Shown,        ///< shown when the tutorial runs; left as the scene built it otherwise
    ShownOrHidden ///< shown when the tutorial runs, hidden when it does not
};

/// One mini-game's row of the contract table.
struct LevelRow {
    const char* tutorialKey;
    HintAtStart hint;
    bool countsAgain; ///< adds 1 to "again" at every start
    bool celebrates;  ///< reads "SelectedAnim" and plays it on a win
};

/// The rows of the eleven mini-game controllers.
namespace levelrows {
inline constexpr LevelRow GameController{keys::TutoBlock, HintAtStart::None, true, false};
inline constexpr LevelRow FreekickController{keys::TutoFreekickk, HintAtStart::Shown, true, true};
inline constexpr LevelRow wallController{keys::TutoWall, HintAtStart::ShownOrHidden, true, true};
inline constexpr LevelRow ThrowController{keys::TutoThrow, HintAtStart::ShownOrHidden, true, false};
inline constexpr LevelRow PassingController{keys::TutoPassing, HintAtStart::ShownOrHidden, true, true};
inline constexpr LevelRow passing2Controller{keys::TutoPass2, HintAtStart::None, false, true};
inline constexpr LevelRow SwitchController{keys::TutoSwitch, HintAtStart::Shown, false, false};
inline constexpr LevelRow waveController{keys::TutoWave, HintAtStart::None, false, false};
inline constexpr LevelRow tendingController{keys::TutoTending, HintAtStart::None, false, false};
inline constexpr LevelRow nakedController{keys::TutoNaked, HintAtStart::None, false, false};
inline constexpr LevelRow dialogController{keys::TutoDialog, HintAtStart::None, false, false};
} // namespace levelrows

/// What the scene start hands back to the controller.
struct LevelStart {
    bool istuto = false;  ///< the tutorial key was 0: this attempt runs in tutorial mode
    int SelectedAnim = 0; ///< the chosen celebration ("SelectedAnim"), 0 for rows that do not celebrate
};

/// Scene start, steps 1 to 4: reads "SelectedAnim" (celebrating rows), sends progression start with the
/// scene's name, reads the tutorial key (showing or hiding `hint` as the row says; `hint` may be null
/// for rows with no hint) and counts "again". The mini-game's own start follows.
LevelStart startLevel(Engine& engine, const LevelRow& row, GameObject* hint = nullptr);

/// Level end, step 1: progression complete (won) or fail (lost) with the scene's name.
void endLevel(Engine& engine, bool won);

/// Level end, last step: `loadVal.win = won`, then `loadVal.finishRound()` (only the first hand-over of
/// a scene counts).
void handOver(LoadVal& loadVal, bool won);

/// The "Blend" value that selects celebration `index`.
constexpr float celebrationBlend(int index) { return static_cast<float>(index) * 0.2f; }

/// Level end, step 2: sets "Win" = true and "Blend" = index × 0.2 on an animation controller (anything
/// with setBool/setFloat: Animator, AnimatorGraph).
template <class AnimatorLike>
    requires requires(AnimatorLike& a) { a.setBool("Win", true); }
void celebrate(AnimatorLike& animator, int selectedAnim) {
    animator.setBool("Win", true);
    animator.setFloat("Blend", celebrationBlend(selectedAnim));
}
/// The same on every controller of a list (null entries are skipped).
template <class AnimatorLike>
void celebrate(const std::vector<AnimatorLike*>& animators, int selectedAnim) {
    for (AnimatorLike* a : animators)
        if (a) celebrate(*a, selectedAnim);
}

} // namespace md
