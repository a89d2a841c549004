#pragma once
// Two-bone inverse kinematics for arms and legs: bend a limb so that its end (hand, foot) reaches a
// target, with the middle joint (elbow, knee) bending towards a hint point.
#include "platform/anim/HumanoidRig.h"
#include "platform/core/Types.h"

namespace md {

/// Solves a limb given as world joint positions root (shoulder/hip), mid (elbow/knee) and end
/// (wrist/ankle). A target out of reach straightens the limb along the root-to-target direction;
/// one closer than the limb can fold stops at the tightest bend. The bend plane holds `hint`.
/// `weight` 0..1 blends from no change to the full solution.
///
/// Outputs are world-space rotations applied in order, each to a bone's current world rotation
/// about its own joint: first `rootRotDelta` to the root bone (which carries mid and end along),
/// then `midRotDelta` to the middle bone: bone.worldRotation = delta * bone.worldRotation.
void solveTwoBoneIK(Vec3 root, Vec3 mid, Vec3 end, Vec3 target, Vec3 hint, float weight,
                    Quat& rootRotDelta, Quat& midRotDelta);

/// The same on a rig pose under the character root matrix `root` (uniform scale): changes the
/// local rotations of `upperBone` (UpperArmL/R or ThighL/R) and of its child so that the grandchild
/// (HandL/R or FootL/R) joint moves to `target`, bending towards `hint` (both world positions).
void applyTwoBoneIK(Pose& pose, const Mat4& root, Bone upperBone, Vec3 target, Vec3 hint, float weight);

} // namespace md
