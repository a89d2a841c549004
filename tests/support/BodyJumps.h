#pragma once
// Watches every character of a scene through a run, tick by tick, for a body part that moves farther in
// one tick than a body can: each active animated character's bones are compared with where they were the
// tick before, and the largest step of each character is kept. A character that turns into another (the
// pitch invader into his falling figure) is followed across the change by naming the one it continues.
//
//   BodyJumps jumps(engine);
//   jumps.continues("ragdollFigure", "naked");
//   while (...) { run.tick(); jumps.sample(run.now()); }
//   EXPECT_LT(jumps.worst().metres, BodyJumps::kLimitMetres) << jumps.worst().describe();
#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/HumanoidRig.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace md::test {

class BodyJumps {
public:
    /// Farther than this in one 60 Hz tick is 15 m/s: quicker than a sprinter's swinging hand.
    static constexpr float kLimitMetres = 0.25f;
    /// Steps longer than this are kept with their time, for `worstSince`.
    static constexpr float kNotedMetres = 0.1f;

    struct Step {
        std::string body;
        Bone bone = Bone::Hips;
        double at = 0.0;
        float metres = 0.0f;
        std::string describe() const {
            std::ostringstream out;
            out << body << " bone " << static_cast<int>(bone) << " moved " << metres << " m in one tick at " << at << " s";
            return out.str();
        }
    };

    explicit BodyJumps(Engine& engine) : engine(engine) {}

    /// `later` (an object's name) is the same body as `earlier` once it shows up.
    void continues(const std::string& later, const std::string& earlier) { aliases[later] = earlier; }

    /// Compares every active character's bones with the tick before.
    void sample(double at) {
        for (auto& [name, track] : tracks) track.seen = false;
        for (GameObject* g : engine.objects()) {
            if (!g->activeInHierarchy()) continue;
            const Animator* a = g->get<Animator>();
            if (!a) continue;
            const std::string key = keyOf(*g);
            Track& t = tracks[key];
            t.seen = true;
            for (std::size_t b = 0; b < kBoneCount; ++b) {
                const Vec3 p = a->boneWorldPosition(static_cast<Bone>(b));
                if (t.valid) {
                    const float d = glm::length(p - t.last[b]);
                    Step& w = worstOf[key];
                    if (d > w.metres) w = Step{g->name, static_cast<Bone>(b), at, d};
                    if (d > kNotedMetres) noted.push_back({key, Step{g->name, static_cast<Bone>(b), at, d}});
                }
                t.last[b] = p;
            }
            t.valid = true;
        }
        // A body out of the scene this tick starts afresh, unless another object continues it.
        for (auto& [key, track] : tracks)
            if (!track.seen) track.valid = track.valid && isContinued(key);
    }

    /// The largest step of any body so far.
    Step worst() const {
        Step w;
        for (const auto& [name, s] : worstOf)
            if (s.metres > w.metres) w = s;
        return w;
    }
    /// The largest step of each body, by object name (aliased bodies under the earlier name).
    std::map<std::string, Step> worstByBody() const {
        std::map<std::string, Step> out;
        for (const auto& [key, s] : worstOf) {
            const std::string name = key.substr(0, key.find('#'));
            if (s.metres >= out[name].metres) out[name] = s;
        }
        return out;
    }
    /// The largest step of any body at or after `from` (steps under kNotedMetres read as 0).
    Step worstSince(double from) const {
        Step w;
        for (const auto& [key, s] : noted)
            if (s.at >= from && s.metres > w.metres) w = s;
        return w;
    }
    /// Every step over kNotedMetres at or after `from`, one line each.
    std::string describeSince(double from) const {
        std::string out;
        for (const auto& [key, s] : noted)
            if (s.at >= from) out += "  " + s.describe() + "\n";
        return out;
    }

private:
    struct Track {
        std::array<Vec3, kBoneCount> last{};
        bool valid = false;
        bool seen = false;
    };
    /// One track per body: a continuing object shares the name of the one it continues, and those two
    /// are tracked by name; every other object on its own.
    std::string keyOf(const GameObject& g) const {
        const auto alias = aliases.find(g.name);
        if (alias != aliases.end()) return alias->second;
        if (isContinued(g.name)) return g.name;
        return g.name + "#" + std::to_string(reinterpret_cast<std::uintptr_t>(&g));
    }
    bool isContinued(const std::string& key) const {
        for (const auto& [later, earlier] : aliases)
            if (earlier == key) return true;
        return false;
    }

    Engine& engine;
    std::map<std::string, std::string> aliases;
    std::map<std::string, Track> tracks;
    std::map<std::string, Step> worstOf;
    std::vector<std::pair<std::string, Step>> noted;
};

} // namespace md::test
