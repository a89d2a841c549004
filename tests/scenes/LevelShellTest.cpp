#include "scenes/LevelShell.h"

#include <gtest/gtest.h>

#include "career/CountryLadder.h"
#include "career/LoadVal.h"
#include "career/Outfits.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

TEST(LevelShellTest, WiresEveryLoadValFieldToAnObjectNamedAfterIt) {
    test::TestEngine t;
    LevelShellOptions o;
    o.side.push_back(CharacterDef{.name = "mate"});
    const LevelShell shell = buildLevelShell(t.engine, o);
    const LoadVal& lv = *shell.loadVal;

    const std::pair<const char*, GameObject*> named[] = {
        {"Normalcnv", lv.Normalcnv}, {"rountuppcnv", lv.rountuppcnv}, {"nextGO", lv.nextGO},
        {"HomeGo", lv.HomeGo},       {"FailGo", lv.FailGo},           {"mnyGO", lv.mnyGO},
        {"mnyGO2", lv.mnyGO2},       {"mnyTxt", &lv.mnyTxt->gameObject()}, {"mnyTxt2", &lv.mnyTxt2->gameObject()},
        {"MyCountry", &lv.ladder->MyCountry->gameObject()},
    };
    for (const auto& [name, object] : named) {
        SCOPED_TRACE(name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(t.engine.find(name), object);
    }
    // Hidden until the result is handed over.
    for (GameObject* g : {lv.Normalcnv, lv.rountuppcnv, lv.nextGO, lv.HomeGo, lv.FailGo}) EXPECT_FALSE(g->activeInHierarchy());
    EXPECT_EQ(lv.Sahalar.size(), static_cast<std::size_t>(kPitchTemplates));
    ASSERT_EQ(lv.ladder->CountryShort.size(), 4u);
    EXPECT_EQ(lv.ladder->OtherCountry.size(), 3u);
    EXPECT_GE(lv.mats.size(), static_cast<std::size_t>(kOutfitCount));
    ASSERT_EQ(lv.msh.size(), 1u);
    EXPECT_EQ(lv.msh[0], shell.side[0].mesh);
    EXPECT_LT(lv.val, static_cast<int>(shell.side[0].mesh->materials.size()));
}

TEST(LevelShellTest, ScreenControlsSitOnScreenWhenShown) {
    test::TestEngine t;
    const LevelShell shell = buildLevelShell(t.engine);
    const LoadVal& lv = *shell.loadVal;
    for (GameObject* g : {lv.Normalcnv, lv.rountuppcnv, lv.nextGO, lv.HomeGo, lv.FailGo}) g->setActive(true);
    GameObject* retry = &lv.FailGo->getInChildren<Button>()->gameObject();
    for (GameObject* control : {lv.nextGO, lv.HomeGo, retry}) {
        SCOPED_TRACE(control->name);
        const auto at = screenPositionOf(t.engine, *control);
        ASSERT_TRUE(at.has_value());
        EXPECT_EQ(t.engine.ui().buttonAt(*at), control->get<Button>());
    }
}

TEST(LevelShellTest, PitchesAndKitsCanBeToldApart) {
    test::TestEngine t;
    const LevelShell shell = buildLevelShell(t.engine);
    for (int a = 0; a < kPitchTemplates; ++a)
        for (int b = a + 1; b < kPitchTemplates; ++b) {
            SCOPED_TRACE(std::to_string(a) + " vs " + std::to_string(b));
            const Color ga = shell.pitchTemplates[a]->getInChildren<MeshRenderer>()->color;
            const Color gb = shell.pitchTemplates[b]->getInChildren<MeshRenderer>()->color;
            EXPECT_NE(ga.vec(), gb.vec());
            EXPECT_NE(shell.pitchTemplates[a]->transform.childCount(), shell.pitchTemplates[b]->transform.childCount());
        }
    ASSERT_GE(kOutfitCount, 6);
    for (int a = 0; a < kOutfitCount; ++a)
        for (int b = a + 1; b < kOutfitCount; ++b) EXPECT_NE(kOutfits[a].shirt.vec(), kOutfits[b].shirt.vec());
}

} // namespace
} // namespace md
