/*
 * Samples the pose functions directly, without a graph or an engine, and checks the motions as
 * geometry. Poses from evaluate go through worldMatrices with an identity root, so joint positions
 * are in the character's own frame: y up from the turf, +z ahead, -x to the left. Some tests sweep
 * all clips for general rules such as joint limits, looping and repeatability, while others check
 * chosen clips at telling moments. Times past a clip's duration are used on purpose, to reach the
 * held last frame or a later cycle.
 */
#include "platform/anim/Clips.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace md {
namespace {

// Relies on the clip values running from 0 to kClipCount - 1 without holes, so a clip added inside
// that range joins the sweeps by itself.
std::vector<Clip> allClips() {
    std::vector<Clip> clips;
    for (int i = 0; i < kClipCount; ++i) clips.push_back(static_cast<Clip>(i));
    return clips;
}

/// Times across a clip's cycle or motion, both ends included.
std::vector<Seconds> sampleTimes(Clip clip, int count = 60) {
    std::vector<Seconds> times;
    for (int i = 0; i <= count; ++i) times.push_back(duration(clip) * static_cast<float>(i) / static_cast<float>(count));
    return times;
}

// World matrices of one pose. The fourth column of a matrix is its translation, which gives the
// position of the joint where the bone starts, not the middle or the tip of the bone.
struct Body {
    std::array<Mat4, kBoneCount> world;
    Vec3 at(Bone bone) const { return Vec3(world[boneIndex(bone)][3]); }
};

Body bodyOf(Clip clip, Seconds t) { return {worldMatrices(evaluate(clip, t), Mat4{1.0f})}; }

std::string label(Clip clip, Seconds t) { return std::string(clipName(clip)) + " at " + std::to_string(t) + " s"; }

// Joint limits every frame of every clip keeps: no body part under the turf, knees only fold
// backwards and elbows only forwards (seen in the parent bone's frame), unit rotations.
TEST(Clips, EveryFrameKeepsTheBodyPlausible) {
    for (Clip clip : allClips()) {
        for (Seconds t : sampleTimes(clip)) {
            SCOPED_TRACE(label(clip, t));
            const Pose pose = evaluate(clip, t);
            // The small negative limit allows for rounding when a foot rests exactly at 0.
            EXPECT_GE(lowestPoint(worldMatrices(pose, Mat4{1.0f})), -1e-4f);
            for (Bone shin : {Bone::ShinL, Bone::ShinR}) {
                // A straight shin points down its parent's -y axis, so rotating that vector shows
                // where the ankle goes. A knee bent by 90 degrees about +x turns (0, -1, 0) into
                // (0, 0, -1): negative z, which is backwards and allowed.
                const Vec3 ankle = pose[shin] * Vec3{0.0f, -1.0f, 0.0f};
                EXPECT_LE(ankle.z, 1e-4f) << boneName(shin);
            }
            for (Bone forearm : {Bone::ForearmL, Bone::ForearmR}) {
                // The same measure with the sign turned round: a bent elbow must bring the wrist
                // towards +z.
                const Vec3 wrist = pose[forearm] * Vec3{0.0f, -1.0f, 0.0f};
                EXPECT_GE(wrist.z, -1e-4f) << boneName(forearm);
            }
            // A quaternion that is not of unit length would distort the bone as well as turn it.
            for (const Quat& q : pose.local) EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
        }
    }
}

// Standing, sitting and lying clips keep the body on the turf rather than floating above it.
TEST(Clips, GroundedClipsKeepContactWithTheTurf) {
    // Only clips that never leave the turf belong here. Jump and the backflip, Celebrate3, are
    // airborne for a while and would fail.
    const std::vector<Clip> grounded = {Clip::Idle,     Clip::Breathe,   Clip::KeeperReady, Clip::WallStand,
                                        Clip::WalkLeft, Clip::WalkRight, Clip::CrowdUp,     Clip::CrowdDown,
                                        Clip::Dejected, Clip::Lie,       Clip::Card,        Clip::ThrowInHold,
                                        Clip::ThrowIn,  Clip::Catch,     Clip::KeeperFail,  Clip::Celebrate4};
    for (Clip clip : grounded) {
        for (Seconds t : sampleTimes(clip)) {
            SCOPED_TRACE(label(clip, t));
            // Together with the lower limit in the test above, this keeps the lowest point between
            // -0.0001 and 0.03.
            EXPECT_LE(lowestPoint(bodyOf(clip, t).world), 0.03f);
        }
    }
}

TEST(Clips, LoopsJoinSeamlesslyAndOneShotsHoldTheirLastFrame) {
    for (Clip clip : allClips()) {
        SCOPED_TRACE(clipName(clip));
        const Seconds d = duration(clip);
        ASSERT_GT(d, 0.0f);
        // A clip that holds one pose would pass the checks below without proving anything.
        EXPECT_GT(poseDistance(evaluate(clip, 0.0f), evaluate(clip, d * 0.4f)), 0.01f) << "the clip moves";
        if (loops(clip)) {
            // Just before the end the pose must already be close to the first frame, or each
            // repeat would show a jerk.
            EXPECT_LT(poseDistance(evaluate(clip, d - 1e-3f), evaluate(clip, 0.0f)), 0.02f) << "seam";
            // Two whole cycles later, at 2.3 durations, the pose must match the one at 0.3.
            EXPECT_LT(poseDistance(evaluate(clip, 0.3f * d), evaluate(clip, 0.3f * d + 2.0f * d)), 1e-3f);
        } else {
            EXPECT_LT(poseDistance(evaluate(clip, d), evaluate(clip, d + 10.0f)), 1e-6f);
            // Halfway through, the pose must differ from the held one, so the motion really leads
            // up to its last frame.
            EXPECT_GT(poseDistance(evaluate(clip, d * 0.5f), evaluate(clip, d + 10.0f)), 0.01f);
        }
    }
}

// What each motion has to show at its telling moment, in the character's own frame.
TEST(Clips, KeyMomentsShowWhatTheScenesNeed) {
    // One claim about a clip at one time. The condition gets only the posed body, so it can
    // compare joints with each other or with fixed distances from the root's starting place.
    struct Moment {
        const char* what;
        Clip clip;
        Seconds t;
        std::function<bool(const Body&)> holds;
    };
    const Seconds end = 100.0f; // past the end of any one-shot clip
    // The kick rows bracket the contact: the right foot is more than 0.2 behind the hips at 1.95 s
    // and more than 0.3 ahead of them at 2.1 s. Changing the timing of these clips breaks the
    // set-piece checks here, even if the motion still looks right.
    const std::vector<Moment> moments = {
        {"fallen player lies face down", Clip::HitFall, end, [](const Body& b) { return b.at(Bone::Head).y < 0.4f; }},
        {"slide ends on the turf, ahead of the start", Clip::SlideTackle, end,
         [](const Body& b) { return b.at(Bone::Hips).y < 0.5f && b.at(Bone::Hips).z > 0.8f; }},
        {"injured player lies on the turf", Clip::Lie, 1.0f, [](const Body& b) { return b.at(Bone::Head).y < 0.4f; }},
        {"dive left ends on the keeper's left", Clip::SaveLeft, end,
         [](const Body& b) { return b.at(Bone::Hips).x < -1.0f && b.at(Bone::Head).y < 0.6f; }},
        {"dive right ends on the keeper's right", Clip::SaveRight, end,
         [](const Body& b) { return b.at(Bone::Hips).x > 1.0f && b.at(Bone::Head).y < 0.6f; }},
        {"jump leaves the ground", Clip::Jump, 0.45f, [](const Body& b) { return lowestPoint(b.world) > 0.25f; }},
        {"right-footed kick: back-lift before contact", Clip::Kick, 1.95f,
         [](const Body& b) { return b.at(Bone::FootR).z < b.at(Bone::Hips).z - 0.2f; }},
        {"right-footed kick: foot through the ball at 2.1 s", Clip::Kick, 2.1f,
         [](const Body& b) { return b.at(Bone::FootR).z > b.at(Bone::Hips).z + 0.3f; }},
        {"left-footed kick: foot through the ball at 2.1 s", Clip::KickLeftFoot, 2.1f,
         [](const Body& b) { return b.at(Bone::FootL).z > b.at(Bone::Hips).z + 0.3f; }},
        {"shot: foot through the ball", Clip::Shoot, 0.42f,
         [](const Body& b) { return b.at(Bone::FootR).z > b.at(Bone::Hips).z + 0.3f; }},
        {"throw-in hold: ball overhead", Clip::ThrowInHold, end,
         [](const Body& b) { return b.at(Bone::HandL).y > b.at(Bone::Head).y && b.at(Bone::HandR).y > b.at(Bone::Head).y; }},
        {"throw-in release: hands ahead", Clip::ThrowIn, 0.3f,
         [](const Body& b) { return b.at(Bone::HandR).z > b.at(Bone::Head).z; }},
        {"referee holds the card up", Clip::Card, end, [](const Body& b) { return b.at(Bone::HandR).y > 2.0f; }},
        {"standing fan waves above his head", Clip::CrowdUp, 0.2f,
         [](const Body& b) { return b.at(Bone::HandL).y > b.at(Bone::Head).y + 0.2f; }},
        {"seated fan is low", Clip::CrowdDown, 1.0f, [](const Body& b) { return b.at(Bone::Head).y < 1.25f; }},
        {"beaten keeper kneels", Clip::KeeperFail, end,
         [](const Body& b) { return b.at(Bone::Hips).y < 0.7f && b.at(Bone::Head).y > 0.6f; }},
        {"steward reaches forward", Clip::Catch, 0.3f,
         [](const Body& b) { return b.at(Bone::HandR).z > b.at(Bone::Hips).z + 0.5f; }},
        {"wall side-step left moves the left foot out", Clip::WalkLeft, duration(Clip::WalkLeft) * 0.25f,
         [](const Body& b) { return b.at(Bone::FootL).x < -0.25f; }},
        {"knee slide ends kneeling, well ahead", Clip::Celebrate1, end,
         [](const Body& b) { return b.at(Bone::Hips).y < 0.7f && b.at(Bone::Hips).z > 1.2f; }},
        {"backflip is upside down mid-air", Clip::Celebrate3, 0.75f,
         [](const Body& b) { return b.at(Bone::Head).y < b.at(Bone::Hips).y && lowestPoint(b.world) > 0.3f; }},
        {"airplane arms spread wide", Clip::Celebrate2, 0.4f,
         [](const Body& b) { return glm::length(b.at(Bone::HandL) - b.at(Bone::HandR)) > 1.3f; }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        EXPECT_TRUE(m.holds(bodyOf(m.clip, m.t)));
    }
}

TEST(Clips, CelebrationsAreClearlyDifferent) {
    for (int a = 0; a < kCelebrationCount; ++a) {
        // Starting at a + 1 compares each pair once and never a clip with itself.
        for (int b = a + 1; b < kCelebrationCount; ++b) {
            const Clip first = celebrationClip(a);
            const Clip second = celebrationClip(b);
            SCOPED_TRACE(std::string(clipName(first)) + " vs " + std::string(clipName(second)));
            float largest = 0.0f;
            // The largest difference at equal times counts, because two celebrations may well look
            // alike for a moment. For scale, one knee bent by 90 degrees measures about 1.57.
            for (Seconds t = 0.0f; t < 2.0f; t += 0.1f) largest = std::max(largest, poseDistance(evaluate(first, t), evaluate(second, t)));
            EXPECT_GT(largest, 1.0f);
        }
    }
    // Indexes out of range are held at the nearest end, so callers can pass a number beyond the
    // clips there are.
    EXPECT_EQ(celebrationClip(-3), Clip::Celebrate0);
    EXPECT_EQ(celebrationClip(9), Clip::Celebrate4);
}

// Poses are remembered by clip and clip time: whatever was asked before, a pose is the clip's own.
TEST(Clips, APoseDoesNotDependOnWhatWasAskedBefore) {
    // Both lists use the index c * 24 + k, for clip c at 0.1 * k seconds. The second is sized in
    // advance because it is filled from the end.
    std::vector<Pose> clipByClip, timeByTime(kClipCount * 24);
    for (int c = 0; c < kClipCount; ++c)
        for (int k = 0; k < 24; ++k) clipByClip.push_back(evaluate(static_cast<Clip>(c), 0.1f * static_cast<float>(k)));
    // The second pass asks in the opposite order and jumps to another clip on each call, so a
    // remembered pose handed out for the wrong clip or time would differ from the first pass.
    for (int k = 23; k >= 0; --k)
        for (int c = kClipCount - 1; c >= 0; --c)
            timeByTime[c * 24 + k] = evaluate(static_cast<Clip>(c), 0.1f * static_cast<float>(k));
    for (std::size_t i = 0; i < clipByClip.size(); ++i) {
        // The index is taken apart again for the message: 50 is clip 2 at k = 2, or 0.2 s.
        SCOPED_TRACE(testing::Message() << clipName(static_cast<Clip>(i / 24)) << " at " << 0.1f * (i % 24) << " s");
        // Equality is exact because both passes compute the time with the same expression, so even
        // a tiny difference means the earlier requests had an influence.
        EXPECT_TRUE(clipByClip[i].local == timeByTime[i].local);
        EXPECT_TRUE(clipByClip[i].hipsOffset == timeByTime[i].hipsOffset);
    }
}

} // namespace
} // namespace md
