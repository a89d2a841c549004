#include "platform/anim/Clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace md {

namespace {

// ---------------------------------------------------------------------------------------------
// Stance: a pose written as joint angles in degrees, which is how the clips below are authored.
// Sign conventions (all from the character's point of view):
//   trunk (hips, spine, head): pitch/bend/nod > 0 tips the top forward, yaw/twist/turn > 0 turns
//     to the right, roll/lean/tilt > 0 leans to the right;
//   arm and leg: forward > 0 swings the limb forward, out > 0 lifts it away from the body's
//     midline (sideways); elbow > 0 brings the forearm forward, knee > 0 folds the shin back,
//     ankle > 0 points the toes down.
// Angles are mixed linearly, so a key may go past 180 degrees (a full flip is -360).
// ---------------------------------------------------------------------------------------------

struct Arm {
    float forward = 0.0f;
    float out = 8.0f;
    float elbow = 10.0f;
};

struct Leg {
    float forward = 0.0f;
    float out = 4.0f;
    float knee = 0.0f;
    float ankle = 0.0f;
};

struct Stance {
    Vec3 hips{0.0f};
    float hipsPitch = 0.0f, hipsYaw = 0.0f, hipsRoll = 0.0f;
    float spineBend = 0.0f, spineTwist = 0.0f, spineLean = 0.0f;
    float headNod = 0.0f, headTurn = 0.0f, headTilt = 0.0f;
    Arm armL, armR;
    Leg legL, legR;
};

constexpr float kPi = 3.14159265358979f;

float lerp(float a, float b, float k) { return a + (b - a) * k; }
float smooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}
/// 0 before `from`, 1 after `to`, smooth in between.
float window(Seconds t, Seconds from, Seconds to) { return smooth((t - from) / (to - from)); }
float wave(Seconds t, Seconds period, float phase = 0.0f) { return std::sin(2.0f * kPi * t / period + phase); }
float degToRad(float degrees) { return degrees * kPi / 180.0f; }

Arm mix(const Arm& a, const Arm& b, float k) {
    return {lerp(a.forward, b.forward, k), lerp(a.out, b.out, k), lerp(a.elbow, b.elbow, k)};
}
Leg mix(const Leg& a, const Leg& b, float k) {
    return {lerp(a.forward, b.forward, k), lerp(a.out, b.out, k), lerp(a.knee, b.knee, k), lerp(a.ankle, b.ankle, k)};
}
Stance mix(const Stance& a, const Stance& b, float k) {
    Stance s;
    s.hips = glm::mix(a.hips, b.hips, k);
    s.hipsPitch = lerp(a.hipsPitch, b.hipsPitch, k);
    s.hipsYaw = lerp(a.hipsYaw, b.hipsYaw, k);
    s.hipsRoll = lerp(a.hipsRoll, b.hipsRoll, k);
    s.spineBend = lerp(a.spineBend, b.spineBend, k);
    s.spineTwist = lerp(a.spineTwist, b.spineTwist, k);
    s.spineLean = lerp(a.spineLean, b.spineLean, k);
    s.headNod = lerp(a.headNod, b.headNod, k);
    s.headTurn = lerp(a.headTurn, b.headTurn, k);
    s.headTilt = lerp(a.headTilt, b.headTilt, k);
    s.armL = mix(a.armL, b.armL, k);
    s.armR = mix(a.armR, b.armR, k);
    s.legL = mix(a.legL, b.legL, k);
    s.legR = mix(a.legR, b.legR, k);
    return s;
}

/// The same motion seen in a mirror: left and right swap.
Stance mirror(const Stance& s) {
    Stance m = s;
    m.hips.x = -s.hips.x;
    m.hipsYaw = -s.hipsYaw;
    m.hipsRoll = -s.hipsRoll;
    m.spineTwist = -s.spineTwist;
    m.spineLean = -s.spineLean;
    m.headTurn = -s.headTurn;
    m.headTilt = -s.headTilt;
    std::swap(m.armL, m.armR);
    std::swap(m.legL, m.legR);
    return m;
}

Quat aroundX(float degrees) { return glm::angleAxis(degToRad(degrees), Vec3{1.0f, 0.0f, 0.0f}); }
Quat aroundY(float degrees) { return glm::angleAxis(degToRad(degrees), Vec3{0.0f, 1.0f, 0.0f}); }
Quat aroundZ(float degrees) { return glm::angleAxis(degToRad(degrees), Vec3{0.0f, 0.0f, 1.0f}); }

// A positive turn about +x carries +y towards +z (top forward) and a hanging -y towards -z (back);
// a positive turn about +z carries a hanging -y towards +x (right); about +y, +z turns to +x.
Quat trunk(float pitch, float yaw, float roll) { return aroundY(yaw) * aroundX(pitch) * aroundZ(-roll); }
Quat limb(float forward, float out, bool left) { return aroundX(-forward) * aroundZ(left ? -out : out); }

Pose toPose(const Stance& s) {
    // The rotations do not depend on the hips' shift: a stance grounded (only its hips move) and then
    // made a pose has its rotations worked out once, for the grounding.
    thread_local struct {
        bool valid = false;
        Stance stance;
        Pose pose;
    } last;
    constexpr std::size_t kAngles = offsetof(Stance, hipsPitch);
    const auto* angles = reinterpret_cast<const unsigned char*>(&s) + kAngles;
    if (last.valid && std::memcmp(angles, reinterpret_cast<const unsigned char*>(&last.stance) + kAngles, sizeof(Stance) - kAngles) == 0) {
        Pose p = last.pose;
        p.hipsOffset = s.hips;
        return p;
    }
    Pose p;
    p.hipsOffset = s.hips;
    p[Bone::Hips] = trunk(s.hipsPitch, s.hipsYaw, s.hipsRoll);
    p[Bone::Spine] = trunk(s.spineBend, s.spineTwist, s.spineLean);
    p[Bone::Head] = trunk(s.headNod, s.headTurn, s.headTilt);
    p[Bone::UpperArmL] = limb(s.armL.forward, s.armL.out, true);
    p[Bone::ForearmL] = aroundX(-s.armL.elbow);
    p[Bone::UpperArmR] = limb(s.armR.forward, s.armR.out, false);
    p[Bone::ForearmR] = aroundX(-s.armR.elbow);
    p[Bone::ThighL] = limb(s.legL.forward, s.legL.out, true);
    p[Bone::ShinL] = aroundX(s.legL.knee);
    p[Bone::FootL] = aroundX(s.legL.ankle);
    p[Bone::ThighR] = limb(s.legR.forward, s.legR.out, false);
    p[Bone::ShinR] = aroundX(s.legR.knee);
    p[Bone::FootR] = aroundX(s.legR.ankle);
    last.valid = true;
    last.stance = s;
    last.pose = p;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Stance helpers
// ---------------------------------------------------------------------------------------------

float legLength() { return -bindOffset(Bone::ShinL).y - bindOffset(Bone::FootL).y; }

/// Hips pitch folded into -180..180, for leg maths after flips.
float foldedDegrees(float degrees) { return degrees - 360.0f * std::round(degrees / 360.0f); }

/// Both feet flat under the hips with knees bent by `knee` degrees; lowers the hips to match.
void plant(Stance& s, float knee, float legOut = 4.0f) {
    const float pitch = foldedDegrees(s.hipsPitch);
    for (Leg* leg : {&s.legL, &s.legR}) {
        leg->forward = pitch + knee * 0.5f;
        leg->knee = knee;
        leg->ankle = -knee * 0.5f;
        leg->out = legOut;
    }
    const float height = legLength() * std::cos(degToRad(knee * 0.5f)) * std::cos(degToRad(legOut));
    s.hips.y = height - legLength() * std::cos(degToRad(4.0f));
}

/// md::lowestPoint(worldMatrices(pose, identity)), with less work: the rig's matrices are rotations and
/// shifts, so the products leave out the terms that multiply by a plain 0 or 1 and keep the others, the
/// same sums in the same order (the heights come out the same).
float lowestOnGround(const Pose& pose) {
    std::array<Mat4, kBoneCount> world;
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const auto bone = static_cast<Bone>(i);
        const Bone up = parentOf(bone);
        const Mat4& parent = up == Bone::Count ? Mat4{1.0f} : world[boneIndex(up)];
        const Vec3 offset = bindOffset(bone) + (bone == Bone::Hips ? pose.hipsOffset : Vec3{0.0f});
        // glm::translate(parent, offset) * glm::mat4_cast(rotation)
        const glm::mat3 r = glm::mat3_cast(pose.local[i]);
        Mat4& m = world[i];
        m[0] = parent[0] * r[0][0] + parent[1] * r[0][1] + parent[2] * r[0][2];
        m[1] = parent[0] * r[1][0] + parent[1] * r[1][1] + parent[2] * r[1][2];
        m[2] = parent[0] * r[2][0] + parent[1] * r[2][1] + parent[2] * r[2][2];
        m[3] = parent[0] * offset.x + parent[1] * offset.y + parent[2] * offset.z + parent[3];
    }
    return md::lowestPoint(world);
}

/// Lowest point of the drawn body in this stance, above the character root.
float lowestPoint(const Stance& s) { return lowestOnGround(toPose(s)); }

/// The stance grounded() made last, when it was lifted well clear of the turf (a running stride): its
/// lowest point is then `lift` up, give or take the rounding of a few sums (a few micrometres), so
/// computePose need not check it again.
struct ClearOfTurf {
    bool valid = false;
    Stance stance;
};
thread_local ClearOfTurf clearOfTurf;
constexpr float kClearLift = 1e-3f;

/// The stance raised or lowered so that the lowest part of the body is `lift` above the ground.
Stance grounded(Stance s, float lift = 0.0f) {
    s.hips.y += lift - lowestPoint(s);
    clearOfTurf.valid = lift >= kClearLift;
    if (clearOfTurf.valid) clearOfTurf.stance = s;
    return s;
}

/// Ankle angle that sets the foot level with the ground, or with its toes `toesDown` degrees down.
void levelFoot(Leg& leg, float hipsPitch, float toesDown = 0.0f) {
    leg.ankle = toesDown - (foldedDegrees(hipsPitch) - leg.forward + leg.knee);
}

/// A leg folded under the body with its knee on the ground (thigh upright, shin flat behind).
Leg kneelingLeg(float hipsPitch) { return {foldedDegrees(hipsPitch), 4.0f, 90.0f, 80.0f}; }

// The base stances never change: worked out once.
Stance standing() {
    static const Stance stance = [] {
        Stance s;
        plant(s, 4.0f);
        return grounded(s);
    }();
    return stance;
}

Stance readyKeeper() {
    static const Stance stance = [] {
        Stance s;
        s.hipsPitch = 10.0f;
        plant(s, 45.0f, 12.0f);
        s.spineBend = 20.0f;
        s.headNod = -18.0f;
        s.armL = s.armR = {45.0f, 35.0f, 45.0f};
        return grounded(s);
    }();
    return stance;
}

Stance handsOnHead(Stance s) {
    s.armL = s.armR = {140.0f, 45.0f, 130.0f};
    return s;
}

Stance wallArms(Stance s) {
    s.armL = s.armR = {22.0f, -14.0f, 55.0f};
    return s;
}

// ---------------------------------------------------------------------------------------------
// Keyframes: stances at times, eased with smoothstep between neighbours.
// ---------------------------------------------------------------------------------------------

struct Key {
    Seconds t;
    Stance stance;
};
using Keys = std::vector<Key>;

Stance keyed(const Keys& keys, Seconds t) {
    if (t <= keys.front().t) return keys.front().stance;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            return mix(a.stance, b.stance, smooth((t - a.t) / (b.t - a.t)));
        }
    }
    return keys.back().stance;
}

// ---------------------------------------------------------------------------------------------
// Cycles
// ---------------------------------------------------------------------------------------------

constexpr Seconds kRunPeriod = 0.66f;

/// One stride cycle; `amount` 1 is a full run, smaller values a jog.
Stance runCycle(Seconds t, Seconds period = kRunPeriod, float amount = 1.0f) {
    const float phase = 2.0f * kPi * t / period;
    Stance s;
    s.hipsPitch = 6.0f;
    s.spineBend = 10.0f * amount;
    s.headNod = -12.0f * amount;
    auto stride = [&](Leg& leg, float legPhase) {
        const float swing = std::sin(legPhase);
        leg.forward = s.hipsPitch + 35.0f * amount * swing;
        // The knee folds most while the leg swings through, less while it pushes off.
        leg.knee = 18.0f + 72.0f * amount * std::max(0.0f, std::cos(legPhase - 0.35f));
        leg.out = 4.0f;
        // Heel first in front, toes pushing off behind.
        levelFoot(leg, s.hipsPitch, amount * (25.0f * std::max(0.0f, -swing) - 10.0f * std::max(0.0f, swing)));
    };
    stride(s.legL, phase);
    stride(s.legR, phase + kPi);
    // Arms swing against the legs, elbows bent.
    s.armL = {10.0f - 40.0f * amount * std::sin(phase), 10.0f, 60.0f + 25.0f * amount};
    s.armR = {10.0f + 40.0f * amount * std::sin(phase), 10.0f, 60.0f + 25.0f * amount};
    s.spineTwist = -10.0f * amount * std::sin(phase);
    s.hipsYaw = 6.0f * amount * std::sin(phase);
    // Both feet leave the turf briefly in each stride.
    return grounded(s, 0.03f * amount * std::fabs(std::sin(phase)));
}

Stance idle(Seconds t) {
    constexpr Seconds period = 3.0f;
    Stance s = standing();
    s.spineBend = 2.0f + 1.5f * wave(t, period);
    s.headNod = 2.0f * wave(t, period, 1.0f);
    s.headTurn = 6.0f * wave(t, period, 2.0f);
    s.hipsRoll = 1.5f * wave(t, period);
    s.armL.out = s.armR.out = 8.0f + 1.5f * wave(t, period);
    return grounded(s);
}

Stance breathe(Seconds t) {
    constexpr Seconds period = 0.9f;
    Stance s;
    s.hipsPitch = 30.0f;
    plant(s, 35.0f, 8.0f);
    s.spineBend = 35.0f + 4.0f * wave(t, period);
    s.headNod = -35.0f;
    s.armL = s.armR = {-42.0f, 14.0f, 18.0f};
    return grounded(s);
}

Stance keeperReady(Seconds t) {
    constexpr Seconds period = 1.2f;
    Stance s = readyKeeper();
    s.hips.x = 0.03f * wave(t, period);
    s.hipsRoll = 3.0f * wave(t, period);
    s.armL.elbow = s.armR.elbow = 45.0f + 5.0f * wave(t, period * 0.5f);
    return grounded(s, 0.01f + 0.01f * wave(t, period * 0.5f));
}

Stance wallStand(Seconds t) {
    constexpr Seconds period = 2.4f;
    Stance s = wallArms(standing());
    plant(s, 12.0f, 6.0f);
    s.spineBend = 6.0f + 1.5f * wave(t, period);
    s.headTurn = 6.0f * wave(t, period * 2.0f);
    return grounded(s);
}

constexpr Seconds kSideStepPeriod = 0.7f;

Stance walkLeft(Seconds t) {
    const float step = wave(t, kSideStepPeriod);
    const float leftLift = std::max(0.0f, step);
    const float rightLift = std::max(0.0f, -step);
    Stance s = wallArms(standing());
    // The left leg reaches out to the left, then the right one closes up.
    s.legL = {6.0f + 15.0f * leftLift, 6.0f + 16.0f * leftLift, 12.0f + 30.0f * leftLift, 0.0f};
    s.legR = {6.0f + 15.0f * rightLift, 6.0f + 8.0f * rightLift, 12.0f + 30.0f * rightLift, 0.0f};
    levelFoot(s.legL, s.hipsPitch);
    levelFoot(s.legR, s.hipsPitch);
    s.hipsRoll = -3.0f * step;
    s.spineLean = 2.0f * step;
    return grounded(s);
}

Stance crowdDown(Seconds t) {
    constexpr Seconds period = 4.0f;
    Stance s;
    // Sitting: thighs level and shins upright, the seat just behind the hips.
    s.hips.z = -0.25f;
    s.legL = s.legR = {90.0f, 6.0f, 90.0f, 0.0f};
    s.armL = s.armR = {28.0f, 10.0f, 50.0f};
    s.spineBend = 6.0f + 2.0f * wave(t, period);
    s.spineTwist = 4.0f * wave(t, period, 0.5f);
    s.headTurn = 12.0f * wave(t, period * 0.5f);
    return grounded(s);
}

Stance crowdUp(Seconds t) {
    constexpr Seconds period = 0.8f;
    Stance s = standing();
    plant(s, 6.0f + 10.0f * std::fabs(wave(t, period)));
    s.spineBend = -6.0f;
    s.headNod = -12.0f;
    s.armL = {15.0f, 150.0f + 12.0f * wave(t, period), 12.0f};
    s.armR = {15.0f, 150.0f - 12.0f * wave(t, period), 12.0f};
    return grounded(s);
}

Stance dejected(Seconds t) {
    constexpr Seconds period = 3.0f;
    Stance s = handsOnHead(standing());
    plant(s, 8.0f);
    s.spineBend = 10.0f + 3.0f * wave(t, period);
    s.headNod = 18.0f;
    s.headTurn = 20.0f * wave(t, period * 0.5f);
    return grounded(s);
}

Stance lie(Seconds t) {
    constexpr Seconds period = 3.0f;
    Stance s;
    // Flat on the back: the hips tip back a quarter turn, so "down" along the body runs along +z.
    s.hipsPitch = -90.0f;
    s.hips.z = 0.35f;
    s.legL = {0.0f, 6.0f, 8.0f, 10.0f};
    s.legR = {50.0f + 6.0f * wave(t, period), 4.0f, 100.0f + 6.0f * wave(t, period), 0.0f};
    s.armL = {0.0f, 35.0f, 15.0f};
    s.armR = {40.0f, 10.0f, 60.0f};
    s.headNod = 25.0f + 5.0f * wave(t, period);
    s.headTurn = 12.0f * wave(t, period, 0.7f);
    s.spineTwist = 4.0f * wave(t, period);
    return grounded(s);
}

// ---------------------------------------------------------------------------------------------
// Key tables
// ---------------------------------------------------------------------------------------------

const Keys& jumpKeys() {
    static const Keys keys = [] {
        Stance crouch = standing();
        crouch.hipsPitch = 15.0f;
        plant(crouch, 50.0f);
        crouch.spineBend = 15.0f;
        crouch.armL = crouch.armR = {-35.0f, 10.0f, 20.0f};

        Stance takeOff;
        takeOff.legL = takeOff.legR = {0.0f, 4.0f, 5.0f, 35.0f};
        takeOff.armL = takeOff.armR = {150.0f, 15.0f, 10.0f};
        takeOff.spineBend = -5.0f;

        Stance apex = takeOff;
        apex.legL = apex.legR = {30.0f, 6.0f, 60.0f, 20.0f};
        apex.armL = apex.armR = {160.0f, 20.0f, 10.0f};
        apex.headNod = -10.0f;

        Stance touchDown;
        touchDown.legL = touchDown.legR = {10.0f, 4.0f, 15.0f, 10.0f};
        touchDown.armL = touchDown.armR = {90.0f, 20.0f, 15.0f};

        Stance absorb = standing();
        plant(absorb, 40.0f);
        absorb.spineBend = 10.0f;
        absorb.armL = absorb.armR = {30.0f, 15.0f, 30.0f};
        return Keys{{0.0f, standing()},          {0.18f, grounded(crouch)},    {0.32f, grounded(takeOff)},
                    {0.45f, grounded(apex, 0.35f)}, {0.62f, grounded(touchDown)}, {0.72f, grounded(absorb)},
                    {0.8f, standing()}};
    }();
    return keys;
}

const Keys& slideKeys() {
    static const Keys keys = [] {
        Stance drop;
        drop.hips.z = 0.2f;
        drop.hipsPitch = -20.0f;
        drop.spineBend = 10.0f;
        drop.legR = {40.0f, 6.0f, 20.0f, 0.0f};
        drop.legL = {-10.0f, 4.0f, 60.0f, 10.0f};
        drop.armL = {30.0f, 40.0f, 20.0f};
        drop.armR = {30.0f, 40.0f, 20.0f};

        // On the turf: rolled onto the left side and leaning back, the right leg straight out
        // ahead, the left one folded beneath in the (now nearly level) leg plane.
        Stance ground;
        ground.hips.z = 0.6f;
        ground.hipsPitch = -35.0f;
        ground.hipsRoll = -80.0f;
        ground.spineBend = 20.0f;
        ground.spineLean = 45.0f;
        ground.headTilt = 25.0f;
        ground.headNod = 15.0f;
        ground.legR = {45.0f, 6.0f, 0.0f, -10.0f};
        ground.legL = {45.0f, 0.0f, 100.0f, 10.0f};
        ground.armL = {-10.0f, 60.0f, 20.0f};
        ground.armR = {40.0f, 50.0f, 20.0f};

        Stance end = ground;
        end.hips.z = 1.2f;
        end.headNod = 10.0f;
        end.legL.knee = 95.0f;
        return Keys{{0.0f, runCycle(0.0f)}, {0.15f, grounded(drop, 0.1f)}, {0.35f, grounded(ground)},
                    {0.8f, grounded(end)}, {1.1f, grounded(end)}};
    }();
    return keys;
}

const Keys& hitFallKeys() {
    static const Keys keys = [] {
        Stance start = standing();
        start.spineBend = 8.0f;

        Stance stumble = standing();
        stumble.hipsPitch = 10.0f;
        stumble.spineBend = 25.0f;
        stumble.headNod = -15.0f;
        stumble.armL = stumble.armR = {60.0f, 30.0f, 20.0f};
        stumble.legR = {40.0f, 6.0f, 40.0f, 0.0f};
        stumble.legL = {0.0f, 4.0f, 10.0f, 0.0f};
        levelFoot(stumble.legL, stumble.hipsPitch, 20.0f);

        Stance falling;
        falling.hips.z = 0.3f;
        falling.hipsPitch = 55.0f;
        falling.spineBend = 10.0f;
        falling.headNod = -25.0f;
        falling.armL = falling.armR = {110.0f, 25.0f, 20.0f};
        falling.legL = {15.0f, 6.0f, 20.0f, 10.0f};
        falling.legR = {15.0f, 6.0f, 30.0f, 10.0f};

        // Face down: the hips tip forward a quarter turn; arms reach past the head on the turf.
        Stance down;
        down.hips.z = 0.55f;
        down.hipsPitch = 88.0f;
        down.headNod = -30.0f;
        down.armL = down.armR = {170.0f, 40.0f, 40.0f};
        down.legL = {0.0f, 8.0f, 40.0f, 60.0f};
        down.legR = {0.0f, 6.0f, 10.0f, 60.0f};

        Stance rest = down;
        rest.headTurn = 30.0f;
        rest.headNod = -10.0f;
        return Keys{{0.0f, grounded(start)}, {0.2f, grounded(stumble)}, {0.55f, grounded(falling, 0.05f)},
                    {0.85f, grounded(down)}, {1.0f, grounded(down, 0.02f)}, {1.3f, grounded(rest)}};
    }();
    return keys;
}

const Keys& kickKeys() {
    static const Keys keys = [] {
        Stance lean = standing();
        lean.spineBend = 12.0f;
        lean.armL.out = lean.armR.out = 15.0f;

        // Last stride: left foot planted beside the ball, right leg drawn back.
        Stance plantStep = lean;
        plantStep.spineBend = -5.0f;
        plantStep.spineTwist = -15.0f;
        plantStep.hipsYaw = -10.0f;
        plantStep.headNod = 20.0f;
        plantStep.legL = {25.0f, 4.0f, 25.0f, 0.0f};
        plantStep.legR = {-45.0f, 6.0f, 95.0f, 40.0f};
        levelFoot(plantStep.legL, plantStep.hipsPitch);
        plantStep.armL = {20.0f, 70.0f, 20.0f};
        plantStep.armR = {-30.0f, 40.0f, 20.0f};

        Stance strike = plantStep;
        strike.spineBend = -12.0f;
        strike.spineTwist = 10.0f;
        strike.hipsYaw = 10.0f;
        strike.legL = {20.0f, 4.0f, 20.0f, 0.0f};
        strike.legR = {65.0f, 6.0f, 10.0f, 30.0f};
        levelFoot(strike.legL, strike.hipsPitch);
        strike.armL = {40.0f, 80.0f, 20.0f};
        strike.armR = {-20.0f, 45.0f, 20.0f};

        Stance follow = strike;
        follow.spineBend = 5.0f;
        follow.spineTwist = 5.0f;
        follow.headNod = 0.0f;
        follow.legL = {5.0f, 4.0f, 10.0f, 0.0f};
        levelFoot(follow.legL, follow.hipsPitch, 30.0f);
        follow.legR = {95.0f, 6.0f, 15.0f, 25.0f};

        Stance recover = standing();
        recover.spineBend = 8.0f;
        recover.legR = {15.0f, 6.0f, 30.0f, 0.0f};
        levelFoot(recover.legR, recover.hipsPitch);
        recover.armL.out = recover.armR.out = 20.0f;
        return Keys{{0.0f, standing()},          {0.45f, grounded(lean)},   {1.85f, grounded(lean)},
                    {1.95f, grounded(plantStep)}, {2.1f, grounded(strike)},  {2.4f, grounded(follow, 0.02f)},
                    {2.75f, grounded(recover)},  {3.0f, standing()}};
    }();
    return keys;
}

Stance kick(Seconds t) {
    // Run-up on the spot between the settle and the last stride.
    const float jog = window(t, 0.45f, 0.65f) * (1.0f - window(t, 1.7f, 1.9f));
    return mix(keyed(kickKeys(), t), runCycle(t, 0.5f, 0.55f), jog);
}

const Keys& passKeys() {
    static const Keys keys = [] {
        Stance back = standing();
        back.spineBend = 10.0f;
        back.headNod = 15.0f;
        back.armL.out = back.armR.out = 25.0f;
        back.legL = {8.0f, 4.0f, 15.0f, 0.0f};
        levelFoot(back.legL, back.hipsPitch);
        back.legR = {-30.0f, 10.0f, 45.0f, 10.0f};

        // Side-foot contact: the leg swings through turned out.
        Stance contact = back;
        contact.legR = {30.0f, 25.0f, 10.0f, -5.0f};
        contact.armL.out = contact.armR.out = 30.0f;

        Stance follow = contact;
        follow.legR = {45.0f, 20.0f, 15.0f, 0.0f};

        Stance end = standing();
        end.spineBend = 5.0f;
        return Keys{{0.0f, standing()}, {0.07f, grounded(back)}, {0.14f, grounded(contact)},
                    {0.3f, grounded(follow)}, {0.6f, grounded(end)}};
    }();
    return keys;
}

const Keys& shootKeys() {
    static const Keys keys = [] {
        Stance windUp = standing();
        windUp.spineBend = -5.0f;
        windUp.spineTwist = -20.0f;
        windUp.headNod = 20.0f;
        windUp.legL = {10.0f, 4.0f, 20.0f, 0.0f};
        levelFoot(windUp.legL, windUp.hipsPitch);
        windUp.legR = {-50.0f, 6.0f, 100.0f, 40.0f};
        windUp.armL = {30.0f, 70.0f, 20.0f};
        windUp.armR = {-40.0f, 30.0f, 20.0f};

        Stance strike = windUp;
        strike.spineBend = -15.0f;
        strike.spineTwist = 15.0f;
        strike.legR = {75.0f, 6.0f, 5.0f, 35.0f};
        strike.armL = {10.0f, 80.0f, 20.0f};
        strike.armR = {10.0f, 50.0f, 20.0f};

        Stance follow = strike;
        follow.spineBend = 5.0f;
        follow.headNod = 0.0f;
        follow.legL = {0.0f, 4.0f, 10.0f, 0.0f};
        levelFoot(follow.legL, follow.hipsPitch, 30.0f);
        follow.legR = {100.0f, 6.0f, 10.0f, 20.0f};

        Stance land = standing();
        land.legR = {10.0f, 6.0f, 20.0f, 0.0f};
        levelFoot(land.legR, land.hipsPitch);
        land.armL.out = land.armR.out = 15.0f;
        return Keys{{0.0f, standing()}, {0.2f, grounded(windUp)}, {0.42f, grounded(strike)},
                    {0.65f, grounded(follow, 0.04f)}, {1.0f, grounded(land)}};
    }();
    return keys;
}

/// Throw-in hold: the ball in both hands just above and behind the head, back arched, left foot ahead,
/// right foot on its toes. The palms stay a ball's width apart (0.35 m between their centres, the ball
/// 0.3 m across) through the lift and the hold, so the ball carried between them touches both.
Stance throwHold() {
    Stance s = standing();
    s.spineBend = -15.0f;
    s.headNod = -10.0f;
    s.armL = s.armR = {150.0f, -6.0f, 52.0f};
    s.legL = {20.0f, 4.0f, 20.0f, 0.0f};
    levelFoot(s.legL, s.hipsPitch);
    s.legR = {-10.0f, 4.0f, 15.0f, 0.0f};
    levelFoot(s.legR, s.hipsPitch, 20.0f);
    return grounded(s);
}

const Keys& throwHoldKeys() {
    static const Keys keys = [] {
        // Ball in front of the chest, then in front of the face, then up over the head.
        Stance chest = standing();
        chest.armL = chest.armR = {23.0f, -9.0f, 82.0f};
        Stance face = chest;
        face.armL = face.armR = {65.0f, -12.0f, 98.0f};
        face.legL = {10.0f, 4.0f, 12.0f, 0.0f};
        levelFoot(face.legL, face.hipsPitch);
        Stance hold = throwHold();
        hold.spineBend = -12.0f;
        hold.armL = hold.armR = {154.0f, -6.0f, 52.0f};
        return Keys{{0.0f, chest}, {0.5f, grounded(face)}, {1.2f, hold}, {1.5f, throwHold()}};
    }();
    return keys;
}

/// From the hold: the arms whip forward over the head at once, so the ball leaves the hands with the
/// throw (it flies off along the throw's path from the moment the clip starts), then the body follows
/// through and recovers.
const Keys& throwInKeys() {
    static const Keys keys = [] {
        Stance release = throwHold();
        release.spineBend = 25.0f;
        release.headNod = 0.0f;
        release.armL = release.armR = {100.0f, -4.0f, 20.0f};

        Stance follow = release;
        follow.spineBend = 38.0f;
        follow.armL = follow.armR = {75.0f, 12.0f, 10.0f};

        Stance recover = throwHold();
        recover.spineBend = 12.0f;
        recover.headNod = 0.0f;
        recover.armL = recover.armR = {20.0f, 12.0f, 15.0f};
        return Keys{{0.0f, throwHold()}, {0.07f, release}, {0.3f, follow}, {0.7f, recover}};
    }();
    return keys;
}

const Keys& saveLeftKeys() {
    static const Keys keys = [] {
        Stance load = readyKeeper();
        plant(load, 60.0f, 12.0f);
        load.hips.x = -0.1f;
        load.hipsRoll = -10.0f;
        load.armL = load.armR = {40.0f, 40.0f, 30.0f};

        // In the air, laid out to the left with both arms stretched past the head.
        Stance flight;
        flight.hips = {-0.7f, 0.1f, 0.0f};
        flight.hipsRoll = -70.0f;
        flight.spineLean = -15.0f;
        flight.headTilt = -10.0f;
        flight.armL = flight.armR = {10.0f, 165.0f, 10.0f};
        flight.legL = {5.0f, 10.0f, 10.0f, 20.0f};
        flight.legR = {10.0f, 20.0f, 30.0f, 20.0f};

        Stance stretch = flight;
        stretch.hips.x = -1.3f;
        stretch.hipsRoll = -88.0f;
        stretch.armL.out = 178.0f;
        stretch.armR.out = 172.0f;

        // Landed on his left side; the lower arm lies along the turf.
        Stance landed = stretch;
        landed.hips.x = -1.55f;
        landed.hipsRoll = -90.0f;
        landed.spineLean = -5.0f;
        landed.armL = {15.0f, 185.0f, 10.0f};
        landed.armR = {15.0f, 165.0f, 20.0f};
        landed.legL = {10.0f, 4.0f, 30.0f, 20.0f};
        landed.legR = {25.0f, 4.0f, 35.0f, 20.0f};

        Stance settle = landed;
        settle.headNod = 10.0f;
        settle.legL.knee = 40.0f;
        settle.legR.knee = 45.0f;
        return Keys{{0.0f, grounded(readyKeeper(), 0.01f)}, {0.15f, grounded(load)},
                    {0.4f, grounded(flight, 0.35f)}, {0.65f, grounded(stretch, 0.25f)},
                    {0.9f, grounded(landed)}, {1.4f, grounded(settle)}};
    }();
    return keys;
}

/// An overarm throw from standing: the throwing arm (the right) up and back past the vertical (230
/// degrees), the release high in front, the follow-through down across the body.
struct Overarm {
    Stance windUp, release, follow;
};
Overarm overarmThrow() {
    Overarm o;
    o.windUp = standing();
    o.windUp.spineBend = -15.0f;
    o.windUp.spineTwist = 25.0f;
    o.windUp.armR = {230.0f, 10.0f, 20.0f};
    o.windUp.armL = {90.0f, 10.0f, 10.0f};
    o.windUp.legL = {30.0f, 4.0f, 20.0f, 0.0f};
    levelFoot(o.windUp.legL, o.windUp.hipsPitch);
    o.windUp.legR = {-15.0f, 4.0f, 10.0f, 0.0f};
    levelFoot(o.windUp.legR, o.windUp.hipsPitch, 20.0f);

    o.release = o.windUp;
    o.release.spineBend = 15.0f;
    o.release.spineTwist = 0.0f;
    o.release.armR = {150.0f, 8.0f, 5.0f};
    o.release.armL = {20.0f, 20.0f, 20.0f};

    o.follow = o.release;
    o.follow.spineBend = 30.0f;
    o.follow.spineTwist = -15.0f;
    o.follow.armR = {80.0f, 8.0f, 10.0f};
    return o;
}

/// On one knee (the right), ball held at the chest.
Stance kneelingWithBall() {
    Stance kneel;
    kneel.legR = kneelingLeg(0.0f);
    kneel.legL = {90.0f, 4.0f, 90.0f, 0.0f};
    kneel.armL = kneel.armR = {60.0f, 10.0f, 90.0f};
    kneel.spineBend = 10.0f;
    return kneel;
}

const Keys& keeperThrowKeys() {
    static const Keys keys = [] {
        const Stance kneel = kneelingWithBall();

        Stance rise = standing();
        plant(rise, 30.0f);
        rise.armL = rise.armR = {60.0f, 10.0f, 90.0f};

        const Overarm o = overarmThrow();
        Stance end = standing();
        end.spineBend = 5.0f;
        return Keys{{0.0f, grounded(kneel)}, {0.22f, grounded(mix(kneel, rise, 0.5f))}, {0.45f, grounded(rise)},
                    {0.8f, grounded(o.windUp)}, {1.1f, grounded(o.release)}, {1.35f, grounded(o.follow)},
                    {1.8f, grounded(end)}};
    }();
    return keys;
}

/// Beaten, on his knees: kneeling up, then hands on his head, then slumped forward.
struct Beaten {
    Stance kneel, head, slump;
};
Beaten beatenOnHisKnees() {
    Beaten b;
    b.kneel.legL = b.kneel.legR = kneelingLeg(0.0f);
    b.kneel.spineBend = 10.0f;
    b.kneel.armL = b.kneel.armR = {20.0f, 20.0f, 20.0f};

    b.head = handsOnHead(b.kneel);
    b.head.spineBend = 30.0f;
    b.head.headNod = 35.0f;

    b.slump = b.head;
    b.slump.hipsPitch = 10.0f;
    b.slump.legL = b.slump.legR = kneelingLeg(10.0f);
    b.slump.spineBend = 40.0f;
    return b;
}

const Keys& keeperFailKeys() {
    static const Keys keys = [] {
        const Beaten b = beatenOnHisKnees();
        return Keys{{0.0f, grounded(b.kneel)}, {0.6f, grounded(b.head)}, {1.6f, grounded(b.slump)}};
    }();
    return keys;
}

/// The dive to the left as it settles on the turf (its last key).
Stance diveSettled() { return saveLeftKeys().back().stance; }

/// Getting up from the dive to the left where he lies: the hips keep the dive's sideways shift, so
/// the body rises on the spot it landed on. Rolled off his side onto hands and knees, then kneeling up.
Keys riseFromLeftDive(Stance kneelingUp, Seconds kneelAt) {
    const Stance settled = diveSettled();
    const float x = settled.hips.x;
    Stance roll = settled;
    roll.hipsRoll = -45.0f;
    roll.hipsPitch = 35.0f;
    roll.spineLean = 0.0f;
    roll.spineBend = 25.0f;
    roll.headNod = 0.0f;
    roll.armL = {55.0f, 25.0f, 40.0f};
    roll.armR = {60.0f, 5.0f, 30.0f};
    roll.legL = {70.0f, 8.0f, 100.0f, 20.0f};
    roll.legR = {60.0f, 8.0f, 95.0f, 20.0f};
    Stance hands;
    hands.hipsPitch = 60.0f;
    hands.spineBend = 20.0f;
    hands.headNod = -30.0f;
    hands.armL = hands.armR = {75.0f, 8.0f, 10.0f};
    hands.legL = hands.legR = {60.0f, 6.0f, 115.0f, 20.0f};
    hands.hips.x = x;
    kneelingUp.hips.x = x;
    return Keys{{0.0f, settled},
                {0.45f, grounded(roll)},
                {0.8f, grounded(hands)},
                {kneelAt, grounded(kneelingUp)}};
}

const Keys& keeperUpFailKeys() {
    static const Keys keys = [] {
        Beaten b = beatenOnHisKnees();
        Keys k = riseFromLeftDive(b.kneel, 1.2f);
        const float x = k.front().stance.hips.x;
        b.head.hips.x = b.slump.hips.x = x;
        k.push_back({1.8f, grounded(b.head)});
        k.push_back({2.8f, grounded(b.slump)});
        return k;
    }();
    return keys;
}

const Keys& keeperUpThrowKeys() {
    static const Keys keys = [] {
        // Kneeling up with the ball gathered at his chest in both hands.
        Keys k = riseFromLeftDive(kneelingWithBall(), 1.05f);
        const float x = k.front().stance.hips.x;
        auto at = [x](Stance s) {
            s.hips.x = x;
            return grounded(s);
        };
        Stance up = standing();
        plant(up, 20.0f);
        up.armL = up.armR = kneelingWithBall().armL;
        const Overarm o = overarmThrow();
        Stance end = standing();
        end.spineBend = 5.0f;
        k.push_back({1.35f, at(up)});
        k.push_back({1.6f, at(up)});
        k.push_back({1.85f, at(o.windUp)});
        k.push_back({kKeeperUpReleaseSeconds, at(o.release)});
        k.push_back({kKeeperUpReleaseSeconds + 0.3f, at(o.follow)});
        k.push_back({kKeeperUpReleaseSeconds + 0.9f, at(end)});
        return k;
    }();
    return keys;
}

const Keys& catchKeys() {
    static const Keys keys = [] {
        Stance lunge;
        lunge.hipsPitch = 15.0f;
        lunge.spineBend = 30.0f;
        lunge.headNod = -20.0f;
        lunge.armL = lunge.armR = {95.0f, 25.0f, 10.0f};
        lunge.legL = {70.0f, 4.0f, 75.0f, 0.0f};
        levelFoot(lunge.legL, lunge.hipsPitch);
        lunge.legR = {-10.0f, 4.0f, 15.0f, 0.0f};
        levelFoot(lunge.legR, lunge.hipsPitch, 35.0f);

        // Arms close round the runner.
        Stance grab = lunge;
        grab.spineBend = 25.0f;
        grab.armL = grab.armR = {80.0f, -5.0f, 60.0f};

        Stance hold = grab;
        hold.spineBend = 15.0f;
        hold.legL = {50.0f, 4.0f, 55.0f, 0.0f};
        levelFoot(hold.legL, hold.hipsPitch);
        return Keys{{0.0f, runCycle(0.0f)}, {0.25f, grounded(lunge)}, {0.5f, grounded(grab)}, {1.0f, grounded(hold)}};
    }();
    return keys;
}

/// The steward carrying the caught man off: a steady walk, a little bent under the load, the right
/// hand up on the load's back over his shoulder and the left arm across holding its legs.
constexpr Seconds kCarryPeriod = 1.1f;
Stance carry(Seconds t) {
    Stance s = runCycle(t, kCarryPeriod, 0.45f);
    s.spineBend = 12.0f;
    s.spineLean = -4.0f; // leaning away from the shoulder that bears the load
    s.headNod = -6.0f;
    s.headTurn = -10.0f;
    s.spineTwist = 0.0f;
    s.armR = {150.0f, 30.0f, 120.0f};
    s.armL = {95.0f, -20.0f, 70.0f};
    return grounded(s);
}

const Keys& cardKeys() {
    static const Keys keys = [] {
        Stance pocket = standing();
        pocket.headNod = 15.0f;
        pocket.armR = {35.0f, -10.0f, 110.0f};

        Stance raised = standing();
        raised.spineLean = -4.0f;
        raised.headNod = -10.0f;
        raised.headTurn = 10.0f;
        raised.armR = {178.0f, 5.0f, 0.0f};
        raised.armL = {30.0f, 25.0f, 20.0f};

        Stance hold = raised;
        hold.headNod = -5.0f;
        return Keys{{0.0f, standing()}, {0.3f, pocket}, {0.65f, grounded(raised)}, {1.4f, grounded(hold)}};
    }();
    return keys;
}

// --- celebrations ---------------------------------------------------------------------------

Stance armsUp(Stance s, float out = 155.0f) {
    s.armL = s.armR = {15.0f, out, 10.0f};
    return s;
}

const Keys& jumpCelebrationKeys() {
    static const Keys keys = [] {
        Stance up = armsUp(standing());
        Stance crouch = standing();
        plant(crouch, 35.0f);
        crouch = armsUp(crouch, 140.0f);
        crouch.spineBend = 10.0f;
        Stance apex;
        apex.legL = apex.legR = {15.0f, 6.0f, 30.0f, 30.0f};
        apex = armsUp(apex, 165.0f);
        apex.headNod = -20.0f;
        Stance land = crouch;
        plant(land, 30.0f);
        return Keys{{0.0f, up}, {0.2f, grounded(crouch)}, {0.45f, grounded(apex, 0.3f)},
                    {0.7f, grounded(land)}, {1.0f, up}};
    }();
    return keys;
}

const Keys& kneeSlideKeys() {
    static const Keys keys = [] {
        Stance drop;
        drop.hips.z = 0.6f;
        drop.legL = drop.legR = kneelingLeg(0.0f);
        drop.spineBend = -20.0f;
        drop.armL = drop.armR = {20.0f, 100.0f, 10.0f};

        Stance slid = drop;
        slid.hips.z = 1.6f;
        slid.hipsPitch = -10.0f;
        slid.legL = slid.legR = kneelingLeg(-10.0f);
        slid.spineBend = -35.0f;
        slid.headNod = -35.0f;
        slid.armL = slid.armR = {30.0f, 120.0f, 10.0f};

        Stance roar = slid;
        roar.spineBend = -30.0f;
        roar.armL = roar.armR = {30.0f, 135.0f, 30.0f};
        const Stance lastStride = runCycle(0.5f);
        return Keys{{0.0f, lastStride},
                    {0.5f, lastStride},
                    {0.62f, grounded(mix(lastStride, drop, 0.5f))},
                    {0.75f, grounded(drop)},
                    {1.5f, grounded(slid)},
                    {2.4f, grounded(roar)}};
    }();
    return keys;
}

Stance kneeSlide(Seconds t) {
    const float running = 1.0f - window(t, 0.4f, 0.5f);
    return mix(keyed(kneeSlideKeys(), t), runCycle(t), running);
}

constexpr Seconds kAirplanePeriod = 2.64f; // four strides per lap

Stance airplane(Seconds t) {
    Stance s = runCycle(t, kAirplanePeriod / 4.0f, 0.8f);
    s.armL = s.armR = {0.0f, 90.0f, 0.0f};
    s.hipsYaw += 360.0f * t / kAirplanePeriod;
    s.spineLean = 20.0f + 8.0f * wave(t, kAirplanePeriod / 2.0f);
    s.headTilt = -10.0f;
    s.spineTwist = 0.0f;
    return s;
}

const Keys& backflipKeys() {
    static const Keys keys = [] {
        Stance up = armsUp(standing(), 150.0f);

        Stance crouch;
        crouch.hipsPitch = 20.0f;
        plant(crouch, 70.0f);
        crouch.spineBend = 25.0f;
        crouch.armL = crouch.armR = {-40.0f, 10.0f, 10.0f};

        Stance takeOff;
        takeOff.hipsPitch = -30.0f;
        takeOff.spineBend = -15.0f;
        takeOff.legL = takeOff.legR = {-30.0f, 4.0f, 5.0f, 30.0f};
        takeOff.armL = takeOff.armR = {170.0f, 10.0f, 10.0f};

        // Tucked, upside down at the top of the flip.
        Stance tuck;
        tuck.hipsPitch = -180.0f;
        tuck.spineBend = 30.0f;
        tuck.legL = tuck.legR = {110.0f, 6.0f, 130.0f, 20.0f};
        tuck.armL = tuck.armR = {60.0f, 10.0f, 90.0f};

        Stance open;
        open.hipsPitch = -300.0f;
        open.legL = open.legR = {40.0f, 6.0f, 60.0f, 10.0f};
        open.armL = open.armR = {20.0f, 90.0f, 10.0f};

        Stance land;
        land.hipsPitch = -345.0f;
        plant(land, 50.0f);
        land.spineBend = 15.0f;
        land.armL = land.armR = {40.0f, 90.0f, 10.0f};

        Stance upAgain = up;
        upAgain.hipsPitch = -360.0f;
        return Keys{{0.0f, up},
                    {0.3f, grounded(crouch)},
                    {0.5f, grounded(takeOff, 0.05f)},
                    {0.75f, grounded(tuck, 0.9f)},
                    {1.0f, grounded(open, 0.35f)},
                    {1.2f, grounded(land)},
                    {1.6f, grounded(upAgain)},
                    {2.4f, grounded(upAgain)}};
    }();
    return keys;
}

Stance fistPumps(Seconds t) {
    constexpr Seconds period = 1.0f;
    // Two pumps per cycle, the arms taking turns.
    const float pumpR = 0.5f - 0.5f * std::cos(2.0f * kPi * t / period);
    const float pumpL = 1.0f - pumpR;
    const float effort = std::fabs(pumpR - pumpL);
    Stance s;
    plant(s, 20.0f + 8.0f * effort, 12.0f);
    s.spineBend = 12.0f + 8.0f * effort;
    s.headNod = -15.0f + 10.0f * effort;
    s.armR = {45.0f + 50.0f * pumpR, 12.0f, 120.0f};
    s.armL = {45.0f + 50.0f * pumpL, 12.0f, 120.0f};
    s.spineTwist = 10.0f * (pumpR - pumpL);
    return grounded(s);
}

// ---------------------------------------------------------------------------------------------
// The clip table
// ---------------------------------------------------------------------------------------------

using StanceAt = Stance (*)(Seconds);

struct ClipInfo {
    std::string_view name;
    Seconds length;
    bool repeats;
    StanceAt stanceAt;
    /// Its stances come out of `grounded`, so nothing is below the turf and the pose needs no check.
    bool grounds = false;
};

template <const Keys& (*keys)()>
Stance keyedClip(Seconds t) {
    return keyed(keys(), t);
}

Stance run(Seconds t) { return runCycle(t); }
Stance kickLeftFoot(Seconds t) { return mirror(kick(t)); }
Stance saveRight(Seconds t) { return mirror(keyed(saveLeftKeys(), t)); }
Stance walkRight(Seconds t) { return mirror(walkLeft(t)); }
Stance keeperUpFailRight(Seconds t) { return mirror(keyed(keeperUpFailKeys(), t)); }
Stance keeperUpThrowRight(Seconds t) { return mirror(keyed(keeperUpThrowKeys(), t)); }

const std::array<ClipInfo, kClipCount>& clipTable() {
    static const std::array<ClipInfo, kClipCount> clips = {{
        {"Idle", 3.0f, true, idle, true},
        {"Run", kRunPeriod, true, run},
        {"Jump", 0.8f, false, keyedClip<jumpKeys>},
        {"SlideTackle", 1.1f, false, keyedClip<slideKeys>},
        {"HitFall", 1.3f, false, keyedClip<hitFallKeys>},
        {"Breathe", 0.9f, true, breathe, true},
        {"Kick", 3.0f, false, kick},
        {"KickLeftFoot", 3.0f, false, kickLeftFoot},
        {"Pass", 0.6f, false, keyedClip<passKeys>},
        {"Shoot", 1.0f, false, keyedClip<shootKeys>},
        {"ThrowInHold", 1.5f, false, keyedClip<throwHoldKeys>},
        {"ThrowIn", 0.9f, false, keyedClip<throwInKeys>},
        {"KeeperReady", 1.2f, true, keeperReady, true},
        {"SaveLeft", 1.4f, false, keyedClip<saveLeftKeys>},
        {"SaveRight", 1.4f, false, saveRight},
        {"KeeperThrow", 1.8f, false, keyedClip<keeperThrowKeys>},
        {"KeeperFail", 1.6f, false, keyedClip<keeperFailKeys>},
        {"KeeperUpFailLeft", 2.8f, false, keyedClip<keeperUpFailKeys>},
        {"KeeperUpFailRight", 2.8f, false, keeperUpFailRight},
        {"KeeperUpThrowLeft", kKeeperUpReleaseSeconds + 0.9f, false, keyedClip<keeperUpThrowKeys>},
        {"KeeperUpThrowRight", kKeeperUpReleaseSeconds + 0.9f, false, keeperUpThrowRight},
        {"Catch", 1.0f, false, keyedClip<catchKeys>},
        {"Carry", kCarryPeriod, true, carry},
        {"Card", 1.4f, false, keyedClip<cardKeys>},
        {"CrowdUp", 0.8f, true, crowdUp, true},
        {"CrowdDown", 4.0f, true, crowdDown, true},
        {"WalkLeft", kSideStepPeriod, true, walkLeft, true},
        {"WalkRight", kSideStepPeriod, true, walkRight},
        {"WallStand", 2.4f, true, wallStand, true},
        {"Dejected", 3.0f, true, dejected, true},
        {"Lie", 3.0f, true, lie, true},
        {"Celebrate0", 1.0f, true, keyedClip<jumpCelebrationKeys>},
        {"Celebrate1", 2.4f, false, kneeSlide},
        {"Celebrate2", kAirplanePeriod, true, airplane},
        {"Celebrate3", 2.4f, true, keyedClip<backflipKeys>},
        {"Celebrate4", 1.0f, true, fistPumps, true},
    }};
    return clips;
}

const ClipInfo& info(Clip clip) { return clipTable()[static_cast<std::size_t>(clip)]; }

} // namespace

namespace {

/// Recent poses by clip and clip time. Characters that started a clip in the same tick (a stand of fans,
/// a wall of defenders) show the same pose, which is then worked out once per tick instead of once each.
class PoseCache {
public:
    const Pose* find(Clip clip, Seconds t) const {
        const Entry& e = entries[slot(clip, t)];
        return e.used && e.clip == clip && e.time == bitsOf(t) ? &e.pose : nullptr;
    }
    void put(Clip clip, Seconds t, const Pose& pose) {
        Entry& e = entries[slot(clip, t)];
        e = {true, clip, bitsOf(t), pose};
    }

private:
    static constexpr std::size_t kSlots = 128;
    struct Entry {
        bool used = false;
        Clip clip = Clip::Idle;
        std::uint32_t time = 0;
        Pose pose;
    };
    static std::uint32_t bitsOf(Seconds t) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &t, sizeof bits);
        return bits;
    }
    static std::size_t slot(Clip clip, Seconds t) {
        return (bitsOf(t) * 2654435761u ^ static_cast<std::uint32_t>(clip) * 40503u) % kSlots;
    }
    std::array<Entry, kSlots> entries{};
};

bool sameStance(const Stance& a, const Stance& b) { return std::memcmp(&a, &b, sizeof(Stance)) == 0; }

Pose computePose(const ClipInfo& c, Seconds t) {
    const Stance stance = c.stanceAt(t);
    Pose pose = toPose(stance);
    if (c.grounds || (clearOfTurf.valid && sameStance(stance, clearOfTurf.stance))) return pose;
    // Poses between keys may dip a little; nothing goes through the turf.
    const float lowest = lowestOnGround(pose);
    if (lowest < 0.0f) pose.hipsOffset.y -= lowest;
    return pose;
}

} // namespace

Pose evaluate(Clip clip, Seconds t) {
    const ClipInfo& c = info(clip);
    if (c.repeats) {
        t = std::fmod(t, c.length);
        if (t < 0.0f) t += c.length;
    } else {
        t = std::clamp(t, 0.0f, c.length);
    }
    // A pure function of (clip, t), so remembering it changes nothing but the cost.
    thread_local PoseCache cache;
    if (const Pose* known = cache.find(clip, t)) return *known;
    const Pose pose = computePose(c, t);
    cache.put(clip, t, pose);
    return pose;
}

Seconds duration(Clip clip) { return info(clip).length; }
bool loops(Clip clip) { return info(clip).repeats; }
std::string_view clipName(Clip clip) { return info(clip).name; }

Clip celebrationClip(int index) {
    index = std::clamp(index, 0, kCelebrationCount - 1);
    return static_cast<Clip>(static_cast<int>(Clip::Celebrate0) + index);
}

} // namespace md
