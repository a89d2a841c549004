#pragma once
// The game's scenes by build index, and the builder of each. A level that is not built yet is not in
// the table, so the loop skips it.
#include "platform/scene/SceneTable.h"

namespace md {

/// Build index and name of every scene of the game; the names are what analytics events carry.
struct SceneName {
    int index;
    const char* name;
};
inline constexpr SceneName kSceneNames[] = {
    {0, "Menu"},     {1, "GoalkeeperBlock"}, {2, "ThrowIn"}, {3, "CrowdWave"},      {4, "FreeKick"},
    {5, "Passing"},  {6, "InjuryTreatment"}, {7, "DefensiveWall"}, {8, "OneTwo"},  {9, "PitchInvader"},
    {10, "ChooseThePlayer"}, {11, "RefereeDialog"},
};

/// The scenes that are built, by build index.
SceneTable gameScenes();

} // namespace md
