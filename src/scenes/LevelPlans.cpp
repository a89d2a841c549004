#include "scenes/LevelPlans.h"

#include <map>
#include <sstream>

#include "scenes/ChooseThePlayerScene.h"
#include "scenes/CrowdWaveScene.h"
#include "scenes/DefensiveWallScene.h"
#include "scenes/FreeKickScene.h"
#include "scenes/GoalkeeperBlockScene.h"
#include "scenes/InjuryTreatmentScene.h"
#include "scenes/OneTwoScene.h"
#include "scenes/PassingScene.h"
#include "scenes/PitchInvaderScene.h"
#include "scenes/RefereeDialogScene.h"
#include "scenes/ThrowInScene.h"

namespace md {

namespace {
// One line per level that provides plans.
const std::map<int, LevelPlans>& table() {
    static const std::map<int, LevelPlans> plans = {
        {1, {goalkeeperWinPlan(), goalkeeperLosePlans()}},
        // Open grass by the receiver; straight at the opponent, or wide of him.
        {2, {throwInWinPlan(), throwInLosePlans()}},
        // A tap in each of the four slow-motion windows; no tap, a tap too early, or the last window missed.
        {3, {crowdWaveWinPlan(), crowdWaveLosePlans()}},
        {4, {freeKickWinPlan(), freeKickLosePlans()}},
        {5, {passingWinPlan(), passingLosePlans()}},
        // The treatment clock decides the losses: sprayed but never bandaged, or dragged the wrong way.
        {6, {injuryWinPlan(), injuryLosePlans()}},
        // A first play: the kick comes from the right spot (the scene's own autoplay plan reads the side).
        {7, {wallFirstPlayWinPlan(), wallLosePlans()}},
        {8, {oneTwoWinPlan(), oneTwoLosePlans()}},
        // Steer into his line; no steering, steering away, or steering past him.
        {9, {invaderWinPlan(), invaderLosePlans()}},
        {10, {chooseThePlayerWinPlan(), chooseThePlayerLosePlans()}},
        {11, {refereeWinPlan(), refereeLosePlans()}},
    };
    return plans;
}
} // namespace

const LevelPlans* levelPlans(int buildIndex) {
    const auto it = table().find(buildIndex);
    return it == table().end() ? nullptr : &it->second;
}

std::string scriptText(const std::vector<ScriptStep>& steps) {
    std::ostringstream out;
    for (const ScriptStep& s : steps) {
        out << s.at << ' ' << s.verb;
        for (const std::string& a : s.args) out << ' ' << a;
        out << '\n';
    }
    return out.str();
}

} // namespace md
