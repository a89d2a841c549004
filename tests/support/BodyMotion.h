#pragma once
// What a body can do in one frame, checked on every character of a running scene: sampled after each
// tick, each character's hips (the body as a whole) and each of its bones (a hand in a throw, a foot in a
// kick) may move only as far as a body can in one tick of real time. A character shown or placed for
// the first time (appearing, or shown again after being hidden) starts a new track. Ticks in slow motion
// (time scale below 1) are followed but not judged: bodies move at a hundredth of their pace there, and
// only a finger dragging a limb moves one fast, at the finger's own pace. Also: whether two characters'
// bodies (hips to head, with a torso's girth) stand inside each other.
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
            for (std::size_t i = 0; i < kBoneCount; ++i) {
                const GameObject* b = a->bones[i];
                if (!b) continue;
                const Vec3 p = b->transform.position();
                if (continues) {
                    const float moved = glm::distance(p, t.bones[i]);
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
            rows.push_back({step, bone == any.end() ? Step{name} : bone->second});
        }
        return rows;
    }

    /// Pairs of characters whose bodies stand inside each other now: their trunks (hips to head) closer
    /// than two torsos' girth allow.
    static std::vector<std::string> bodiesInsideEachOther(Engine& engine, float girth = 0.14f) {
        struct Trunk {
            std::string name;
            Vec3 hips, head;
        };
        std::vector<Trunk> trunks;
        for (GameObject* g : engine.objects()) {
            if (g->destroyed() || !g->activeInHierarchy()) continue;
            const Animator* a = g->get<Animator>();
            if (!a || !a->bone(Bone::Hips) || !a->bone(Bone::Head)) continue;
            trunks.push_back({g->name, a->boneWorldPosition(Bone::Hips), a->boneWorldPosition(Bone::Head)});
        }
        std::vector<std::string> inside;
        for (std::size_t i = 0; i < trunks.size(); ++i)
            for (std::size_t j = i + 1; j < trunks.size(); ++j)
                if (segmentDistance(trunks[i].hips, trunks[i].head, trunks[j].hips, trunks[j].head) < 2.0f * girth)
                    inside.push_back(trunks[i].name + " / " + trunks[j].name);
        return inside;
    }

private:
    struct Track {
        std::uint64_t tick = 0;
        std::array<Vec3, kBoneCount> bones{};
    };

    static Step largest(const std::map<std::string, Step>& steps) {
        Step worst;
        for (const auto& [name, step] : steps)
            if (step.metres > worst.metres) worst = step;
        return worst;
    }

    /// Closest distance between segments p0-p1 and q0-q1.
    static float segmentDistance(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
        const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
        const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
        float s = 0.0f, t = 0.0f;
        if (a <= 1e-9f && e <= 1e-9f) return glm::distance(p0, q0);
        if (a <= 1e-9f) {
            t = std::clamp(f / e, 0.0f, 1.0f);
        } else {
            const float c = glm::dot(d1, r);
            if (e <= 1e-9f) {
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else {
                const float b = glm::dot(d1, d2), denom = a * e - b * b;
                s = denom > 1e-9f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
                t = (b * s + f) / e;
                if (t < 0.0f) {
                    t = 0.0f;
                    s = std::clamp(-c / a, 0.0f, 1.0f);
                } else if (t > 1.0f) {
                    t = 1.0f;
                    s = std::clamp((b - c) / a, 0.0f, 1.0f);
                }
            }
        }
        return glm::distance(p0 + d1 * s, q0 + d2 * t);
    }

    Engine& engine;
    std::map<std::uint64_t, Track> tracks;
    std::map<std::string, Step> hips, any;
};

} // namespace md::test
