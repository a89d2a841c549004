#include "platform/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace md {

namespace {

constexpr float kTiny = 1e-6f;
const Quat kNoTurn{1.0f, 0.0f, 0.0f, 0.0f};

/// Any unit vector at right angles to `v` (unit).
Vec3 perpendicular(Vec3 v) {
    const Vec3 other = std::fabs(v.x) < 0.9f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
    return glm::normalize(glm::cross(v, other));
}

/// Shortest rotation that carries direction `from` onto `to` (both non-zero).
Quat turnBetween(Vec3 from, Vec3 to) {
    from = glm::normalize(from);
    to = glm::normalize(to);
    const float cosAngle = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    if (cosAngle > 1.0f - kTiny) return kNoTurn;
    const Vec3 axis = cosAngle < -1.0f + kTiny ? perpendicular(from) : glm::normalize(glm::cross(from, to));
    return glm::angleAxis(std::acos(cosAngle), axis);
}

Quat partial(Quat turn, float weight) {
    if (turn.w < 0.0f) turn = -turn;
    return glm::normalize(glm::slerp(kNoTurn, turn, weight));
}

Quat rotationOf(const Mat4& m) {
    const glm::mat3 axes{glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2]))};
    return glm::normalize(glm::quat_cast(axes));
}

} // namespace

void solveTwoBoneIK(Vec3 root, Vec3 mid, Vec3 end, Vec3 target, Vec3 hint, float weight,
                    Quat& rootRotDelta, Quat& midRotDelta) {
    rootRotDelta = kNoTurn;
    midRotDelta = kNoTurn;
    weight = std::clamp(weight, 0.0f, 1.0f);
    const Vec3 upper = mid - root;
    const Vec3 lower = end - mid;
    const float upperLength = glm::length(upper);
    const float lowerLength = glm::length(lower);
    const float targetDistance = glm::length(target - root);
    if (weight <= 0.0f || upperLength < kTiny || lowerLength < kTiny || targetDistance < kTiny) return;

    // 1. Open or fold the middle joint so root and end are as far apart as root and target
    //    (law of cosines), clamped to what the two bones can span.
    const float reach = std::clamp(targetDistance, std::fabs(upperLength - lowerLength) + 1e-4f,
                                   upperLength + lowerLength);
    const float cosWanted = std::clamp((upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                                           (2.0f * upperLength * lowerLength),
                                       -1.0f, 1.0f);
    // Angle between the two bone directions: 0 when straight.
    const float wantedTurn = glm::pi<float>() - std::acos(cosWanted);
    const float currentTurn = std::acos(std::clamp(glm::dot(upper, lower) / (upperLength * lowerLength), -1.0f, 1.0f));
    Vec3 bendAxis = glm::cross(upper, lower);
    if (glm::length(bendAxis) < kTiny * upperLength * lowerLength) bendAxis = glm::cross(upper, hint - root);
    if (glm::length(bendAxis) < kTiny) bendAxis = perpendicular(glm::normalize(upper));
    const Quat bend = glm::angleAxis(wantedTurn - currentTurn, glm::normalize(bendAxis));

    // 2. Swing the whole limb about the root so the end points at the target.
    const Vec3 toTarget = (target - root) / targetDistance;
    const Vec3 bentEnd = upper + bend * lower;
    Quat swing = turnBetween(bentEnd, toTarget);

    // 3. Spin about the root-to-target line until the middle joint lies on the hint's side.
    const Vec3 midOffset = swing * upper;
    const Vec3 midAcross = midOffset - glm::dot(midOffset, toTarget) * toTarget;
    const Vec3 hintAcross = (hint - root) - glm::dot(hint - root, toTarget) * toTarget;
    if (glm::length(midAcross) > kTiny && glm::length(hintAcross) > kTiny) {
        const Vec3 a = glm::normalize(midAcross);
        const Vec3 b = glm::normalize(hintAcross);
        const float angle = std::atan2(glm::dot(glm::cross(a, b), toTarget), glm::dot(a, b));
        swing = glm::angleAxis(angle, toTarget) * swing;
    }

    // The middle turn is measured after the root has turned, so it is the bend carried by the swing.
    rootRotDelta = partial(swing, weight);
    const Quat midTurn = partial(bend, weight);
    midRotDelta = glm::normalize(rootRotDelta * midTurn * glm::inverse(rootRotDelta));
}

void applyTwoBoneIK(Pose& pose, const Mat4& root, Bone upperBone, Vec3 target, Vec3 hint, float weight) {
    const Bone midBone = static_cast<Bone>(boneIndex(upperBone) + 1);
    const Bone endBone = static_cast<Bone>(boneIndex(upperBone) + 2);
    const auto world = worldMatrices(pose, root);
    const auto position = [&](Bone b) { return Vec3(world[boneIndex(b)][3]); };

    Quat rootTurn;
    Quat midTurn;
    solveTwoBoneIK(position(upperBone), position(midBone), position(endBone), target, hint, weight, rootTurn, midTurn);

    // World rotation = parent world rotation * local rotation (bind rotations are identity).
    const Quat parentRotation = rotationOf(world[boneIndex(parentOf(upperBone))]);
    const Quat upperRotation = rotationOf(world[boneIndex(upperBone)]);
    const Quat midRotation = rotationOf(world[boneIndex(midBone)]);
    const Quat newUpper = rootTurn * upperRotation;
    const Quat newMid = midTurn * rootTurn * midRotation;
    pose[upperBone] = glm::normalize(glm::inverse(parentRotation) * newUpper);
    pose[midBone] = glm::normalize(glm::inverse(newUpper) * newMid);
}

} // namespace md
