/*
 * Checks the skeleton itself: the sizes and sides of the bind pose, how a root matrix carries it,
 * the order of the bones and the blending of two poses. A default Pose is the bind pose, and
 * worldMatrices turns it into one matrix per bone, from which joints and the lowest point are
 * read. The animation tests build on these facts.
 */
#include "platform/anim/HumanoidRig.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace md {
namespace {

// Reads the translation column, which is the place where the bone starts.
Vec3 joint(const std::array<Mat4, kBoneCount>& world, Bone bone) { return Vec3(world[boneIndex(bone)][3]); }

TEST(HumanoidRig, BindPoseIsAFootballerStandingOnTheRoot) {
    const auto world = worldMatrices(Pose{}, Mat4{1.0f});

    EXPECT_FLOAT_EQ(joint(world, Bone::Hips).y, 1.0f);
    EXPECT_GT(joint(world, Bone::Spine).y, joint(world, Bone::Hips).y);
    EXPECT_GT(joint(world, Bone::Head).y, joint(world, Bone::Spine).y + 0.3f);
    EXPECT_LT(joint(world, Bone::ShinL).y, joint(world, Bone::ThighL).y);
    // Feet rest on the ground: the boot boxes touch y = 0, the ankles are just above it.
    EXPECT_NEAR(lowestPoint(world), 0.0f, 1e-5f);
    EXPECT_NEAR(joint(world, Bone::FootL).y, 0.08f, 0.02f);
    // Head top near 1.8 m.
    const BoneShape head = shapeOf(Bone::Head);
    // The joint is at the base of the head, so the top is the box's centre plus half its height
    // above it.
    EXPECT_NEAR(joint(world, Bone::Head).y + head.center.y + head.size.y * 0.5f, 1.8f, 0.03f);
    // Left limbs on -x, right limbs on +x; the boots point forward (+z).
    for (Bone left : {Bone::HandL, Bone::FootL}) EXPECT_LT(joint(world, left).x, 0.0f);
    for (Bone right : {Bone::HandR, Bone::FootR}) EXPECT_GT(joint(world, right).x, 0.0f);
    EXPECT_GT(shapeOf(Bone::FootR).center.z, 0.0f);
}

TEST(HumanoidRig, RootMatrixCarriesTheWholeBody) {
    // The scale applies first, then the turn, then the move, so the offset to (3, 0.5, -2) is not
    // itself scaled.
    const Mat4 root = glm::scale(glm::rotate(glm::translate(Mat4{1.0f}, {3.0f, 0.5f, -2.0f}), glm::radians(90.0f), {0.0f, 1.0f, 0.0f}),
                                 Vec3{1.2f});
    const auto local = worldMatrices(Pose{}, Mat4{1.0f});
    const auto placed = worldMatrices(Pose{}, root);
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        SCOPED_TRACE(boneName(static_cast<Bone>(i)));
        const Vec3 expected = Vec3(root * Vec4(Vec3(local[i][3]), 1.0f));
        EXPECT_NEAR(glm::length(Vec3(placed[i][3]) - expected), 0.0f, 1e-5f);
    }
    // The soles are at 0, which scaling by 1.2 leaves at 0, so only the root's height of 0.5
    // remains.
    EXPECT_NEAR(lowestPoint(placed), 0.5f, 1e-4f);

    // Upside down with the root 2 m up: the head top (1.8 m) becomes the lowest point.
    const Mat4 flipped = glm::rotate(glm::translate(Mat4{1.0f}, {0.0f, 2.0f, 0.0f}), glm::radians(180.0f), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(lowestPoint(worldMatrices(Pose{}, flipped)), 2.0f - 1.8f, 0.01f);
}

TEST(HumanoidRig, ParentsComeFirstAndLimbsAreThreeBoneChains) {
    EXPECT_EQ(parentOf(Bone::Hips), Bone::Count);
    // Parents with lower indexes let one forward pass over the bones find each parent already
    // placed.
    for (std::size_t i = 1; i < kBoneCount; ++i) EXPECT_LT(boneIndex(parentOf(static_cast<Bone>(i))), i);
    for (Bone upper : {Bone::UpperArmL, Bone::UpperArmR, Bone::ThighL, Bone::ThighR}) {
        SCOPED_TRACE(boneName(upper));
        // Limb bones must stay consecutive in the enum: upper, middle, end.
        const auto mid = static_cast<Bone>(boneIndex(upper) + 1);
        const auto end = static_cast<Bone>(boneIndex(upper) + 2);
        EXPECT_EQ(parentOf(mid), upper);
        EXPECT_EQ(parentOf(end), mid);
    }
}

TEST(HumanoidRig, BlendTakesTheShortWayRound) {
    Pose bent;
    bent[Bone::ShinL] = glm::angleAxis(glm::radians(90.0f), Vec3{1.0f, 0.0f, 0.0f});
    bent.hipsOffset = {0.0f, -0.4f, 0.0f};
    Pose bentNegated = bent;
    bentNegated[Bone::ShinL] = -bent[Bone::ShinL]; // same rotation, other hemisphere

    for (const Pose* to : {&bent, &bentNegated}) {
        const Pose half = blendPoses(Pose{}, *to, 0.5f);
        // Going the long way round to the negated rotation would give 135 degrees here instead of
        // 45.
        EXPECT_NEAR(glm::degrees(glm::angle(half[Bone::ShinL])), 45.0f, 0.01f);
        EXPECT_NEAR(half.hipsOffset.y, -0.2f, 1e-6f);
        EXPECT_NEAR(poseDistance(blendPoses(Pose{}, *to, 1.0f), bent), 0.0f, 1e-3f);
    }
    // The distance is the joint's angle in radians; the 0.4 drop of the hips does not add to it
    // here.
    EXPECT_NEAR(poseDistance(Pose{}, bent), glm::radians(90.0f), 1e-4f);
}

} // namespace
} // namespace md
