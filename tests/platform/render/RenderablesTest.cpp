/*
 * Sets up objects in a test engine, has buildRenderFrame fill a RenderFrame from them, and
 * compares the frame's mesh, line and shadow entries with the objects they came from. Ticks run
 * first where trails or animation need them. The frame shows the state at the moment of the build,
 * so later changes need another build.
 */
#include <gtest/gtest.h>

#include "platform/anim/Character.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Ui.h"
#include "support/TestEngine.h"

namespace md {
namespace {

// The shirt looks up slot 1 of the player's material list, the second entry, and so comes out
// blue. The second build into the same frame replaces its contents, which is why the aim line is
// gone.
TEST(RenderFrameBuild, DrawsWhatIsActiveAndEnabledInItsMaterialColour) {
    test::TestEngine t;
    GameObject& player = t.engine.spawn("player");
    auto& mesh = player.add<SkinnedMesh>();
    mesh.materials = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    auto& shirt = t.engine.spawn("shirt", &player).add<MeshRenderer>();
    shirt.materials = &mesh;
    shirt.slot = 1;
    GameObject& hidden = t.engine.spawn("hidden");
    hidden.add<MeshRenderer>(Primitive::Sphere, Color{});
    hidden.setActive(false);
    auto& line = t.engine.spawn("aim").add<LineRenderer>();
    line.points = {{0, 0, 0}, {0, 0, 5}};

    RenderFrame frame;
    buildRenderFrame(t.engine, frame);
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].color, (Vec4{0, 0, 1, 1}));
    EXPECT_EQ(frame.lines.size(), 1u);

    mesh.materials[1] = Color{0, 1, 0, 1}; // a new outfit
    line.enabled = false;
    buildRenderFrame(t.engine, frame);
    EXPECT_EQ(frame.meshes[0].color, (Vec4{0, 1, 0, 1}));
    EXPECT_TRUE(frame.lines.empty());
}

TEST(RenderFrameBuild, TrailsFollowTheirObjectOnlyWhileEmitting) {
    test::TestEngine t;
    GameObject& ball = t.engine.spawn("ball");
    auto& trail = ball.add<TrailRenderer>();
    // Ten seconds outlasts the 20 ticks run here, so no point expires and the count can change
    // only by laying new ones.
    trail.lifetime = 10.0f;
    for (int i = 0; i < 10; ++i) {
        ball.transform.localPosition.z += 0.5f;
        t.ticks(1);
    }
    const std::size_t laid = trail.trail().size();
    EXPECT_GE(laid, 9u);
    trail.emitting = false;
    for (int i = 0; i < 10; ++i) {
        ball.transform.localPosition.z += 0.5f;
        t.ticks(1);
    }
    EXPECT_EQ(trail.trail().size(), laid);
    RenderFrame frame;
    buildRenderFrame(t.engine, frame);
    ASSERT_EQ(frame.lines.size(), 1u);
    // The trail keeps its latest point at the back, so the line's front is compared with it.
    EXPECT_EQ(frame.lines[0].points.front().z, trail.trail().back().position.z); // newest first
}

} // namespace
} // namespace md

namespace md {
namespace {

TEST(RenderFrameBuild, ACharactersShadowStaysUnderItsHipsWhenAClipCarriesThemAway) {
    test::TestEngine t;
    CharacterDef def;
    def.position = {2, 0, 3};
    def.chooser = ClipChooser::goalkeeper();
    Character keeper = spawnCharacter(t.engine, def);
    keeper.animator->setBool("SaveLeft", true);
    t.advance(1.5);
    RenderFrame frame;
    buildRenderFrame(t.engine, frame);
    ASSERT_EQ(frame.shadows.size(), 1u);
    const Vec3 hips = keeper.animator->boneWorldPosition(Bone::Hips);
    // Without this check a shadow left at the spawn point (2, 3) could pass the ones below.
    EXPECT_GT(glm::length(Vec2{hips.x - 2, hips.z - 3}), 0.3f); // the dive moved him off his spot
    EXPECT_NEAR(frame.shadows[0].center.x, hips.x, 1e-4f);
    EXPECT_NEAR(frame.shadows[0].center.z, hips.z, 1e-4f);
    EXPECT_NEAR(frame.shadows[0].center.y, 0.02f, 1e-4f);
}

} // namespace
} // namespace md
