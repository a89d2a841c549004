#pragma once
// Scene content for a ball that a path follower flies: once the follower lets it go (the path has run
// out, or a contact switched the follower off), the ball is handed to the physics, under gravity, so it
// never stops in mid-air. It goes on with the speed it flew at (a shot into the net), rebounds (a shot
// that a blocker stopped) or drops where it is, as the level sets it. It changes nothing before the
// release, and nothing a level reads: only the ball's rigid body flags and its velocity.
//
//   auto& loose = ball.object->add<LooseBall>();
//   loose.follower = &follower;
//   loose.rb = ball.rb;
#include "platform/core/Types.h"
#include "platform/scene/Behaviour.h"

namespace md {

class PathFollower;
class Rigidbody;
class Transform;

class LooseBall : public Cloneable<LooseBall, Behaviour> {
public:
    PathFollower* follower = nullptr;
    Rigidbody* rb = nullptr;
    /// Share of the flight velocity the ball keeps when the path has run out.
    float keepAtEnd = 1.0f;
    /// When the path has run out into a net: the net takes any climb off the ball and sends it down at
    /// this speed (metres per second), so it drops at once instead of drifting on at the height it came.
    /// 0 keeps the flight's own climb.
    float dropAtEnd = 0.0f;
    /// Share of the flight velocity the ball keeps when something stopped it before the end (negative:
    /// it rebounds), and the lift it gets then (metres per second, up).
    float keepWhenStopped = -0.3f;
    float liftWhenStopped = 1.5f;
    /// While it flies, the ball turns as this object faces (so a push along the ball's forward goes the
    /// way that object looks); none if null.
    Transform* facing = nullptr;
    /// Once loose, the ball's speed is held to this (metres per second; 0: no limit): a touch that
    /// takes the ball on keeps it at a pace the runner can follow.
    float maxSpeed = 0.0f;

    void update() override;
    /// True once the ball is loose.
    bool released() const { return loose; }
    /// The ball's velocity along the path, as last measured in flight (world, metres per second).
    Vec3 flightVelocity() const { return velocity; }

private:
    bool loose = false;
    bool measured = false;
    Vec3 last{0.0f};
    Vec3 velocity{0.0f};
};

} // namespace md
