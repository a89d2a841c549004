#include "scenes/LevelShell.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "career/CountryLadder.h"
#include "career/LoadVal.h"
#include "career/Outfits.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Ui.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

namespace md {
namespace {

TEST(LevelShellTest, WiresEveryLoadValFieldToAnObjectNamedAfterIt) {
    test::TestEngine t;
    LevelShellOptions o;
    // One side character gives the kit mesh list an entry, so the msh and val checks below have a
    // mesh to compare with.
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
        // The lookup must also find inactive objects, since several of these stay hidden until the
        // result.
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

TEST(LevelShellTest, ScreenControlsSitOnScreenWhenShownInOneRowUnderTheResult) {
    // What each result shows: a win NEXT and HOME, a loss the fail panel's RETRY and HOME. Either way the
    // two controls stand side by side in one row, HOME left of the centre and the other right of it.
    struct Row {
        const char* name;
        bool won;
    };
    for (const Row row : {Row{"won", true}, Row{"lost", false}}) {
        SCOPED_TRACE(row.name);
        test::TestEngine t;
        const LevelShell shell = buildLevelShell(t.engine);
        const LoadVal& lv = *shell.loadVal;
        for (GameObject* g : {lv.Normalcnv, lv.HomeGo}) g->setActive(true);
        (row.won ? lv.nextGO : lv.FailGo)->setActive(true);
        GameObject* other = row.won ? lv.nextGO : &lv.FailGo->getInChildren<Button>()->gameObject();
        const Vec2 screen = t.engine.screenSize();
        std::optional<Vec2> at[2];
        int i = 0;
        for (GameObject* control : {lv.HomeGo, other}) {
            SCOPED_TRACE(control->name);
            at[i] = screenPositionOf(t.engine, *control);
            ASSERT_TRUE(at[i].has_value());
            EXPECT_EQ(t.engine.ui().buttonAt(*at[i]), control->get<Button>());
            ++i;
        }
        EXPECT_LT(at[0]->x, screen.x * 0.5f);
        EXPECT_GT(at[1]->x, screen.x * 0.5f);
        EXPECT_NEAR(at[0]->y, at[1]->y, 1.0f);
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
            // Differing child counts make the pitches differ in what stands on them as well as in
            // colour.
            EXPECT_NE(shell.pitchTemplates[a]->transform.childCount(), shell.pitchTemplates[b]->transform.childCount());
        }
    ASSERT_GE(kOutfitCount, 6);
    for (int a = 0; a < kOutfitCount; ++a)
        for (int b = a + 1; b < kOutfitCount; ++b) EXPECT_NE(kOutfits[a].shirt.vec(), kOutfits[b].shirt.vec());
}

/// Every park crown of the level's pitch copy (the templates are inactive).
std::vector<const GameObject*> parkCrowns(Engine& e) {
    std::vector<const GameObject*> out;
    for (const GameObject* g : e.objects())
        if (g->name == "crown" && g->activeInHierarchy()) out.push_back(g);
    return out;
}

TEST(LevelShellTest, NoParkTreeCrownShowsWithoutItsTrunkOverALevelsOwnStand) {
    // A stand of a level's own hides any trunk behind it, and a crown alone reads as a huge green ball.
    // Crowd wave: no crown is in view above its stand.
    {
        test::TestEngine t(gameScenes());
        t.engine.loadSceneNow(3); // league 0: the park
        t.ticks(2);
        const Vec2 screen = t.engine.screenSize();
        // Without a crown the loop below would pass having checked nothing.
        ASSERT_FALSE(parkCrowns(t.engine).empty());
        for (const GameObject* g : parkCrowns(t.engine))
            for (float up : {-0.35f, 0.0f, 0.35f}) {
                // Samples each crown at its centre and 0.35 of its height above and below: a crown
                // scaled to 4 is tested at -1.4, 0 and +1.4.
                const Vec3 at = g->transform.position() + Vec3{0.0f, up * g->transform.localScale.y, 0.0f};
                const auto p = t.engine.camera().worldToScreen(at, screen);
                if (p) {
                    EXPECT_TRUE(p->x < 0.0f || p->x > screen.x || p->y < 0.0f || p->y > screen.y) << "a crown over the stand";
                }
            }
    }
    // Goalkeeper block: the stand behind the goal stands clear of every crown, and hides those beyond it
    // from the shooter's view (the line of sight to a crown's top passes below the stand's top edge).
    {
        test::TestEngine t(gameScenes());
        t.engine.loadSceneNow(1);
        t.ticks(2);
        const GameObject& stand = *t.engine.find("goalEndStand");
        // Each bound starts at the far extreme, so the first corner replaces it.
        float front = 1e9f, back = -1e9f, top = -1e9f;
        for (const auto& c : stand.componentList()) {
            const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
            if (!r) continue;
            const Mat4 m = stand.transform.worldMatrix() * r->offset;
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    // Top-face corners of a unit box, placed by the renderer's offset first and
                    // the stand's transform second.
                    const Vec3 corner{m * Vec4{sx, 0.5f, sz, 1.0f}};
                    front = std::min(front, corner.z);
                    back = std::max(back, corner.z);
                    top = std::max(top, corner.y);
                }
        }
        const Vec3 eye = t.engine.camera().position;
        for (const GameObject* g : parkCrowns(t.engine)) {
            const Vec3 c = g->transform.position();
            // Crowns up to 10 units in front of the stand are still checked, and fail the next
            // test because they are not behind its back edge.
            if (c.z < front - 10.0f) continue; // the other end of the park
            EXPECT_GT(c.z - 0.5f * g->transform.localScale.z, back) << "a crown inside the stand";
            const Vec3 crownTop = c + Vec3{0.0f, 0.5f * g->transform.localScale.y, 0.0f};
            // Fraction of the way from the eye to the crown's top at which the sight line crosses
            // the stand's back edge. With the eye at z 0 and height 2, the back at z 20 and a
            // crown top at z 40 and height 8, k is 0.5 and the line passes at height 5, so the
            // stand must be taller than 5.
            const float k = (back - eye.z) / (crownTop.z - eye.z);
            EXPECT_LT(eye.y + k * (crownTop.y - eye.y), top) << "a crown over the stand";
        }
    }
}

} // namespace
} // namespace md
