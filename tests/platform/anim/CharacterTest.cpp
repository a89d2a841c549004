/*
 * Spawns whole characters in a test engine and checks that animator, bone objects, hand targets
 * and mesh materials work together once the engine ticks. Each test has its own TestEngine, makes
 * changes through the components of the character, steps the engine and then reads world positions
 * or the current clip. The copy test also builds a render frame, so colours are checked where they
 * are drawn.
 */
#include <gtest/gtest.h>

#include "platform/anim/Character.h"
#include "support/TestEngine.h"

namespace md {
namespace {

TEST(Character, BonesFollowTheRootAndAnIKTargetPullsTheHandOntoIt) {
    test::TestEngine t;
    CharacterDef def;
    def.position = {4, 1.4f, 10};
    def.yawDegrees = 180.0f;
    def.chooser = ClipChooser::goalkeeper();
    Character c = spawnCharacter(t.engine, def);
    t.ticks(1);
    EXPECT_GT(c.animator->boneWorldPosition(Bone::Head).y, c.animator->boneWorldPosition(Bone::Hips).y);
    // The root stands at 1.4, and the ankle sits only a little above it.
    EXPECT_NEAR(c.animator->boneWorldPosition(Bone::FootL).y, 1.4f, 0.15f);

    GameObject& target = t.engine.spawn("LhndRef");
    target.transform.localPosition = c.animator->boneWorldPosition(Bone::Head) +
                                     Vec3{0.3f, 0.2f, -0.2f};
    auto& ik = c.animator->constraint(Bone::HandL);
    ik.target = &target;
    ik.weight = 1.0f;
    t.ticks(2);
    EXPECT_LT(glm::length(c.animator->boneWorldPosition(Bone::HandL) - target.transform.position()), 0.02f);
    // With weight 0 the target stays assigned but no longer pulls, so the hand returns to where
    // the clip puts it.
    ik.weight = 0.0f;
    t.ticks(2);
    EXPECT_GT(glm::length(c.animator->boneWorldPosition(Bone::HandL) - target.transform.position()), 0.1f);
}

TEST(Character, WinWithBlendPlaysThatCelebration) {
    test::TestEngine t;
    Character c = spawnCharacter(t.engine, CharacterDef{});
    // Win stays true across the loop, so each new Blend value alone has to move the character on
    // to another celebration.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        c.animator->setBool("Win", true);
        c.animator->setFloat("Blend", i * 0.2f);
        t.ticks(2);
        EXPECT_EQ(c.animator->currentClip(), celebrationClip(i));
    }
}

} // namespace
} // namespace md

namespace md {
namespace {

TEST(Character, ACopyDrivesItsOwnBonesAndWearsItsOwnKit) {
    test::TestEngine t;
    Character original = spawnCharacter(t.engine, CharacterDef{});
    GameObject& copy = t.engine.instantiate(*original.root, Vec3{5, 0, 0}, Quat{1, 0, 0, 0});
    auto* animator = copy.get<Animator>();
    auto* mesh = copy.get<SkinnedMesh>();
    ASSERT_TRUE(animator && mesh);
    // Bone pointers still leading to the original would make the copy animate the other body.
    for (GameObject* bone : animator->bones) EXPECT_TRUE(bone->transform.isUnder(copy.transform));
    EXPECT_NEAR(animator->boneWorldPosition(Bone::Head).x, 5.0f, 0.2f);

    mesh->materials[CharacterSlots::Shirt] = Color{0, 1, 0, 1};
    RenderFrame frame;
    buildRenderFrame(t.engine, frame);
    int green = 0;
    // Exact comparison works because the shirt colour reaches the frame unchanged.
    for (const DrawMesh& m : frame.meshes) green += m.color == Vec4{0, 1, 0, 1} ? 1 : 0;
    EXPECT_GT(green, 0);
    EXPECT_NE(original.mesh->materials[CharacterSlots::Shirt].g, 1.0f);
    // Only the copy's shirt parts turned green: one body's worth, not two.
    int originalShirtParts = 0;
    for (GameObject* bone : original.animator->bones)
        for (const auto& c : bone->componentList())
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()); r && r->slot == CharacterSlots::Shirt) ++originalShirtParts;
    EXPECT_EQ(green, originalShirtParts);

    // The copy's parameters must be its own too: the original stays in Idle.
    animator->setBool("Win", true);
    t.ticks(30);
    EXPECT_EQ(original.animator->currentClip(), Clip::Idle);
    EXPECT_NE(animator->currentClip(), Clip::Idle);
}

} // namespace
} // namespace md
