#pragma once
// The animation controller of a character: bool and float parameters by name chosen into procedural
// clips (AnimatorGraph), applied every tick to the character's bone objects, then two-bone IK
// constraints that pull hands and feet onto targets. Switched off (`enabled = false`) the pose freezes.
#include <array>
#include <vector>

#include "platform/anim/AnimatorGraph.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/scene/Behaviour.h"

namespace md {

/// Pulls the end of a limb (HandL, HandR, FootL or FootR) onto `target`, bending toward `hint`.
struct IKConstraint {
    Bone end = Bone::HandR;
    GameObject* target = nullptr;
    GameObject* hint = nullptr; ///< optional: the elbow or knee bends toward it
    float weight = 1.0f;        ///< 0 = the clip's pose, 1 = on the target; between, on the straight way there
};

class Animator : public Cloneable<Animator, Behaviour> {
public:
    explicit Animator(ClipChooser chooser = ClipChooser::standingPlayer()) : graph(std::move(chooser)) {}

    void setBool(std::string_view name, bool value) { graph.setBool(name, value); }
    bool getBool(std::string_view name) const { return graph.getBool(name); }
    void setFloat(std::string_view name, float value) { graph.setFloat(name, value); }
    float getFloat(std::string_view name) const { return graph.getFloat(name); }
    Clip currentClip() const { return graph.currentClip(); }
    /// How long a change of clip blends (AnimatorGraph::kCrossFadeSeconds unless set).
    void setCrossFadeSeconds(Seconds seconds) { graph.crossFadeSeconds = seconds; }

    /// The bone objects, children of the character root (set by spawnCharacter).
    std::array<GameObject*, kBoneCount> bones{};
    GameObject* bone(Bone b) const { return bones[boneIndex(b)]; }
    /// World position of a bone's joint.
    Vec3 boneWorldPosition(Bone b) const;

    std::vector<IKConstraint> ik;
    /// While true the character holds still as last shown: the clip clock stops and the bones, IK
    /// included, keep their pose. Let go, it eases from the held pose into the live one over a
    /// cross-fade (a keeper holding the reach he was given until the ball has come).
    bool hold = false;
    /// Added to the hips' shift of every pose, in the root's space: a scene that moves the root from
    /// under a body shifts the body back by as much, so it stays where it is.
    Vec3 bodyOffset{0.0f};
    /// Index of the constraint on `end`, adding one when there is none.
    IKConstraint& constraint(Bone end);

    void update() override;
    /// A copied character drives its own bones (and IK targets inside the copy).
    void remap(const CopyMap& copies) override;
    /// Applies the current pose now (after a scene builder placed the character, say).
    void applyPose();
    /// The pose shown now.
    Pose pose() const { return graph.pose(); }
    /// Takes the place of a body showing `from`: shows it now and cross-fades into this character's own
    /// clip from there, as if it had been playing all along (see AnimatorGraph::takeOver).
    void takeOverFrom(const Pose& from);

private:
    AnimatorGraph graph;
    bool holding = false;
    Pose shownLast;                 ///< the pose last put on the bones, IK included
    Pose releasedFrom;              ///< the held pose, eased out of after a hold
    Seconds sinceRelease = AnimatorGraph::kCrossFadeSeconds;
    std::uint64_t lastTick = 0; ///< tick of the last update; a gap means the character was hidden or off
};

} // namespace md
