#pragma once
// Input plans of the built levels by build index: one that wins and the ones that lose, as scripted
// input (times in real seconds from the level scene's load). Tests play them through the scene harness;
// the autoplay bot plays the winning one.
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace md {

struct LevelPlans {
    std::vector<ScriptStep> win;
    std::vector<std::vector<ScriptStep>> lose;
};

/// The plans of the level at `buildIndex`; null for a scene without plans.
const LevelPlans* levelPlans(int buildIndex);

/// A plan as script text, one "<seconds> <verb> <args>" line per step (parseScript reads it back).
std::string scriptText(const std::vector<ScriptStep>& steps);

} // namespace md
