/*
 * Checks how a stored level number becomes the scene to enter, and which level follows another,
 * with scene tables that hold the full run of levels or leave gaps. The scene builders in these
 * tables do nothing, because just the presence of an index decides the result.
 */
#include "career/LevelSequence.h"

#include <gtest/gtest.h>

namespace md {
namespace {

SceneTable built(std::initializer_list<int> indexes) {
    SceneTable t;
    for (int i : indexes) t.add(i, "scene" + std::to_string(i), [](Engine&) {});
    return t;
}

TEST(LevelSequenceTest, PlayButtonEntersTheStoredLevelOrStartsOver) {
    const SceneTable all = built({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const SceneTable some = built({0, 1, 4, 5, 11});
    struct Case {
        const SceneTable* scenes;
        int stored;
        int enters;
        // True where the entered level differs from a stored number, as 12 -> 1 or 2 -> 4. A
        // stored 0 enters level 1 without a write.
        bool stores;
    };
    const Case cases[] = {
        {&all, 0, 1, false},   // fresh store
        {&all, 1, 1, false},   {&all, 7, 7, false}, {&all, 11, 11, false},
        {&all, 12, 1, true},   // won the last level
        {&all, 99, 1, true},   {&all, -4, 1, true}, // out of range: start over
        {&some, 2, 4, true},   // not built yet: the next built level
        {&some, 6, 11, true},  {&some, 0, 1, false}, {&some, 12, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        const LevelChoice choice = levelToEnter(*c.scenes, c.stored);
        EXPECT_EQ(choice.buildIndex, c.enters);
        EXPECT_EQ(choice.storeLevel, c.stores);
    }
}

TEST(LevelSequenceTest, NextLevelWrapsAndSkipsUnbuiltLevels) {
    const SceneTable some = built({0, 4, 5, 11});
    EXPECT_EQ(nextBuiltLevel(some, 4), 5);
    EXPECT_EQ(nextBuiltLevel(some, 5), 11);
    // The step after 11 wraps to 1, which is missing from this table, so the search goes on to 4.
    EXPECT_EQ(nextBuiltLevel(some, 11), 4);
    EXPECT_EQ(nextLevelIndex(11), 1);
    // With the menu as the sole scene the search ends without a level and gives -1, which is not a
    // loadable index.
    EXPECT_EQ(nextBuiltLevel(built({0}), 3), -1);
    EXPECT_EQ(levelToEnter(built({0}), 3).buildIndex, -1);
}

} // namespace
} // namespace md
