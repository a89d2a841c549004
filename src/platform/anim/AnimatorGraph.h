#pragma once
// The maths behind a character's animation controller: named bool and float parameters, a rule
// table that turns them into a clip, and a clock that plays the clip and cross-fades between clips.
// It knows nothing of scene objects; the Animator component applies `pose()` to the bones.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Clips.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/core/Types.h"

namespace md {

class AnimatorGraph;

/// One row of a chooser table: when every bool in `bools` is true (and, if `floatName` is set,
/// that float is above `floatAbove`), the character plays `clip`. A celebration row plays
/// Celebrate[i] instead, with i = round(getFloat("Blend") / 0.2) clamped to 0..4.
struct ClipRule {
    std::vector<std::string> bools;
    Clip clip = Clip::Idle;
    std::string floatName = {};
    float floatAbove = 0.0f;
    bool celebration = false;
};

/// Ordered rule table of one kind of character: the first rule that holds wins, else the fallback.
class ClipChooser {
public:
    ClipChooser(Clip fallback, std::vector<ClipRule> rules);

    /// The clip the parameters of `graph` ask for.
    Clip choose(const AnimatorGraph& graph) const;
    /// Clip played when no rule holds.
    Clip fallback() const { return fallbackClip; }
    const std::vector<ClipRule>& rules() const { return table; }

    /// Outfield player who stands until told otherwise: free-kick taker, pass receiver, throw-in
    /// thrower, receiver and opponent, pitch invader, the menu's player.
    static ClipChooser standingPlayer();
    /// Outfield player who runs until told otherwise: passer, one-two attackers, defenders who
    /// slide in, the chosen players, the fouled player, the steward.
    static ClipChooser runningPlayer();
    /// Player in a defensive wall: wall stance, side-steps on "Left" / "Right".
    static ClipChooser wallPlayer();
    /// Opposing set-piece taker with only the bool "right": right foot when true, else left foot.
    static ClipChooser setPieceShooter();
    /// Any goalkeeper: "Throw", "Fail", "Fail2", "SaveLeft", "SaveRight".
    static ClipChooser goalkeeper();
    /// Fan in the stand: "Up" stands and waves, else seated.
    static ClipChooser crowdMember();
    /// Referee: "Card" shows a card.
    static ClipChooser referee();
    /// Steward chasing an invader: runs, "Catch" grabs, "Breath" gets his breath back.
    static ClipChooser steward();
    /// Pitch invader: "Jump" over the hoarding, "Run", "Breath" when he has escaped.
    static ClipChooser pitchInvader();
    /// Injured player lying on the turf; has no parameters.
    static ClipChooser injuredPlayer();

private:
    Clip fallbackClip;
    std::vector<ClipRule> table;
};

/// Celebration index carried by the float "Blend" (index × 0.2), rounded and clamped to 0..4.
int celebrationIndex(float blend);

class AnimatorGraph {
public:
    /// Length of the blend from the old pose to a newly chosen clip.
    static constexpr Seconds kCrossFadeSeconds = 0.15f;
    /// This character's blend length (kCrossFadeSeconds unless it moves more slowly between clips).
    Seconds crossFadeSeconds = kCrossFadeSeconds;

    explicit AnimatorGraph(ClipChooser chooser);

    /// Named parameters; names never set read false and 0.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    /// Switched off, `update` does nothing: the pose and the clip clock freeze.
    bool enabled = true;

    /// Advances the clip clock by `dt`, picking the clip the parameters ask for; a change of clip
    /// restarts the clock and cross-fades from the pose shown so far. The first update after
    /// construction or `restart` starts its clip without a fade.
    void update(Seconds dt);
    /// Starts over: clip clock at 0, no fade, the next update picks the clip at once. Parameters
    /// are kept (for an object that is shown again).
    void restart();
    /// Starts the clip the parameters ask for now, shown from `from` and cross-fading into it (a body
    /// that takes another's place, such as a runner's falling figure).
    void takeOver(const Pose& from);

    /// Pose to show now (relative to the bind pose).
    Pose pose() const { return shown; }
    /// Clip being played (the one faded to during a cross-fade).
    Clip currentClip() const { return clip; }
    /// Seconds since the current clip started.
    Seconds clipTime() const { return time; }
    /// True while a cross-fade is still blending.
    bool isFading() const { return fadeElapsed < crossFadeSeconds; }
    const ClipChooser& chooser() const { return table; }

private:
    /// The clip the parameters ask for, chosen again only after a parameter was set.
    Clip wantedClip();

    ClipChooser table;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, float, std::less<>> floats;
    std::uint64_t parameterSets = 0, choseAfter = ~std::uint64_t{0};
    Clip chosen = Clip::Idle;
    Clip clip;
    Seconds time = 0.0f;
    bool started = false;
    Pose fadeFrom;
    Seconds fadeElapsed = kCrossFadeSeconds;
    Pose shown;
};

} // namespace md
