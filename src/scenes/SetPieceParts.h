#pragma once
// Pieces the set-piece level scenes share: the raised set-piece turf, a goal with its frame, net (which
// ripples when a ball gets in) and an optional "Net" trigger, the match ball with Ball, rigid body and
// trail, and a drag plane "Gridd".
//
// Heights: the set-piece world values put the ball's centre at rest at y = 6.48 (Ball::kDropY), so the
// turf top is at 6.48 minus the ball radius. Shots travel along +z.
//
//   const GoalParts goal = spawnGoal(engine, {.lineCentre = {5.7f, kTurfY, 15.5f}});
//   const BallParts ball = spawnBall(engine, "ball", {5.7f, kBallRestY, 6.2f});
//   ball.ball->frc = &freekickController;
#include <string>
#include <vector>

#include "career/Pitches.h"
#include "platform/core/Types.h"

namespace md {

class Animator;
class Ball;
class Engine;
class GameObject;
class NetShake;
class Rigidbody;
class TrailRenderer;

inline constexpr float kBallRadius = 0.15f;
/// The ball's centre resting on the turf (the drop height of the set-piece levels).
inline constexpr float kBallRestY = 6.48f;
/// Top of the grass: the league's pitch (LoadVal places it) lies at this height.
inline constexpr float kTurfY = kBallRestY - kBallRadius;
static_assert(kTurfY == kGrassTopY, "the set pieces play on the league's pitch");
inline constexpr float kGoalWidth = 7.32f;
inline constexpr float kGoalHeight = 2.44f;
inline constexpr float kGoalDepth = 2.0f;
inline constexpr float kPostRadius = 0.06f;

/// The playing surface under a set piece: a static ground collider (tag "Ground") of `size` (x, z) centred
/// at `centre` (x, z), its top on kTurfY. The grass itself is the league's pitch, which changes with the league.
GameObject& spawnTurf(Engine& engine, Vec2 centre, Vec2 size, const std::string& name = "turf");

struct GoalOptions {
    std::string name = "goal";
    Vec3 lineCentre{5.7f, kTurfY, 15.5f}; ///< centre of the goal line on the turf; the net is behind (+z)
    float depth = kGoalDepth;             ///< from the goal line to the back of the net
    bool netTrigger = true;               ///< a trigger box tagged "Net" filling the mouth of the goal
    bool penaltyArea = true;              ///< white lines of the goal area and penalty box on the turf
};

struct GoalParts {
    GameObject* root = nullptr;
    Animator* kale = nullptr;     ///< the goal's animation controller, off until a level switches it on
    NetShake* shake = nullptr;    ///< the net: it ripples when a ball gets into the goal
    GameObject* net = nullptr;    ///< the "Net" trigger (null without one)
    GameObject* backNet = nullptr;///< the back panel of the net (solid, stops a loose ball)
};

/// Posts, crossbar, net panels with their mesh, and the kale animation (off until a level switches it on).
GoalParts spawnGoal(Engine& engine, const GoalOptions& options = {});

struct BallParts {
    GameObject* object = nullptr;
    Ball* ball = nullptr;
    Rigidbody* rb = nullptr;
    TrailRenderer* trail = nullptr;
};

/// The match ball at `position`: a white and black sphere of kBallRadius with a sphere collider, a
/// kinematic rigid body with gravity (0.43 kg), a trail (emitting as asked), a blob shadow on the turf,
/// and Ball with `rb` wired. The level wires the controller references it needs.
BallParts spawnBall(Engine& engine, const std::string& name, Vec3 position, bool trailEmitting = false);

struct DragPlane {
    GameObject* object = nullptr; ///< tagged "Gridd", box collider on the pick layer
    GameObject* look = nullptr;   ///< the visible grid lines (a child), for levels that show them
};

/// A vertical drag plane facing −z (toward the shooter) at `centre`, `size` wide (x) and high (y); its
/// collider is on or off as asked. The grid lines are a child object, shown or hidden as asked.
DragPlane spawnDragPlane(Engine& engine, const std::string& name, Vec3 centre, Vec2 size, bool colliderOn,
                         bool showLines);

} // namespace md
