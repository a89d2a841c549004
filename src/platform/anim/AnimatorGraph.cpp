/*
 * Named bools and floats go in through the setters, a rule table turns them into a clip, and each
 * update advances that clip's clock and stores the resulting pose in `shown`. The chooser reads
 * the parameters back through the graph's getters, so table and graph depend on each other.
 * Parameters persist until set again, which is why the row order in the tables decides what plays.
 * A change of clip fades from a stored copy of the shown pose.
 */
#include "platform/anim/AnimatorGraph.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace md {

namespace {

constexpr float kBlendPerCelebration = 0.2f;

ClipRule celebrateOn(std::string name) { return {{std::move(name)}, Clip::Celebrate0, {}, 0.0f, true}; }
ClipRule on(std::string name, Clip clip) { return {{std::move(name)}, clip}; }

// Every outfield character reads its bools through this one table, so a name always means the
// same motion. Later moments of a scene come first: a bool that was set earlier ("Kick", "Run",
// "Breath") stays true while a later one ("Win", "Fail", "Catch") takes over.
std::vector<ClipRule> outfieldRules() {
    // The ThrowIn row must stay above the plain "ThrowHand" row, which also holds whenever
    // ThrowIn's does and would hide it.
    return {
        celebrateOn("Win"),
        on("Fail", Clip::Dejected),
        on("Hit", Clip::HitFall),
        on("Catch", Clip::Catch),
        on("Slide", Clip::SlideTackle),
        on("Jump", Clip::Jump),
        on("Kick", Clip::Kick),
        on("Shoot", Clip::Shoot),
        on("Pass", Clip::Pass),
        on("Pass2", Clip::Pass),
        // The thrower lifts the ball and holds it; a playback "Speed" above 0.5 lets it go.
        {{"ThrowHand"}, Clip::ThrowIn, "Speed", 0.5f},
        on("ThrowHand", Clip::ThrowInHold),
        on("Left", Clip::WalkLeft),
        on("Right", Clip::WalkRight),
        on("Breath", Clip::Breathe),
        on("Run", Clip::Run),
        on("Stop", Clip::Idle),
    };
}

} // namespace

ClipChooser::ClipChooser(Clip fallback, std::vector<ClipRule> rules)
    : fallbackClip(fallback), table(std::move(rules)) {}

Clip ClipChooser::choose(const AnimatorGraph& graph) const {
    for (const ClipRule& rule : table) {
        // An empty `bools` list counts as holding, so such a row depends on its float alone.
        const bool boolsHold = std::all_of(rule.bools.begin(), rule.bools.end(),
                                           [&](const std::string& name) { return graph.getBool(name); });
        if (!boolsHold) continue;
        // The comparison is strict: a "Speed" of exactly 0.5 does not pass a limit of 0.5.
        if (!rule.floatName.empty() && !(graph.getFloat(rule.floatName) > rule.floatAbove)) continue;
        return rule.celebration ? celebrationClip(celebrationIndex(graph.getFloat("Blend"))) : rule.clip;
    }
    return fallbackClip;
}

// These five share one rule table and differ only in the fallback: with "Kick" alone set they all
// play Kick, with nothing set they stand, run or hold the wall stance.
ClipChooser ClipChooser::standingPlayer() { return {Clip::Idle, outfieldRules()}; }
ClipChooser ClipChooser::runningPlayer() { return {Clip::Run, outfieldRules()}; }
ClipChooser ClipChooser::wallPlayer() { return {Clip::WallStand, outfieldRules()}; }
ClipChooser ClipChooser::steward() { return {Clip::Run, outfieldRules()}; }
ClipChooser ClipChooser::pitchInvader() { return {Clip::Idle, outfieldRules()}; }

ClipChooser ClipChooser::setPieceShooter() {
    return {Clip::KickLeftFoot, {celebrateOn("Win"), on("Fail", Clip::Dejected), on("right", Clip::Kick)}};
}

// Rows with two bools come before the single ones they contain. With "SaveLeft" still true,
// setting "Throw" gives KeeperUpThrowLeft; a "SaveLeft" row placed first would keep the dive
// playing.
ClipChooser ClipChooser::goalkeeper() {
    return {Clip::KeeperReady,
            {
                // After a dive he gets up where he landed.
                {{"Throw", "SaveLeft"}, Clip::KeeperUpThrowLeft},
                {{"Throw", "SaveRight"}, Clip::KeeperUpThrowRight},
                on("Throw", Clip::KeeperThrow),
                {{"Fail", "SaveLeft"}, Clip::KeeperUpFailLeft},
                {{"Fail", "SaveRight"}, Clip::KeeperUpFailRight},
                on("Fail", Clip::KeeperFail),
                {{"Fail2", "SaveLeft"}, Clip::KeeperUpFailLeft},
                {{"Fail2", "SaveRight"}, Clip::KeeperUpFailRight},
                on("Fail2", Clip::KeeperFail),
                on("SaveLeft", Clip::SaveLeft),
                on("SaveRight", Clip::SaveRight),
            }};
}

ClipChooser ClipChooser::crowdMember() { return {Clip::CrowdDown, {on("Up", Clip::CrowdUp)}}; }
ClipChooser ClipChooser::referee() { return {Clip::Idle, {on("Card", Clip::Card)}}; }
ClipChooser ClipChooser::injuredPlayer() { return {Clip::Lie, {}}; }

int celebrationIndex(float blend) {
    // A blend of 0.59 gives 2.95 and rounds to 3; 1.4 gives 7 and is clamped to 4.
    const long index = std::lround(blend / kBlendPerCelebration);
    return static_cast<int>(std::clamp(index, 0L, static_cast<long>(kCelebrationCount - 1)));
}

// `choose` reads the graph while it is still being built. This works because `bools` and `floats`
// are declared before `clip`, and `clip` before `shown`; keep that order in the class.
AnimatorGraph::AnimatorGraph(ClipChooser chooser)
    : table(std::move(chooser)), clip(table.choose(*this)), shown(evaluate(clip, 0.0f)) {}

Clip AnimatorGraph::wantedClip() {
    // `choseAfter` starts at the largest 64-bit value, so the first call always runs the table.
    if (choseAfter != parameterSets) {
        chosen = table.choose(*this);
        choseAfter = parameterSets;
    }
    return chosen;
}

void AnimatorGraph::setBool(std::string_view name, bool value) {
    // Counted even when the value is unchanged; that costs one more pass through the table, not a
    // restart of the clip.
    ++parameterSets;
    const auto found = bools.find(name);
    if (found != bools.end()) found->second = value;
    else bools.emplace(std::string(name), value);
}

bool AnimatorGraph::getBool(std::string_view name) const {
    const auto found = bools.find(name);
    return found != bools.end() && found->second;
}

void AnimatorGraph::setFloat(std::string_view name, float value) {
    ++parameterSets;
    const auto found = floats.find(name);
    if (found != floats.end()) found->second = value;
    else floats.emplace(std::string(name), value);
}

float AnimatorGraph::getFloat(std::string_view name) const {
    const auto found = floats.find(name);
    return found != floats.end() ? found->second : 0.0f;
}

void AnimatorGraph::update(Seconds dt) {
    if (!enabled) return;
    dt = std::max(dt, 0.0f);
    const Clip wanted = wantedClip();
    if (!started) {
        started = true;
        clip = wanted;
        time = 0.0f;
        // Marks the fade as finished, so the first pose shows at full strength.
        fadeElapsed = crossFadeSeconds;
    } else if (wanted != clip) {
        // Fade from whatever is on screen, so a change in the middle of a fade is smooth too.
        fadeFrom = shown;
        fadeElapsed = 0.0f;
        clip = wanted;
        time = 0.0f;
    }
    time += dt;
    const Pose target = evaluate(clip, time);
    // A fade length of 0 never enters this branch, which also keeps the division below from
    // dividing by zero.
    if (fadeElapsed < crossFadeSeconds) {
        fadeElapsed = std::min(fadeElapsed + dt, crossFadeSeconds);
        // With dt 0.05 and a length of 0.15, the first step gives u = 1/3 and an eased weight of
        // about 0.26.
        const float u = fadeElapsed / crossFadeSeconds;
        shown = blendPoses(fadeFrom, target, u * u * (3.0f - 2.0f * u));
    } else {
        shown = target;
    }
}

void AnimatorGraph::takeOver(const Pose& from) {
    // Without this the next update would take the first-start branch and drop the fade.
    started = true;
    clip = wantedClip();
    time = 0.0f;
    fadeFrom = from;
    fadeElapsed = 0.0f;
    shown = from;
}

void AnimatorGraph::restart() {
    // The next update then takes its clip without a fade, even if parameters change in between.
    started = false;
    time = 0.0f;
    fadeElapsed = crossFadeSeconds;
    clip = wantedClip();
    shown = evaluate(clip, 0.0f);
}

} // namespace md
