#pragma once
// The referee-dialog level (build index 11): our player runs at the box, an opponent slides into him
// 19.5 m out, the whistle goes and the view turns to the referee, who waits for the call. Four answer
// buttons ("buttons[0]" .. "buttons[3]") sit in a 2 x 2 grid under him; FREE KICK ("buttons[2]") is
// right. A wrong call and the referee shows you the red card.
//
// Input plans (times in real seconds from the scene's load; the answers can be tapped from 3.7 s on):
//   win   tap FREE KICK
//   lose  tap PLAY ON; tap THROW-IN; tap CORNER and then, too late, FREE KICK
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"
#include "platform/input/ScriptedInput.h"

namespace md {

class Engine;

namespace refereedialog {
/// The foul's spot `poss`: in the middle of the pitch, 19.5 m from the goal line, outside the box.
inline constexpr Vec3 kFoulSpot{5.7f, kGrassTopY, -4.0f};
/// Where our player starts his run (he reaches the spot 1.5 s later).
inline constexpr Vec3 kRunStart{3.9f, kGrassTopY, -11.5f};
/// The opponent waits beside the spot and slides in from our player's right.
inline constexpr Vec3 kEnemySpot{7.75f, kGrassTopY, -3.2f};
/// The referee, a few strides off, facing the foul.
inline constexpr Vec3 kRefereeSpot{10.3f, kGrassTopY, -0.3f};
/// The answers, in button order, and the right one.
inline constexpr const char* kAnswers[] = {"PLAY ON", "CORNER", "FREE KICK", "THROW-IN"};
inline constexpr int kRightAnswer = 2;
} // namespace refereedialog

/// Lays out the referee-dialog level on the level shell, with its dialogController (named
/// "dialogController").
void buildRefereeDialog(Engine& engine);

/// Taps the right answer once the panel is up.
std::vector<ScriptStep> refereeWinPlan();
/// Losing plans: two wrong answers, and a wrong answer followed by a late tap on the right one.
std::vector<std::vector<ScriptStep>> refereeLosePlans();

} // namespace md
