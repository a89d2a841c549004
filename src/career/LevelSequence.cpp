#include "career/LevelSequence.h"

namespace md {

int builtLevelFrom(const SceneTable& scenes, int buildIndex) {
    int index = (buildIndex < kFirstLevel || buildIndex > kLastLevel) ? kFirstLevel : buildIndex;
    for (int tries = 0; tries < kLastLevel; ++tries) {
        if (scenes.contains(index)) return index;
        index = nextLevelIndex(index);
    }
    return -1;
}

int nextBuiltLevel(const SceneTable& scenes, int buildIndex) {
    return builtLevelFrom(scenes, nextLevelIndex(buildIndex));
}

LevelChoice levelToEnter(const SceneTable& scenes, int storedLevel) {
    LevelChoice choice;
    const bool inRange = storedLevel >= kFirstLevel && storedLevel <= kLastLevel;
    choice.buildIndex = builtLevelFrom(scenes, inRange ? storedLevel : kFirstLevel);
    // A value past the last level wraps to the start and is stored again; 0 (nothing stored) is not.
    // A stored level that is not built yet moves on to the next built one, which the play button stores.
    choice.storeLevel = choice.buildIndex > 0 && (storedLevel > kLastLevel || storedLevel < 0 ||
                                                  (inRange && choice.buildIndex != storedLevel));
    return choice;
}

} // namespace md
