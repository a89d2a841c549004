#include "career/LevelContract.h"

#include "career/LoadVal.h"
#include "platform/core/Saturating.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scene/Engine.h"
#include "platform/analytics/Analytics.h"

namespace md {

LevelStart startLevel(Engine& engine, const LevelRow& row, GameObject* hint) {
    LevelStart result;
    PrefStore& prefs = engine.prefs();
    // 1. Celebrating levels remember the chosen celebration.
    if (row.celebrates) result.SelectedAnim = prefs.getInt(keys::SelectedAnim);
    // 2. Every start, restarts too, is a progression start.
    engine.analytics().progression(Progression::Start, engine.sceneName());
    // 3. Tutorial mode while the level's key is still 0.
    result.istuto = prefs.getInt(row.tutorialKey) == 0;
    if (hint) {
        if (result.istuto && row.hint != HintAtStart::None) hint->setActive(true);
        else if (!result.istuto && row.hint == HintAtStart::ShownOrHidden) hint->setActive(false);
    }
    // 4. The counting levels.
    if (row.countsAgain) prefs.setInt(keys::Again, saturatingAdd(prefs.getInt(keys::Again), 1));
    return result;
}

void endLevel(Engine& engine, bool won) {
    engine.analytics().progression(won ? Progression::Complete : Progression::Fail, engine.sceneName());
}

void handOver(LoadVal& loadVal, bool won) {
    loadVal.win = won;
    loadVal.finishRound();
}

} // namespace md
