#pragma once
// The order in which levels follow one another: build index 0 is the menu, 1..11 the levels, and 11 is
// followed by 1. Levels that are not built yet are not in the loop: the helpers skip them.
#include "platform/scene/SceneTable.h"

namespace md {

inline constexpr int kMenuIndex = 0;
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 11;

/// The level after `buildIndex` in the fixed loop (11 -> 1), ignoring which scenes are built.
constexpr int nextLevelIndex(int buildIndex) { return buildIndex >= kLastLevel ? kFirstLevel : buildIndex + 1; }

/// The first built level at or after `buildIndex` in the loop (wrapping past 11 to 1); -1 when no level
/// is built. An index outside 1..11 starts the search at 1.
int builtLevelFrom(const SceneTable& scenes, int buildIndex);

/// The built level that follows `buildIndex` (what `NextRound` loads); -1 when no level is built.
int nextBuiltLevel(const SceneTable& scenes, int buildIndex);

/// What the play button enters for a stored "Level": the stored level when it is 1..11 (or the next
/// built one after it), level 1 when nothing is stored (0) or the value is past the last level.
struct LevelChoice {
    int buildIndex = kFirstLevel; ///< the scene to load; -1 when no level is built
    bool storeLevel = false;      ///< true when "Level" must be rewritten with `buildIndex`
};
LevelChoice levelToEnter(const SceneTable& scenes, int storedLevel);

} // namespace md
