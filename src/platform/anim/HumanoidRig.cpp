/*
 * Turns a pose, one rotation per bone plus a shift of the hips, into world matrices, and measures
 * and mixes such poses. A fixed table gives each bone its parent, joint offset and body shape;
 * worldMatrices walks it from the hips outwards, and lowestPoint takes the matrices that result.
 * Blending and comparing work on poses alone, without the table.
 */
#include "platform/anim/HumanoidRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace md {

namespace {

struct BoneData {
    std::string_view name;
    Bone parent;
    Vec3 offset;
    BoneShape shape;
};

// Proportions of a 1.8 m player: hips joint 1.0 m up, shoulders at 1.44 m, knees at 0.5 m, ankles
// at 0.08 m. Limb capsules run down their bone's local -y from the joint.
constexpr float kUpperArm = 0.30f;
constexpr float kForearm = 0.27f;
// Leg lengths place the next joint as well as size the capsule. Down a straight leg the ankle
// lands at 1.0 - 0.06 - 0.44 - 0.42 = 0.08 m, exactly the height of the foot box, so a change here
// moves the soles off y = 0 unless the hips move too.
constexpr float kThigh = 0.44f;
constexpr float kShin = 0.42f;

const std::array<BoneData, kBoneCount>& table() {
    using K = PartShape;
    using M = MaterialSlot;
    // Rows are looked up by bone index, so their order must match the Bone enum. Capsules are 2 to
    // 3 cm longer than their bone, which makes neighbouring parts overlap at the joints.
    static const std::array<BoneData, kBoneCount> bones = {{
        {"Hips", Bone::Count, {0.0f, 1.0f, 0.0f}, {K::Box, {0.34f, 0.22f, 0.20f}, {0.0f, -0.03f, 0.0f}, M::Shorts}},
        {"Spine", Bone::Hips, {0.0f, 0.10f, 0.0f}, {K::Box, {0.38f, 0.46f, 0.22f}, {0.0f, 0.22f, 0.0f}, M::Shirt}},
        {"Head", Bone::Spine, {0.0f, 0.46f, 0.0f}, {K::Sphere, {0.24f, 0.24f, 0.24f}, {0.0f, 0.12f, 0.01f}, M::Skin}},

        {"UpperArmL", Bone::Spine, {-0.23f, 0.34f, 0.0f}, {K::Capsule, {0.10f, kUpperArm + 0.02f, 0.10f}, {0.0f, -kUpperArm * 0.5f, 0.0f}, M::Shirt}},
        {"ForearmL", Bone::UpperArmL, {0.0f, -kUpperArm, 0.0f}, {K::Capsule, {0.085f, kForearm + 0.02f, 0.085f}, {0.0f, -kForearm * 0.5f, 0.0f}, M::Skin}},
        {"HandL", Bone::ForearmL, {0.0f, -kForearm, 0.0f}, {K::Box, {0.05f, 0.10f, 0.08f}, {0.0f, -0.05f, 0.0f}, M::Skin}},

        {"UpperArmR", Bone::Spine, {0.23f, 0.34f, 0.0f}, {K::Capsule, {0.10f, kUpperArm + 0.02f, 0.10f}, {0.0f, -kUpperArm * 0.5f, 0.0f}, M::Shirt}},
        {"ForearmR", Bone::UpperArmR, {0.0f, -kUpperArm, 0.0f}, {K::Capsule, {0.085f, kForearm + 0.02f, 0.085f}, {0.0f, -kForearm * 0.5f, 0.0f}, M::Skin}},
        {"HandR", Bone::ForearmR, {0.0f, -kForearm, 0.0f}, {K::Box, {0.05f, 0.10f, 0.08f}, {0.0f, -0.05f, 0.0f}, M::Skin}},

        {"ThighL", Bone::Hips, {-0.10f, -0.06f, 0.0f}, {K::Capsule, {0.15f, kThigh + 0.03f, 0.15f}, {0.0f, -kThigh * 0.5f, 0.0f}, M::Shorts}},
        {"ShinL", Bone::ThighL, {0.0f, -kThigh, 0.0f}, {K::Capsule, {0.11f, kShin + 0.02f, 0.11f}, {0.0f, -kShin * 0.5f, 0.0f}, M::SocksBoots}},
        {"FootL", Bone::ShinL, {0.0f, -kShin, 0.0f}, {K::Box, {0.10f, 0.08f, 0.25f}, {0.0f, -0.04f, 0.06f}, M::SocksBoots}},

        {"ThighR", Bone::Hips, {0.10f, -0.06f, 0.0f}, {K::Capsule, {0.15f, kThigh + 0.03f, 0.15f}, {0.0f, -kThigh * 0.5f, 0.0f}, M::Shorts}},
        {"ShinR", Bone::ThighR, {0.0f, -kThigh, 0.0f}, {K::Capsule, {0.11f, kShin + 0.02f, 0.11f}, {0.0f, -kShin * 0.5f, 0.0f}, M::SocksBoots}},
        {"FootR", Bone::ShinR, {0.0f, -kShin, 0.0f}, {K::Box, {0.10f, 0.08f, 0.25f}, {0.0f, -0.04f, 0.06f}, M::SocksBoots}},
    }};
    return bones;
}

// Bone::Count has no row and must not be passed; boneName tests for it first.
const BoneData& data(Bone bone) { return table()[boneIndex(bone)]; }

Quat shortestSlerp(Quat from, Quat to, float weight) {
    // q and -q are the same rotation; a negative dot product means the other sign of the target is
    // the nearer one.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(glm::slerp(from, to, weight));
}

} // namespace

Bone parentOf(Bone bone) { return data(bone).parent; }
Vec3 bindOffset(Bone bone) { return data(bone).offset; }
BoneShape shapeOf(Bone bone) { return data(bone).shape; }
std::string_view boneName(Bone bone) { return bone == Bone::Count ? "Root" : data(bone).name; }

std::array<Mat4, kBoneCount> worldMatrices(const Pose& pose, const Mat4& root) {
    std::array<Mat4, kBoneCount> world{};
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const auto bone = static_cast<Bone>(i);
        const BoneData& d = data(bone);
        Vec3 offset = d.offset;
        // Only the hips take the shift; the other bones follow through their parents.
        if (bone == Bone::Hips) offset += pose.hipsOffset;
        // Parents come before children in the enum, so the parent's matrix is already known.
        const Mat4& parent = d.parent == Bone::Count ? root : world[boneIndex(d.parent)];
        // The offset is applied in the parent's frame before the bone's own rotation, so turning a
        // bone leaves its own joint in place and swings its children.
        world[i] = glm::translate(parent, offset) * glm::mat4_cast(pose.local[i]);
    }
    return world;
}

float lowestPoint(const std::array<Mat4, kBoneCount>& world) {
    float lowest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const BoneShape& shape = table()[i].shape;
        const Mat4& m = world[i];
        const auto heightOf = [&](Vec3 local) { return (m * Vec4(local, 1.0f)).y; };
        // Scale of the matrix along y, so scaled characters measure their shapes correctly.
        const float scale = glm::length(Vec3(m[1]));
        switch (shape.kind) {
        case PartShape::Sphere:
            lowest = std::min(lowest, heightOf(shape.center) - shape.size.x * 0.5f * scale);
            break;
        case PartShape::Capsule: {
            const float radius = shape.size.x * 0.5f;
            // Distance from the centre to the middle of an end cap: the thigh, 0.47 long and 0.15
            // wide, gives 0.235 - 0.075 = 0.16.
            const Vec3 half{0.0f, shape.size.y * 0.5f - radius, 0.0f};
            lowest = std::min(lowest, std::min(heightOf(shape.center + half), heightOf(shape.center - half)) - radius * scale);
            break;
        }
        case PartShape::Box: {
            // The lowest corner: each half size taken along its axis' downward side.
            const Vec3 half = shape.size * 0.5f;
            // The matrix columns already carry the scale, so it is not multiplied in again. A foot
            // in the bind pose has its centre at 0.04 and a reach of 0.04, which gives 0.
            const float reach = std::fabs(m[0].y) * half.x + std::fabs(m[1].y) * half.y + std::fabs(m[2].y) * half.z;
            lowest = std::min(lowest, heightOf(shape.center) - reach);
            break;
        }
        }
    }
    return lowest;
}

Pose blendPoses(const Pose& from, const Pose& to, float weight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    Pose out;
    out.hipsOffset = glm::mix(from.hipsOffset, to.hipsOffset, weight);
    for (std::size_t i = 0; i < kBoneCount; ++i) out.local[i] = shortestSlerp(from.local[i], to.local[i], weight);
    return out;
}

float poseDistance(const Pose& a, const Pose& b) {
    float largest = glm::length(a.hipsOffset - b.hipsOffset);
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        // Angle of the rotation between the two, accurate for small angles too.
        const Quat between = glm::inverse(a.local[i]) * b.local[i];
        const float sinHalf = glm::length(Vec3{between.x, between.y, between.z});
        // The absolute value of w treats q and -q alike and keeps the angle in 0..pi. For a
        // quarter turn both inputs are 0.707, so atan2 gives pi/4 and the result is pi/2.
        largest = std::max(largest, 2.0f * std::atan2(sinHalf, std::fabs(between.w)));
    }
    return largest;
}

} // namespace md
