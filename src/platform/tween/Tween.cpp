/*
 * Creates tweens and moves them along game time. Each factory wraps its start-up work in a `begin`
 * function and passes it to custom(), which stores the tween; advance() later calls `begin` once,
 * keeps the step it returns and feeds it eased progress. Cancelling or finishing only clears
 * `live`, and advance() erases such tweens at its end. The steps hold plain pointers to their
 * objects, so cancelOwner() must be called before an object goes away.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/scene/GameObject.h"

namespace md {

// Each tween has its own heap allocation, so the returned reference survives growth of the vector
// and setEase() and the like can be chained on it. It ends when advance() erases the tween or
// clear() is called.
Tween& TweenSystem::custom(GameObject& owner, Seconds duration, Tween::Begin begin) {
    auto t = std::make_unique<Tween>();
    t->id = nextId++;
    t->owner = owner.id();
    t->length = duration;
    t->begin = std::move(begin);
    tweens.push_back(std::move(t));
    return *tweens.back();
}

Tween& TweenSystem::move(GameObject& target, Vec3 to, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, to] {
        // The start is read when the tween begins, not when it is made, so a delayed move sets off
        // from wherever the object is by then.
        const Vec3 from = g->transform.position();
        return [g, from, to](float k) { g->transform.setPosition(glm::mix(from, to, k)); };
    });
}

Tween& TweenSystem::moveLocal(GameObject& target, Vec3 to, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, to] {
        const Vec3 from = g->transform.localPosition;
        return [g, from, to](float k) { g->transform.localPosition = glm::mix(from, to, k); };
    });
}

Tween& TweenSystem::moveAxis(GameObject& target, int axis, float to, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, axis, to] {
        const float from = g->transform.position()[axis];
        return [g, axis, from, to](float k) {
            // The position is read afresh on each step and just one axis replaced, so tweens on x
            // and y can run together. move() writes all three and would overwrite them.
            Vec3 p = g->transform.position();
            p[axis] = from + (to - from) * k;
            g->transform.setPosition(p);
        };
    });
}

Tween& TweenSystem::scale(GameObject& target, Vec3 to, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, to] {
        const Vec3 from = g->transform.localScale;
        return [g, from, to](float k) { g->transform.localScale = glm::mix(from, to, k); };
    });
}

Tween& TweenSystem::rotate(GameObject& target, Quat to, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, to] {
        const Quat from = g->transform.rotation();
        return [g, from, to](float k) { g->transform.setRotation(glm::slerp(from, to, k)); };
    });
}

Tween& TweenSystem::lookAt(GameObject& target, Vec3 point, Seconds duration) {
    GameObject* g = &target;
    return custom(target, duration, [g, point] {
        const Quat from = g->transform.rotation();
        // The goal is worked out once, at the start. If the target moves during the turn, the
        // final rotation still fits the place where it began.
        const Quat to = lookRotation(point - g->transform.position());
        return [g, from, to](float k) { g->transform.setRotation(glm::slerp(from, to, k)); };
    });
}

Tween& TweenSystem::value(GameObject& owner, float from, float to, Seconds duration,
                          std::function<void(float)> step) {
    return custom(owner, duration, [from, to, step = std::move(step)] {
        return [from, to, step](float k) { step(from + (to - from) * k); };
    });
}

// The completion callback is dropped along with the tween. Ids start at 1, so a default handle
// with id 0 matches nothing. Marking instead of erasing lets a callback cancel tweens while
// advance() walks the list.
void TweenSystem::cancel(TweenHandle handle) {
    for (auto& t : tweens)
        if (t->id == handle.id) t->live = false;
}

void TweenSystem::cancelOwner(std::uint64_t ownerId) {
    for (auto& t : tweens)
        if (t->owner == ownerId) t->live = false;
}

std::size_t TweenSystem::count() const {
    return static_cast<std::size_t>(std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->live; }));
}

// A tween still waiting out its delay counts as running; one that is cancelled or finished does
// not, even before it is erased.
bool TweenSystem::running(TweenHandle handle) const {
    return std::any_of(tweens.begin(), tweens.end(), [&](const auto& t) { return t->live && t->id == handle.id; });
}

void TweenSystem::advance(Seconds dt) {
    const std::size_t n = tweens.size(); // tweens made by callbacks start next tick
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = tweens[i].get();
        if (!t->live) continue;
        t->elapsed += dt;
        if (t->elapsed < t->delay) continue;
        if (!t->started) {
            t->started = true;
            t->apply = t->begin();
        }
        // Time beyond the delay is not lost: with a delay of 0.5 s and 0.6 s elapsed, the first
        // step is already at 0.1 s.
        const double run = t->elapsed - t->delay;
        // The small addition absorbs rounding in the summed ticks: 0.9999998 of a 1 s tween
        // becomes 1.0000003 and ends now, not one tick later. A length of zero ends at once and
        // avoids the division.
        const float k = t->length <= 0.0f ? 1.0f : static_cast<float>(std::min(1.0, (run + 5e-7) / t->length));
        t->apply(ease(t->easing, k));
        if (k >= 1.0f) {
            // Cleared before the callback, so running() and count() no longer include this tween
            // when called from it.
            t->live = false;
            if (t->onComplete) {
                // Moved into a local, so the function being run does not depend on the tween's own
                // storage.
                auto done = std::move(t->onComplete);
                done();
                t = nullptr; // the callback may have added tweens; `tweens` may have moved
            }
        }
    }
    // Erased only after the loop, so that the indices hold while callbacks run.
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->live; }), tweens.end());
}

} // namespace md
