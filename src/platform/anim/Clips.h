#pragma once
// The game's procedural animation clips on the humanoid rig: every motion a footballer, goalkeeper,
// referee, steward or fan shows. A clip is a pure function of its own clock: looping clips repeat,
// one-shot clips hold their last frame.
#include <string_view>

#include "platform/anim/HumanoidRig.h"
#include "platform/core/Types.h"

namespace md {

enum class Clip {
    Idle,          ///< standing, breathing gently
    Run,           ///< running on the spot (the object itself carries the travel)
    Jump,          ///< crouch, jump with arms up, land (0.8 s)
    SlideTackle,   ///< drops feet first onto the turf and slides forward, stays down
    HitFall,       ///< tripped: stumbles and falls face down, stays down
    Breathe,       ///< bent over, hands towards the knees, panting
    Kick,          ///< set-piece strike with the right foot: wait, run-up, contact at 2.1 s
    KickLeftFoot,  ///< `Kick` mirrored: the left-footed taker
    Pass,          ///< quick side-foot pass with the right foot, contact at 0.14 s
    Shoot,         ///< power shot with the right foot, contact at 0.42 s
    ThrowInHold,   ///< lifts the ball from the chest to behind the head and holds it there
    ThrowIn,       ///< from the hold: arches and throws with both hands, feet planted
    KeeperReady,   ///< goalkeeper's crouched ready stance, shifting weight
    SaveLeft,      ///< goalkeeper dives to his own left (-x), ends lying on his side
    SaveRight,     ///< `SaveLeft` mirrored
    KeeperThrow,   ///< goalkeeper rises from one knee and throws the ball out overarm
    KeeperFail,    ///< beaten goalkeeper: on his knees, hands on his head
    KeeperUpFailLeft,   ///< beaten after a dive to his left: gets up onto his knees where he lies, hands on head
    KeeperUpFailRight,  ///< `KeeperUpFailLeft` mirrored
    KeeperUpThrowLeft,  ///< after a save diving to his left: gets up where he lies, ball at his chest, and
                        ///< throws it out overarm; the ball leaves his right hand at kKeeperUpReleaseSeconds
    KeeperUpThrowRight, ///< `KeeperUpThrowLeft` mirrored (thrown with the left hand)
    Catch,         ///< steward lunges forward and wraps his arms round the runner
    Carry,         ///< walking with a man over the right shoulder, both arms holding him there
    Card,          ///< referee takes a card from his pocket and holds it up high
    CrowdUp,       ///< fan standing with arms up, waving
    CrowdDown,     ///< fan seated, hands on thighs
    WalkLeft,      ///< side-step shuffle to his own left (defensive wall)
    WalkRight,     ///< side-step shuffle to his own right
    WallStand,     ///< defensive wall stance, hands crossed in front
    Dejected,      ///< lost: hands on head, shaking his head
    Lie,           ///< lying hurt on his back, clutching a raised knee
    Celebrate0,    ///< jumping on the spot with both arms up
    Celebrate1,    ///< short run, knee slide with arms spread, leaning back
    Celebrate2,    ///< airplane arms, running a banked circle
    Celebrate3,    ///< backflip, landing with arms up
    Celebrate4,    ///< wide stance, alternating fist pumps
    Count
};

inline constexpr int kClipCount = static_cast<int>(Clip::Count);
inline constexpr int kCelebrationCount = 5;
/// When the ball leaves the keeper's hand in KeeperUpThrowLeft / KeeperUpThrowRight.
inline constexpr Seconds kKeeperUpReleaseSeconds = 2.0f;

/// Pose of `clip` at `t` seconds of its own clock (looped or held past its end).
Pose evaluate(Clip clip, Seconds t);
/// Length of one cycle (looping) or of the whole motion (one-shot).
Seconds duration(Clip clip);
/// True for clips that repeat; one-shot clips hold their last frame.
bool loops(Clip clip);
/// Readable name ("Idle", "Celebrate3" ...) for logs.
std::string_view clipName(Clip clip);
/// Celebration clip `index`, clamped to 0..kCelebrationCount-1.
Clip celebrationClip(int index);

} // namespace md
