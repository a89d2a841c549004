#pragma once
// The footballer skeleton every character shares: fifteen bones, their parents, the bind pose of a
// 1.8 m player standing on the character root, and a low-poly body made of one primitive per bone.
//
// Frames: y up, forward +z, right +x (left-handed world). In the bind pose every bone's local frame
// is the character's frame (no bind rotations), arms hang straight down and the feet stand on y = 0.
// A pose is a set of rotations relative to that bind pose, plus a shift of the hips.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/core/Types.h"

namespace md {

/// Bones, parents before children. `Count` is the number of bones (and "no parent").
enum class Bone {
    Hips, Spine, Head,
    UpperArmL, ForearmL, HandL,
    UpperArmR, ForearmR, HandR,
    ThighL, ShinL, FootL,
    ThighR, ShinR, FootR,
    Count
};

inline constexpr std::size_t kBoneCount = static_cast<std::size_t>(Bone::Count);

/// Index of a bone into per-bone arrays.
constexpr std::size_t boneIndex(Bone bone) { return static_cast<std::size_t>(bone); }

/// Rotations of every bone relative to the bind pose, and the hips' shift from their bind spot
/// (in the character root's frame). The default pose is the bind pose.
struct Pose {
    Vec3 hipsOffset{0.0f};
    std::array<Quat, kBoneCount> local = makeIdentity();

    Quat& operator[](Bone bone) { return local[boneIndex(bone)]; }
    const Quat& operator[](Bone bone) const { return local[boneIndex(bone)]; }

private:
    static std::array<Quat, kBoneCount> makeIdentity() {
        std::array<Quat, kBoneCount> rotations;
        rotations.fill(Quat{1.0f, 0.0f, 0.0f, 0.0f});
        return rotations;
    }
};

/// Primitive a renderer draws for one bone.
enum class PartShape {
    Box,     ///< unit cube scaled to `size`
    Sphere,  ///< `size` holds the diameter on every axis
    Capsule, ///< along the bone's local y: `size.x` is the diameter, `size.y` the full length
};

/// Material slot of a body part. Outfits replace the colours of `Shirt` and `Shorts`.
enum class MaterialSlot { Skin = 0, Shirt = 1, Shorts = 2, SocksBoots = 3 };

/// How one bone is drawn: a primitive of `size`, centred at `center` in the bone's local frame.
struct BoneShape {
    PartShape kind = PartShape::Box;
    Vec3 size{0.1f};
    Vec3 center{0.0f};
    MaterialSlot material = MaterialSlot::Skin;
};

/// Parent of `bone`; `Bone::Count` for the hips, whose parent is the character root.
Bone parentOf(Bone bone);
/// Position of the bone's joint in its parent's frame in the bind pose (metres).
Vec3 bindOffset(Bone bone);
/// Low-poly body part for `bone`.
BoneShape shapeOf(Bone bone);
/// Short readable name ("Hips", "ForearmL" ...) for logs and object names.
std::string_view boneName(Bone bone);

/// World matrix of every bone for `pose` placed under the character root matrix `root`.
std::array<Mat4, kBoneCount> worldMatrices(const Pose& pose, const Mat4& root);

/// Lowest height reached by the drawn body (the shapes of `shapeOf`) for these bone matrices.
float lowestPoint(const std::array<Mat4, kBoneCount>& world);

/// Pose between `from` (weight 0) and `to` (weight 1): shortest-path rotations, linear hips shift.
Pose blendPoses(const Pose& from, const Pose& to, float weight);

/// Largest difference between two poses: the biggest bone rotation angle between them (radians)
/// or the hips shift distance (metres), whichever is larger. Used to measure pose jumps.
float poseDistance(const Pose& a, const Pose& b);

} // namespace md
