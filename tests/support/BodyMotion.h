#pragma once
// What a body can do in one frame, checked on every character of a running scene: sampled after each
// tick, each character's hips (the body as a whole) and each of its bones (a hand in a throw, a foot in a
// kick) may move only as far as a body can in one tick of real time. A character shown or placed for
// the first time (appearing, or shown again after being hidden) starts a new track. Ticks in slow motion
// (time scale below 1) are followed but not judged: bodies move at a hundredth of their pace there, and
// only a finger dragging a limb moves one fast, at the finger's own pace. Also: whether two characters'
// drawn bodies are inside each other (bodyGap).
//
//   BodyMotion motion(run.engine());
//   while (!run.result) { run.tick(); motion.sample(); }
//   EXPECT_LE(motion.worstHips().metres, BodyMotion::kHipsPerTick) << motion.worstHips().describe();
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"
#include "scenes/BodyClearance.h"

namespace md::test {

class BodyMotion {
public:
    /// A sprinter's hips cover about 10 m/s: 0.17 m in a tick of 1/60 s.
    static constexpr float kHipsPerTick = 10.0f / 60.0f;
    /// A hand or foot at its fastest (a throw, a kick) about 25 m/s.
    static constexpr float kBonePerTick = 25.0f / 60.0f;

    struct Step {
        std::string who;  ///< the character's name
        std::string bone; ///< the bone that moved most
        float metres = 0.0f;
        double at = 0.0; ///< the engine's game time of the tick
        std::string describe() const {
            return who + "'s " + bone + " moved " + std::to_string(metres) + " m in one tick at " + std::to_string(at) + " s";
        }
    };

    explicit BodyMotion(Engine& engine) : engine(engine) {}

    /// After a tick: every character's move since the tick before.
    void sample() {
        const std::uint64_t tick = engine.tickCount();
        const bool judged = engine.timeScale() >= 1.0f;
        for (GameObject* g : engine.objects()) {
            if (g->destroyed() || !g->activeInHierarchy()) continue;
            const Animator* a = g->get<Animator>();
            if (!a || !a->bone(Bone::Hips)) continue;
            Track& t = tracks[g->id()];
            const bool continues = judged && t.tick + 1 == tick;
            t.lastMove = continues ? 0.0f : 1.0f;
            for (std::size_t i = 0; i < kBoneCount; ++i) {
                const GameObject* b = a->bones[i];
                if (!b) continue;
                const Vec3 p = b->transform.position();
                if (continues) {
                    const float moved = glm::distance(p, t.bones[i]);
                    t.lastMove = std::max(t.lastMove, moved);
                    const auto bone = static_cast<Bone>(i);
                    Step& worst = bone == Bone::Hips ? hips[g->name] : any[g->name];
                    if (moved > worst.metres) worst = {g->name, std::string(boneName(bone)), moved, engine.time()};
                }
                t.bones[i] = p;
            }
            t.tick = tick;
        }
    }

    /// The largest move of any character's hips, and of any bone, in one tick so far.
    Step worstHips() const { return largest(hips); }
    Step worstBone() const { return largest(any); }
    /// Per character: its largest hips move and its largest bone move.
    std::vector<std::pair<Step, Step>> table() const {
        std::vector<std::pair<Step, Step>> rows;
        for (const auto& [name, step] : hips) {
            const auto bone = any.find(name);
            rows.push_back({step, bone == any.end() ? Step{name, "", 0.0f, 0.0} : bone->second});
        }
        return rows;
    }

    /// Pairs of characters whose drawn bodies are inside each other now (bodyGap below 0); with
    /// `onlyAtRest`, only pairs of which both stood still (no bone moved 5 mm) in the last tick sampled.
    std::vector<std::string> bodiesInsideEachOther(bool onlyAtRest) const {
        std::vector<const Animator*> bodies;
        for (GameObject* g : engine.objects()) {
            if (g->destroyed() || !g->activeInHierarchy()) continue;
            const Animator* a = g->get<Animator>();
            if (!a || !a->bone(Bone::Hips)) continue;
            const auto t = tracks.find(g->id());
            if (onlyAtRest && (t == tracks.end() || t->second.tick != engine.tickCount() || t->second.lastMove >= kStillMetres)) continue;
            bodies.push_back(a);
        }
        std::vector<std::string> inside;
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j)
                if (bodyGap(*bodies[i], *bodies[j]) < 0.0f)
                    inside.push_back(bodies[i]->gameObject().name + " / " + bodies[j]->gameObject().name);
        return inside;
    }

private:
    static constexpr float kStillMetres = 0.005f;

    struct Track {
        std::uint64_t tick = 0;
        std::array<Vec3, kBoneCount> bones{};
        float lastMove = 1.0f; ///< the largest bone move in the last tick sampled
    };

    static Step largest(const std::map<std::string, Step>& steps) {
        Step worst;
        for (const auto& [name, step] : steps)
            if (step.metres > worst.metres) worst = step;
        return worst;
    }

    Engine& engine;
    std::map<std::uint64_t, Track> tracks;
    std::map<std::string, Step> hips, any;
};

} // namespace md::test
