/*
 * Builds the table that ties each build index to its name and its builder function. The indices
 * and builders are listed here, the names come from `kSceneNames`, and `gameScenes` joins the two.
 */
#include "scenes/Scenes.h"

#include <string>

#include "scenes/ChooseThePlayerScene.h"
#include "scenes/CrowdWaveScene.h"
#include "scenes/DefensiveWallScene.h"
#include "scenes/FreeKickScene.h"
#include "scenes/GoalkeeperBlockScene.h"
#include "scenes/InjuryTreatmentScene.h"
#include "scenes/MenuScene.h"
#include "scenes/OneTwoScene.h"
#include "scenes/PassingScene.h"
#include "scenes/PitchInvaderScene.h"
#include "scenes/RefereeDialogScene.h"
#include "scenes/ThrowInScene.h"

namespace md {

namespace {
// One line per built scene; a level's issue adds its builder here.
struct Built {
    int index;
    SceneBuilder build;
};
std::vector<Built> builtScenes() {
    return {
        {0, buildMenuScene},
        {1, buildGoalkeeperBlock},
        {2, buildThrowIn},
        {3, buildCrowdWave},
        {4, buildFreeKick},
        {5, buildPassing},
        {6, buildInjuryTreatment},
        {7, buildDefensiveWall},
        {8, buildOneTwo},
        {9, buildPitchInvader},
        {10, buildChooseThePlayer},
        {11, buildRefereeDialog},
    };
}
} // namespace

SceneTable gameScenes() {
    SceneTable table;
    // The index is used as a position in `kSceneNames`, so that array must stay in index order
    // without gaps: 9 reads its tenth entry, "PitchInvader". A builder needs its name entry there
    // first.
    for (const Built& b : builtScenes()) table.add(b.index, kSceneNames[b.index].name, b.build);
    return table;
}

} // namespace md
