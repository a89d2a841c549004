#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/TwoBoneIK.h"
#include "platform/scene/Engine.h"

namespace md {

Vec3 Animator::boneWorldPosition(Bone b) const {
    GameObject* g = bone(b);
    return g ? g->transform.position() : transform().position();
}

// Keeps one entry per end bone: a repeated request returns the existing one. The reference points
// into `ik`, so don't hold it across a call that may append.
IKConstraint& Animator::constraint(Bone end) {
    for (auto& c : ik)
        if (c.end == end) return c;
    ik.push_back(IKConstraint{end});
    return ik.back();
}

void Animator::remap(const CopyMap& copies) {
    for (GameObject*& b : bones) b = copies.object(b);
    for (IKConstraint& c : ik) {
        c.target = copies.object(c.target);
        c.hint = copies.object(c.hint);
    }
}

void Animator::update() {
    // Shown again after being hidden (or for the first time): the clip starts over, as on a fresh
    // controller. Ticks held by the player's pause do not count: the clip goes on where it stopped.
    const std::uint64_t tick = engine().playTickCount();
    if (lastTick != 0 && tick > lastTick + 1) graph.restart();
    lastTick = tick;
    if (hold) {
        holding = true;
        return;
    }
    if (holding) {
        holding = false;
        releasedFrom = shownLast;
        sinceRelease = 0.0f;
    }
    graph.update(engine().deltaTime());
    if (sinceRelease < AnimatorGraph::kCrossFadeSeconds)
        sinceRelease = std::min(sinceRelease + engine().deltaTime(), AnimatorGraph::kCrossFadeSeconds);
    applyPose();
}

void Animator::takeOverFrom(const Pose& from) {
    graph.takeOver(from);
    lastTick = engine().tickCount();
    applyPose();
}

namespace {
Bone upperOf(Bone end) {
    switch (end) {
    case Bone::HandL: return Bone::UpperArmL;
    case Bone::HandR: return Bone::UpperArmR;
    case Bone::FootL: return Bone::ThighL;
    case Bone::FootR: return Bone::ThighR;
    // `Count` marks a bone that ends no limb; `applyPose` skips such constraints.
    default: return Bone::Count;
    }
}

const std::array<Vec3, kBoneCount>& bindOffsets() {
    static const std::array<Vec3, kBoneCount> offsets = [] {
        std::array<Vec3, kBoneCount> all{};
        for (std::size_t i = 0; i < kBoneCount; ++i) all[i] = bindOffset(static_cast<Bone>(i));
        return all;
    }();
    return offsets;
}
} // namespace

void Animator::applyPose() {
    Pose pose = graph.pose();
    pose.hipsOffset += bodyOffset;
    // The root's placement only matters to the IK (a crowd of fans has none).
    const Mat4 root = ik.empty() ? Mat4{1.0f} : transform().worldMatrix();
    for (const IKConstraint& c : ik) {
        const Bone upper = upperOf(c.end);
        if (upper == Bone::Count || !c.target || c.weight <= 0.0f) continue;
        const Vec3 target = c.target->transform.position();
        // Without a hint, bend elbows backward and knees forward of the character.
        const Vec3 hint = c.hint ? c.hint->transform.position()
                                 : Vec3(root * Vec4(c.end == Bone::HandL || c.end == Bone::HandR ? Vec3{0, 1.2f, -1}
                                                                                                   : Vec3{0, 0.5f, 1},
                                                    1.0f));
        // Part way on, the hand or foot is solved onto a point part way along the straight line from
        // where the clip has it to the target: turning the limb's joints part way instead takes the
        // short way round, which flips to the other way as the turn passes half a circle.
        const Vec3 aim = c.weight >= 1.0f ? target
                                          : glm::mix(Vec3(worldMatrices(pose, root)[boneIndex(c.end)][3]), target, c.weight);
        applyTwoBoneIK(pose, root, upper, aim, hint, 1.0f);
    }
    if (sinceRelease < AnimatorGraph::kCrossFadeSeconds) {
        const float u = sinceRelease / AnimatorGraph::kCrossFadeSeconds;
        pose = blendPoses(releasedFrom, pose, u * u * (3.0f - 2.0f * u));
    }
    shownLast = pose;
    const std::array<Vec3, kBoneCount>& offsets = bindOffsets();
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        GameObject* g = bones[i];
        if (!g) continue;
        const Bone b = static_cast<Bone>(i);
        g->transform.localPosition = offsets[i] + (b == Bone::Hips ? pose.hipsOffset : Vec3{0.0f});
        g->transform.localRotation = pose.local[i];
    }
}

} // namespace md
