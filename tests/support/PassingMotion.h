#pragma once
// Watches a level's characters tick by tick for the two faults a player sees at once: a body that moves
// further in one frame than a body can (a jump of the hips or the head), and two bodies inside each other
// while one of them stands or lies still (two that both move, a hurdle over a slide, may cross). Bodies are the drawn parts taken as capsules (bodyGap). A character that is
// hidden, or shown again, starts a new track: appearing is not a move.
//
//   PassingMotion watch(run.engine(), {"friend1", "enemy1"});
//   while (...) { run.tick(); watch.sample(run.now(), run.engine().deltaTime()); }
//   EXPECT_LE(watch.largestStepSince(endAt).value, PassingMotion::kMostPerFrame);
#include <cstddef>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/anim/Animator.h"
#include "platform/scene/Engine.h"
#include "scenes/BodyClearance.h"

namespace md::test {

class PassingMotion {
public:
    /// The most the hips or the head of a body move in one frame of 1/60 s: 0.2 m, 12 m/s, past a sprint.
    static constexpr float kMostPerFrame = 0.2f;
    /// A body whose hips and head move slower than this in game time stands still (0.12 m/s): a slide
    /// frozen mid-way by slow motion is not at rest.
    static constexpr float kStillSpeed = 0.12f;

    struct Worst {
        std::string who;
        double at = 0.0;
        float value = 0.0f;
    };

    PassingMotion(Engine& engine, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            GameObject* g = engine.find(name);
            if (g && g->get<Animator>()) bodies.push_back({name, g, g->get<Animator>()});
        }
        smallestRestGap.value = 1e9f;
    }

    /// Notes this tick's positions (call after each tick; `at` is the run's clock, `gameStep` the tick's
    /// game time).
    void sample(double at, float gameStep) {
        Worst tickStep;
        for (Body& b : bodies) {
            const bool shown = b.object->activeInHierarchy();
            const Vec3 hips = b.animator->boneWorldPosition(Bone::Hips), head = b.animator->boneWorldPosition(Bone::Head);
            b.still = false;
            if (shown && b.tracked) {
                const float step = std::max(glm::distance(hips, b.hips), glm::distance(head, b.head));
                if (step > tickStep.value) tickStep = {b.name, at, step};
                b.still = step < kStillSpeed * gameStep;
            }
            b.tracked = shown;
            b.hips = hips;
            b.head = head;
        }
        steps.push_back(tickStep);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (std::size_t j = i + 1; j < bodies.size(); ++j) {
                const Body& a = bodies[i];
                const Body& b = bodies[j];
                if (!a.tracked || !b.tracked || (!a.still && !b.still)) continue;
                const float gap = bodyGap(*a.animator, *b.animator);
                if (gap < smallestRestGap.value) smallestRestGap = {a.name + " and " + b.name, at, gap};
            }
    }

    std::size_t watched() const { return bodies.size(); }
    /// The biggest one-frame move of a body's hips or head (metres) from `from` on the run's clock.
    Worst largestStepSince(double from) const {
        Worst largest;
        for (const Worst& w : steps)
            if (w.at >= from && w.value > largest.value) largest = w;
        return largest;
    }

    Worst smallestRestGap; ///< the smallest gap between two bodies, one of them still (metres; negative: inside)

private:
    struct Body {
        std::string name;
        GameObject* object = nullptr;
        Animator* animator = nullptr;
        bool tracked = false;
        bool still = false;
        Vec3 hips{0.0f}, head{0.0f};
    };
    std::vector<Body> bodies;
    std::vector<Worst> steps; ///< each tick's biggest move
};

} // namespace md::test
