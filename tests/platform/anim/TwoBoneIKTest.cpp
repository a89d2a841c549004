#include "platform/anim/TwoBoneIK.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

#include "platform/anim/Clips.h"

namespace md {
namespace {

struct Limb {
    Vec3 root, mid, end;
};

/// The limb after the deltas are applied as documented: the root's turn about the root joint
/// carries mid and end, then the middle turn about the (moved) middle joint carries the end.
Limb applied(const Limb& limb, Quat rootDelta, Quat midDelta) {
    const Vec3 mid = limb.root + rootDelta * (limb.mid - limb.root);
    const Vec3 end = mid + midDelta * (rootDelta * (limb.end - limb.mid));
    return {limb.root, mid, end};
}

Limb solved(const Limb& limb, Vec3 target, Vec3 hint, float weight) {
    Quat rootDelta;
    Quat midDelta;
    solveTwoBoneIK(limb.root, limb.mid, limb.end, target, hint, weight, rootDelta, midDelta);
    return applied(limb, rootDelta, midDelta);
}

/// Part of `v` at right angles to the unit direction `axis`.
Vec3 across(Vec3 v, Vec3 axis) { return v - glm::dot(v, axis) * axis; }

const Limb kStraightArm{{0.23f, 1.44f, 0.0f}, {0.23f, 1.14f, 0.0f}, {0.23f, 0.87f, 0.0f}};
const Limb kBentArm{{0.23f, 1.44f, 0.0f}, {0.25f, 1.15f, 0.05f}, {0.30f, 1.05f, 0.30f}};

TEST(TwoBoneIK, ReachesTargetsWithTheBendTowardsTheHint) {
    struct Case {
        const char* what;
        Limb limb;
        Vec3 target;
        Vec3 hint;
    };
    const std::vector<Case> cases = {
        {"straight arm, hand forward, elbow down", kStraightArm, {0.3f, 1.3f, 0.4f}, {0.3f, 0.8f, 0.0f}},
        {"straight arm, hand up, elbow out", kStraightArm, {0.3f, 1.8f, 0.2f}, {0.8f, 1.4f, 0.0f}},
        {"bent arm, hand across the chest", kBentArm, {-0.1f, 1.3f, 0.25f}, {0.4f, 1.0f, -0.2f}},
        {"bent arm, elbow flipped to the other side", kBentArm, {0.3f, 1.0f, 0.35f}, {0.3f, 1.4f, 0.6f}},
        {"leg, foot raised to the side", {{0.1f, 0.94f, 0.0f}, {0.1f, 0.5f, 0.0f}, {0.1f, 0.08f, 0.0f}}, {0.6f, 0.5f, 0.2f}, {0.4f, 0.9f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Limb out = solved(c.limb, c.target, c.hint, 1.0f);
        EXPECT_LT(glm::length(out.end - c.target), 1e-3f);
        EXPECT_NEAR(glm::length(out.mid - out.root), glm::length(c.limb.mid - c.limb.root), 1e-4f);
        EXPECT_NEAR(glm::length(out.end - out.mid), glm::length(c.limb.end - c.limb.mid), 1e-4f);
        // The middle joint lies in the plane of root, target and hint, on the hint's side.
        const Vec3 axis = glm::normalize(c.target - c.limb.root);
        const Vec3 midAcross = across(out.mid - out.root, axis);
        const Vec3 hintAcross = across(c.hint - out.root, axis);
        EXPECT_GT(glm::dot(glm::normalize(midAcross), glm::normalize(hintAcross)), 0.999f);
    }
}

TEST(TwoBoneIK, TargetOutOfReachStraightensTheLimbTowardsIt) {
    const Vec3 target{1.5f, 2.5f, 1.0f};
    const Limb out = solved(kBentArm, target, {0.3f, 1.0f, -0.5f}, 1.0f);
    const float reach = glm::length(kBentArm.mid - kBentArm.root) + glm::length(kBentArm.end - kBentArm.mid);
    const Vec3 expected = kBentArm.root + glm::normalize(target - kBentArm.root) * reach;
    EXPECT_LT(glm::length(out.end - expected), 1e-3f);
}

TEST(TwoBoneIK, WeightBlendsFromNoChangeToFullReach) {
    const Vec3 target{0.3f, 1.3f, 0.4f};
    const Vec3 hint{0.3f, 0.8f, 0.0f};
    Quat rootDelta;
    Quat midDelta;
    solveTwoBoneIK(kBentArm.root, kBentArm.mid, kBentArm.end, target, hint, 0.0f, rootDelta, midDelta);
    EXPECT_NEAR(glm::angle(rootDelta), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::angle(midDelta), 0.0f, 1e-5f);

    const float untouched = glm::length(kBentArm.end - target);
    const float half = glm::length(solved(kBentArm, target, hint, 0.5f).end - target);
    EXPECT_GT(half, 1e-3f);
    EXPECT_LT(half, untouched);
}

TEST(TwoBoneIK, EachTurnAtAWeightIsThatFractionOfTheFullTurn) {
    const Vec3 target{0.3f, 1.3f, 0.4f};
    const Vec3 hint{0.3f, 0.8f, 0.0f};
    Quat fullRoot, fullMid;
    solveTwoBoneIK(kBentArm.root, kBentArm.mid, kBentArm.end, target, hint, 1.0f, fullRoot, fullMid);
    ASSERT_GT(glm::angle(fullRoot), 0.1f);
    ASSERT_GT(glm::angle(fullMid), 0.1f);
    for (float weight : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE("weight " + std::to_string(weight));
        Quat rootDelta, midDelta;
        solveTwoBoneIK(kBentArm.root, kBentArm.mid, kBentArm.end, target, hint, weight, rootDelta, midDelta);
        EXPECT_NEAR(glm::angle(rootDelta), weight * glm::angle(fullRoot), 1e-4f);
        EXPECT_NEAR(glm::angle(midDelta), weight * glm::angle(fullMid), 1e-4f);
        // About the same axes as the full turns: the root's in the world, the middle joint's as the bone
        // sees it once the root has turned (the middle turn is given after the root's).
        EXPECT_GT(glm::dot(glm::axis(rootDelta), glm::axis(fullRoot)), 0.9999f);
        const Quat midInBone = glm::inverse(rootDelta) * midDelta * rootDelta;
        const Quat fullMidInBone = glm::inverse(fullRoot) * fullMid * fullRoot;
        EXPECT_GT(glm::dot(glm::axis(midInBone), glm::axis(fullMidInBone)), 0.9999f);
    }
}

// The goalkeeper's limbs dragged onto handles: on a real pose under a turned, placed root.
TEST(TwoBoneIK, PullsARigLimbOntoItsTargetAndLeavesTheOthers) {
    const Mat4 root = glm::rotate(glm::translate(Mat4{1.0f}, {4.39f, 0.0f, 15.22f}), glm::radians(180.0f), {0.0f, 1.0f, 0.0f});
    const Pose ready = evaluate(Clip::KeeperReady, 0.3f);
    const auto before = worldMatrices(ready, root);
    const auto at = [](const std::array<Mat4, kBoneCount>& world, Bone b) { return Vec3(world[boneIndex(b)][3]); };

    for (Bone upper : {Bone::UpperArmL, Bone::UpperArmR, Bone::ThighL, Bone::ThighR}) {
        SCOPED_TRACE(boneName(upper));
        const auto mid = static_cast<Bone>(boneIndex(upper) + 1);
        const auto end = static_cast<Bone>(boneIndex(upper) + 2);
        // Well within reach: three quarters of the way from the shoulder or hip to the hand or foot.
        const Vec3 target = glm::mix(at(before, upper), at(before, end), 0.75f) + Vec3{0.05f, 0.1f, 0.05f};
        const Vec3 hint = at(before, mid) + Vec3{0.0f, 0.0f, -0.5f};

        Pose pose = ready;
        applyTwoBoneIK(pose, root, upper, target, hint, 1.0f);
        const auto after = worldMatrices(pose, root);
        EXPECT_LT(glm::length(at(after, end) - target), 1e-3f);
        for (Bone other : {Bone::Head, Bone::HandL, Bone::HandR, Bone::FootL, Bone::FootR}) {
            if (other != end) {
                EXPECT_LT(glm::length(at(after, other) - at(before, other)), 1e-5f) << boneName(other);
            }
        }
        const Vec3 axis = glm::normalize(target - at(after, upper));
        EXPECT_GT(glm::dot(across(at(after, mid) - at(after, upper), axis), across(hint - at(after, upper), axis)), 0.0f);
    }
}

} // namespace
} // namespace md
