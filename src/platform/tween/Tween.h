#pragma once
// Tweens: a position, one coordinate, a scale, a rotation or a screen anchor eased toward an end value
// over a duration of game time. A tween belongs to its target object and ends when it is destroyed.
//
//   engine.tweens().move(ball, spot, 0.6f).setEase(Ease::OutBounce).setOnComplete([this] { kick(); });
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Types.h"
#include "platform/tween/Easing.h"

namespace md {

class GameObject;

/// Generational handle; a stale handle cancels nothing.
struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Tween {
public:
    /// `begin` runs when the tween starts (after its delay) and returns the step applied with eased 0..1.
    using Begin = std::function<std::function<void(float)>()>;

    Tween& setEase(Ease e) {
        easing = e;
        return *this;
    }
    Tween& setOnComplete(std::function<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
    Tween& setDelay(Seconds s) {
        delay = s;
        return *this;
    }
    TweenHandle handle() const { return {id}; }
    Seconds duration() const { return length; }

private:
    friend class TweenSystem;
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    Seconds length = 0.0f;
    Seconds delay = 0.0f;
    double elapsed = 0.0;
    Ease easing = Ease::OutQuad;
    Begin begin;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    bool started = false;
    bool live = true;
};

class TweenSystem {
public:
    /// World position.
    Tween& move(GameObject& target, Vec3 to, Seconds duration);
    /// Local position.
    Tween& moveLocal(GameObject& target, Vec3 to, Seconds duration);
    /// One world coordinate: axis 0 = x, 1 = y, 2 = z.
    Tween& moveAxis(GameObject& target, int axis, float to, Seconds duration);
    Tween& moveX(GameObject& t, float to, Seconds d) { return moveAxis(t, 0, to, d); }
    Tween& moveY(GameObject& t, float to, Seconds d) { return moveAxis(t, 1, to, d); }
    Tween& moveZ(GameObject& t, float to, Seconds d) { return moveAxis(t, 2, to, d); }
    /// Local scale.
    Tween& scale(GameObject& target, Vec3 to, Seconds duration);
    /// World rotation.
    Tween& rotate(GameObject& target, Quat to, Seconds duration);
    /// Turns the target until its forward looks at `point` (world).
    Tween& lookAt(GameObject& target, Vec3 point, Seconds duration);
    /// A number from `from` to `to`, handed to `step` every tick.
    Tween& value(GameObject& owner, float from, float to, Seconds duration, std::function<void(float)> step);
    /// Anything else: `begin` captures the start values and returns the step.
    Tween& custom(GameObject& owner, Seconds duration, Tween::Begin begin);

    void cancel(TweenHandle handle);
    void cancelOwner(std::uint64_t ownerId);
    bool running(TweenHandle handle) const;
    std::size_t count() const;
    /// Advances every tween by `dt` seconds of game time and runs completion callbacks.
    void advance(Seconds dt);
    void clear() { tweens.clear(); }

private:
    std::vector<std::unique_ptr<Tween>> tweens;
    std::uint64_t nextId = 1;
};

} // namespace md
