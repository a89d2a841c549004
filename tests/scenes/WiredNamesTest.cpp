// Every level's wired objects carry the names of the controller fields that hold them, so scripts,
// tests and tools find them by those names: the fields nothing uses (winn, losee, faill) included.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "passing/PassingController.h"
#include "passing/SwitchController.h"
#include "passing/ThrowController.h"
#include "passing/passing2Controller.h"
#include "platform/render/Renderables.h"
#include "scenes/Scenes.h"
#include "setpiece/FreekickController.h"
#include "setpiece/GameController.h"
#include "setpiece/wallController.h"
#include "support/TestEngine.h"
#include "touchline/dialogController.h"
#include "touchline/nakedController.h"
#include "touchline/tendingController.h"
#include "touchline/waveController.h"

namespace md {
namespace {

using Named = std::vector<std::pair<std::string, const GameObject*>>;

// One row per level. `name` only labels the test case; `level` is what picks the scene. `wired` is
// a function rather than a ready list because the controller and its pointers can be read only
// from a scene that is already loaded, and each test loads its own.
struct WiredCase {
    const char* name;
    // Passed unchanged to loadSceneNow, so it has to equal the scene's index in gameScenes().
    int level;
    /// The controller's wired objects by the name each should carry.
    std::function<Named(Engine&)> wired;
};

// Returns a reference into the loaded scene, valid only while that engine keeps the scene. Both
// lookups are dereferenced unchecked, so the object must exist under `objectName` and carry a C.
template <class C>
C& controller(Engine& e, const char* objectName) {
    return *e.find(objectName)->get<C>();
}

// The strings are written by hand beside the fields they stand for: renaming a field means
// changing its string here and the object's name in the scene together.
std::vector<WiredCase> cases() {
    return {
        {"GoalkeeperBlock", 1, [](Engine& e) {
             auto& c = controller<GameController>(e, "GameController");
             return Named{{"winn", c.winn}};
         }},
        {"ThrowIn", 2, [](Engine& e) {
             auto& c = controller<ThrowController>(e, "ThrowController");
             return Named{{"winn", c.winn}, {"faill", c.faill}};
         }},
        {"CrowdWave", 3, [](Engine& e) {
             auto& c = controller<waveController>(e, "waveController");
             return Named{{"winn", c.winn}, {"losee", c.losee}};
         }},
        {"FreeKick", 4, [](Engine& e) {
             auto& c = controller<FreekickController>(e, "FreekickController");
             return Named{{"winn", c.winn}, {"faill", c.faill}};
         }},
        {"Passing", 5, [](Engine& e) {
             auto& c = controller<PassingController>(e, "PassingController");
             return Named{{"winn", c.winn}, {"faill", c.faill}};
         }},
        {"InjuryTreatment", 6, [](Engine& e) {
             auto& c = controller<tendingController>(e, "tendingController");
             // `skmsh` points to a component, so the object that carries it is what gets compared.
             return Named{{"winn", c.winn}, {"losee", c.losee}, {"skmsh", &c.skmsh->gameObject()}};
         }},
        {"DefensiveWall", 7, [](Engine& e) {
             auto& c = controller<wallController>(e, "wallController");
             return Named{{"winn", c.winn}, {"faill", c.faill}};
         }},
        {"OneTwo", 8, [](Engine& e) {
             auto& c = controller<passing2Controller>(e, "passing2Controller");
             return Named{{"winn", c.winn}, {"losee", c.losee}};
         }},
        {"PitchInvader", 9, [](Engine& e) {
             auto& c = controller<nakedController>(e, "nakedController");
             // The field ends in an underscore because `friend` is a C++ keyword; the object goes
             // by the plain word.
             return Named{{"winn", c.winn}, {"losee", c.losee}, {"friend", c.friend_}};
         }},
        {"ChooseThePlayer", 10, [](Engine& e) {
             auto& c = controller<SwitchController>(e, "SwitchController");
             return Named{{"winn", c.winn}, {"losee", c.losee}};
         }},
        {"RefereeDialog", 11, [](Engine& e) {
             auto& c = controller<dialogController>(e, "dialogController");
             return Named{{"winn", c.winn}, {"losee", c.losee}, {"friendOB", c.friendOB}};
         }},
    };
}

class WiredNamesTest : public ::testing::TestWithParam<WiredCase> {};

TEST_P(WiredNamesTest, EveryWiredObjectCarriesItsFieldsName) {
    test::TestEngine t(gameScenes());
    t.engine.loadSceneNow(GetParam().level);
    // The list lives until the loop ends, so binding its pairs by reference is fine.
    for (const auto& [name, object] : GetParam().wired(t.engine)) {
        SCOPED_TRACE(name);
        // Stops this level's test at the first null field, leaving the pairs after it unchecked; a
        // wrong name below is only recorded and the loop goes on.
        ASSERT_NE(object, nullptr);
        // Compares identity, not just presence: another object that find returns for the same name
        // fails too.
        EXPECT_EQ(t.engine.find(name), object);
    }
}

// cases() runs at registration, before an engine exists, and merely stores the lambdas. The names
// become test suffixes, such as
// Levels/WiredNamesTest.EveryWiredObjectCarriesItsFieldsName/ThrowIn, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Levels, WiredNamesTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<WiredCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace md
