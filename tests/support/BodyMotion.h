#pragma once
// The two faults a player sees at once in a scene's characters, watched tick by tick: a body that moves
// farther in one frame than a body can (a keeper that snaps into his save, an invader that leaps into
// his falling figure), and two characters' drawn bodies inside each other while at rest.
//
// Moves. After each tick, sample() compares every watched character (every active animated character,
// or only those named in Watch::only) with where it was at the sample before, measured three ways
// (Parts): the hips alone (the body as a whole), the hips or the head, and any drawn part (a hand in a
// throw, a foot in a kick). worst(parts, from) is the largest such move from `from` on the caller's
// clock, with who, which part and when; table() is each character's largest. A character that was not
// sampled at the sample before (hidden, shown again, or new) starts a new track: appearing is not a
// move. One object may continue another (the invader's falling figure takes over from him): continues()
// puts both on one track, which then also carries across the frames between the two.
// With Watch::judgeSlowMotion off, ticks in slow motion (time scale below 1) restart tracks instead:
// bodies move at a hundredth of their pace there, and only a finger dragging a limb moves one fast, at
// the finger's own pace.
//
// Rest. A character stands or lies still when its Watch::restParts moved slower than Watch::stillSpeed
// (game time) since the sample before; a track just (re)started is not still. insideEachOther(rest) names
// the pairs whose drawn bodies (bodyGap) are inside each other now; with Watch::restGaps set, every sample
// also keeps the smallest gap of any pair at rest by that rule (smallestRestGap).
//
//   BodyMotion motion(run.engine());
//   while (!run.result) { run.tick(); motion.sample(run.now()); }
//   const BodyMotion::Step step = motion.worst(BodyMotion::Parts::Hips);
//   EXPECT_LE(step.metres, BodyMotion::kHipsPerTick) << step.describe();
//   EXPECT_EQ(motion.insideEachOther(BodyMotion::Rest::Both), std::vector<std::string>{});
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "scenes/BodyClearance.h"

namespace md::test {

class BodyMotion {
public:
    /// What a move is measured on.
    enum class Parts { Hips, HipsOrHead, Drawn };
    /// Which pairs a rest check takes: any pair, pairs of which both are still, or at least one.
    enum class Rest { Any, Both, Either };

    /// A sprinter's hips cover about 10 m/s: 0.17 m in a tick of 1/60 s.
    static constexpr float kHipsPerTick = 10.0f / 60.0f;
    /// The hips or the head: 0.2 m in a tick, 12 m/s, past a sprint.
    static constexpr float kHipsOrHeadPerTick = 0.2f;
    /// A hand or foot at its fastest (a throw, a kick) about 25 m/s.
    static constexpr float kBonePerTick = 25.0f / 60.0f;
    /// Any drawn part, a looser bound: 15 m/s, quicker than a sprinter's swinging hand.
    static constexpr float kAnyPartPerTick = 0.25f;
    /// Moves of a drawn part longer than this are listed by describeSince.
    static constexpr float kNotedMetres = 0.1f;

    struct Watch {
        std::vector<std::string> only;   ///< the characters watched, by name (every animated one if empty)
        bool judgeSlowMotion = true;     ///< off: a tick in slow motion restarts the tracks
        Parts restParts = Parts::Drawn;  ///< what must stand still for a body to be at rest
        float stillSpeed = 0.3f;         ///< slower than this (m/s of game time) is still: 5 mm a tick
        std::optional<Rest> restGaps;    ///< set: every sample keeps the smallest gap of pairs at rest
    };

    struct Step {
        std::string who;  ///< the character's name
        std::string bone; ///< the part that moved most
        float metres = 0.0f;
        double at = 0.0; ///< the caller's clock at the sample
        std::string describe() const {
            return who + "'s " + bone + " moved " + std::to_string(metres) + " m in one tick at " + std::to_string(at) + " s";
        }
    };

    struct Gap {
        std::string who; ///< "a / b"
        float metres = std::numeric_limits<float>::max(); ///< negative: inside each other by that much
        double at = 0.0;
        std::string describe() const { return who + " " + std::to_string(metres) + " m apart at " + std::to_string(at) + " s"; }
    };

    explicit BodyMotion(Engine& engine) : BodyMotion(engine, Watch()) {}
    BodyMotion(Engine& engine, Watch watch) : engine(engine), watch(std::move(watch)), only(this->watch.only.begin(), this->watch.only.end()) {
        for (const std::string& name : this->watch.only) {
            GameObject* g = engine.find(name);
            if (g && g->get<Animator>()) ++found;
        }
    }

    /// `later` (an object's name) is the same body as `earlier`: one track for both.
    void continues(const std::string& later, const std::string& earlier) {
        aliases[later] = earlier;
        aliases[earlier] = earlier;
    }

    /// After a tick: every watched character's move since the sample before (`at`: the caller's clock).
    void sample(double at) {
        ++samples;
        const bool judged = watch.judgeSlowMotion || engine.timeScale() >= 1.0f;
        const float stillMetres = watch.stillSpeed * static_cast<float>(engine.deltaTime());
        std::array<Step, kParts> tickWorst;
        for (GameObject* g : engine.objects()) {
            const Animator* a = watched(g);
            if (!a) continue;
            const auto alias = aliases.find(g->name);
            const bool aliased = alias != aliases.end();
            Track& t = aliased ? named[alias->second] : tracks[g->id()];
            const bool continues = judged && t.lastSample != 0 && (t.lastSample + 1 == samples || aliased);
            std::array<Step, kParts> moved;
            for (std::size_t i = 0; i < kBoneCount; ++i) {
                const GameObject* b = a->bones[i];
                if (!b) continue;
                const Vec3 p = b->transform.position();
                if (continues) {
                    const auto bone = static_cast<Bone>(i);
                    const Step s{g->name, std::string(boneName(bone)), glm::distance(p, t.bones[i]), at};
                    for (std::size_t k = 0; k < kParts; ++k)
                        if (measures(static_cast<Parts>(k), bone) && s.metres > moved[k].metres) moved[k] = s;
                    if (s.metres > kNotedMetres) noted.push_back(s);
                }
                t.bones[i] = p;
            }
            t.lastSample = samples;
            t.still = continues && moved[index(watch.restParts)].metres < stillMetres;
            t.animator = a;
            for (std::size_t k = 0; k < kParts; ++k) {
                Step& mine = worstOf[k][g->name];
                if (moved[k].metres > mine.metres) mine = moved[k];
                if (moved[k].metres > tickWorst[k].metres) tickWorst[k] = moved[k];
            }
        }
        for (std::size_t k = 0; k < kParts; ++k) perSample[k].push_back(tickWorst[k]);
        sampleTimes.push_back(at);
        if (watch.restGaps)
            for (const Gap& g : gaps(*watch.restGaps, at))
                if (g.metres < restGap.metres) restGap = g;
    }

    /// How many of Watch::only were found as characters when the watch began.
    std::size_t foundNamed() const { return found; }

    /// The largest move of `parts` of any character in one tick, at or after `from`.
    Step worst(Parts parts, double from = -std::numeric_limits<double>::infinity()) const {
        Step w;
        const std::vector<Step>& steps = perSample[index(parts)];
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (sampleTimes[i] >= from && steps[i].metres > w.metres) w = steps[i];
        return w;
    }
    /// Every move of a drawn part over kNotedMetres at or after `from`, one line each.
    std::string describeSince(double from) const {
        std::string out;
        for (const Step& s : noted)
            if (s.at >= from) out += "  " + s.describe() + "\n";
        return out;
    }
    /// Per character: its largest move of `parts`.
    std::vector<Step> table(Parts parts) const {
        std::vector<Step> rows;
        for (const auto& [name, step] : worstOf[index(parts)]) {
            rows.push_back(step);
            rows.back().who = name;
        }
        return rows;
    }

    /// Pairs of characters sampled last whose drawn bodies are inside each other now, by `rest`.
    std::vector<std::string> insideEachOther(Rest rest) const {
        std::vector<std::string> inside;
        for (const Gap& g : gaps(rest, 0.0))
            if (g.metres < 0.0f) inside.push_back(g.who);
        return inside;
    }
    /// With Watch::restGaps: the smallest gap of a pair at rest over all samples.
    Gap smallestRestGap() const { return restGap; }

private:
    static constexpr std::size_t kParts = 3;
    static constexpr std::size_t index(Parts p) { return static_cast<std::size_t>(p); }
    static bool measures(Parts parts, Bone bone) {
        switch (parts) {
        case Parts::Hips: return bone == Bone::Hips;
        case Parts::HipsOrHead: return bone == Bone::Hips || bone == Bone::Head;
        case Parts::Drawn: return true;
        }
        return false;
    }

    struct Track {
        std::uint64_t lastSample = 0; ///< the sample it was last seen at (0: never)
        std::array<Vec3, kBoneCount> bones{};
        bool still = false;
        const Animator* animator = nullptr;
    };

    const Animator* watched(GameObject* g) const {
        if (g->destroyed() || !g->activeInHierarchy()) return nullptr;
        if (!only.empty() && !only.count(g->name)) return nullptr;
        const Animator* a = g->get<Animator>();
        return a && a->bone(Bone::Hips) ? a : nullptr;
    }

    /// The gaps of the pairs seen at the last sample that `rest` takes.
    std::vector<Gap> gaps(Rest rest, double at) const {
        std::vector<const Track*> seen;
        for (const auto& [id, t] : tracks)
            if (t.lastSample == samples) seen.push_back(&t);
        for (const auto& [name, t] : named)
            if (t.lastSample == samples) seen.push_back(&t);
        std::vector<Gap> out;
        for (std::size_t i = 0; i < seen.size(); ++i)
            for (std::size_t j = i + 1; j < seen.size(); ++j) {
                const Track& a = *seen[i];
                const Track& b = *seen[j];
                if ((rest == Rest::Both && !(a.still && b.still)) || (rest == Rest::Either && !(a.still || b.still))) continue;
                out.push_back({a.animator->gameObject().name + " / " + b.animator->gameObject().name,
                               bodyGap(*a.animator, *b.animator), at});
            }
        return out;
    }

    Engine& engine;
    Watch watch;
    std::set<std::string> only;
    std::size_t found = 0;
    std::uint64_t samples = 0;
    std::map<std::uint64_t, Track> tracks;   ///< by object id
    std::map<std::string, Track> named;      ///< continued bodies, by the earlier name
    std::map<std::string, std::string> aliases;
    std::array<std::map<std::string, Step>, kParts> worstOf;
    std::array<std::vector<Step>, kParts> perSample; ///< each sample's largest move
    std::vector<double> sampleTimes;
    std::vector<Step> noted;
    Gap restGap;
};

} // namespace md::test
