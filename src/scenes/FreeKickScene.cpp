#include "scenes/FreeKickScene.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "career/LoadVal.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/LooseBall.h"
#include "setpiece/Ball.h"
#include "setpiece/FreekickController.h"
#include "scenes/SceneKit.h"

namespace md {

using namespace freekick;

namespace {

constexpr Color kAimColor = Color::rgb(255, 214, 40);
constexpr Color kStartColor = Color::rgb(255, 255, 255, 0.8f);
constexpr Color kSpray = Color::rgb(250, 250, 250, 0.85f);
/// The markers wait under the turf until the first drag puts them on the grid.
constexpr Vec3 kMarkerRest{kGoalLine.x, kTurfY - 1.0f, kGoalLine.z};
/// Just under a ball's width between the net trigger's edge and the out zones: a ball at the aim
/// point always touches one of them, and both only in a sliver at the post and the bar (the first
/// contact decides then).
constexpr float kZoneGap = 2.0f * kBallRadius - 0.02f;
constexpr float kZoneDepth = 0.8f;
constexpr float kZoneTop = kTurfY + 6.0f;
// Plan times (real seconds from the scene's load).
constexpr double kPlanDragAt = 1.0;
constexpr double kPlanDragSeconds = 0.6;

GameObject& marker(Engine& engine, const std::string& name, float diameter, Color color) {
    GameObject& g = engine.spawn(name);
    g.transform.localPosition = kMarkerRest;
    auto& r = g.add<MeshRenderer>(Primitive::Sphere, color);
    r.offset = glm::scale(Mat4{1.0f}, Vec3{diameter});
    r.unlit = true;
    return g;
}

/// A trigger box tagged "Out" between world corners `lo` and `hi`.
void outZone(Engine& engine, const std::string& name, Vec3 lo, Vec3 hi) {
    GameObject& g = engine.spawn(name);
    g.tag = "Out";
    g.transform.localPosition = (lo + hi) * 0.5f;
    g.add<Collider>(Collider::box(hi - lo), true);
}

/// Trigger colliders tagged "Block" on every bone of the keeper, shaped like the drawn body, so the
/// ball is stopped where it meets the diving keeper. They wait switched off until the strike (the
/// controller switches them on): the ball cannot reach the keeper from the spot.
void blockOnBones(const Character& keeper) {
    for (std::size_t i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        GameObject* bone = keeper.animator->bone(b);
        const BoneShape s = shapeOf(b);
        ShapeDef shape;
        switch (s.kind) {
        case PartShape::Box: shape = Collider::box(s.size, s.center); break;
        case PartShape::Sphere: shape = Collider::sphere(s.size.x * 0.5f, s.center); break;
        case PartShape::Capsule: shape = Collider::capsule(s.size.x * 0.5f, s.size.y, s.center); break;
        }
        bone->tag = "Block";
        bone->add<Collider>(shape, true).enabled = false;
        auto& body = bone->add<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
    }
}

GameObject& planTarget(Engine& engine, const std::string& name, Vec2 offsetFromGoal) {
    GameObject& g = engine.spawn(name);
    g.transform.localPosition = {kGoalLine.x + offsetFromGoal.x, kTurfY + offsetFromGoal.y, kGridCentre.z};
    return g;
}

/// Press on the grid's centre, drag to `target` and let go.
std::vector<ScriptStep> aimAt(const std::string& target) {
    return {ScriptStep{kPlanDragAt, "drag-object", {"Gridd", target, std::to_string(kPlanDragSeconds)}}};
}

// ---- The level, step by step ----

/// What the later steps of the level need of the earlier ones.
struct Stage {
    LevelShell shell;
    Animator* shooter = nullptr;
    GoalParts goal;
    Character keeper;
    GameObject* refpoint = nullptr;
    GameObject* mouseStartOB = nullptr;
    GameObject* mouseEndOB = nullptr;
    TrailRenderer* aimTrail = nullptr;
    GameObject* fakeball = nullptr;
    MeshRenderer* sprayRing = nullptr;
    Path* path = nullptr;
    BallParts ball;
    PathFollower* follower = nullptr;
    GameObject* tutoOB = nullptr;
};

/// The shell with the player's kicker: pitch, result screens.
void buildShell(Engine& engine, Stage& s) {
    LevelShellOptions options;
    CharacterDef kicker;
    kicker.name = "shooter";
    // Beside and behind the ball, turned toward it: his right foot meets it at the strike.
    kicker.position = {kBallSpot.x - 0.95f, kTurfY, kBallSpot.z - 0.75f};
    kicker.yawDegrees = 50.0f;
    kicker.chooser = ClipChooser::standingPlayer();
    options.side.push_back(kicker);
    s.shell = buildLevelShell(engine, options);
    s.shooter = s.shell.side[0].animator;
}

/// Turf, goal, and the out zones round the mouth at the net trigger's depth.
void buildWorld(Engine& engine, Stage& s) {
    spawnTurf(engine, {kGoalLine.x, kGoalLine.z - 8.0f}, {70.0f, 60.0f});
    GoalOptions goalOptions;
    goalOptions.lineCentre = kGoalLine;
    s.goal = spawnGoal(engine, goalOptions);

    const float mouthHalf = kGoalWidth * 0.5f;
    const float zLo = kGoalLine.z + 0.2f, zHi = zLo + kZoneDepth;
    const float wide = kGridSize.x * 0.5f + 2.0f;
    outZone(engine, "outLeft", {kGoalLine.x - wide, kTurfY - 1.0f, zLo}, {kGoalLine.x - mouthHalf - kZoneGap, kZoneTop, zHi});
    outZone(engine, "outRight", {kGoalLine.x + mouthHalf + kZoneGap, kTurfY - 1.0f, zLo}, {kGoalLine.x + wide, kZoneTop, zHi});
    outZone(engine, "outTop", {kGoalLine.x - wide, kTurfY + kGoalHeight + kZoneGap, zLo}, {kGoalLine.x + wide, kZoneTop, zHi});
}

/// The goalkeeper on his line, the blocker.
void buildCast(Engine& engine, Stage& s) {
    s.keeper = spawnCharacter(engine, goalkeeperDef("goalkeeperOB", kKeeperSpot));
    blockOnBones(s.keeper);
}

/// The aiming grid, its reference point, and the markers of the drag's start and of the aim (with its
/// trail).
void buildAim(Engine& engine, Stage& s) {
    spawnDragPlane(engine, "Gridd", kGridCentre, kGridSize, true, true);
    s.refpoint = &engine.spawn("refpoint");
    s.refpoint->transform.localPosition = {kGoalLine.x, kTurfY, kAimZ};
    s.mouseStartOB = &marker(engine, "mouseStartOB", 0.16f, kStartColor);
    s.mouseEndOB = &marker(engine, "mouseEndOB", 0.34f, kAimColor);
    auto& trr = s.mouseEndOB->add<TrailRenderer>();
    trr.emitting = false;
    trr.lifetime = 0.6f;
    trr.width = 0.12f;
    trr.color = Color{1.0f, 0.84f, 0.16f, 0.85f};
    s.aimTrail = &trr;
}

/// The spray ring round the ball (gone once the kick is taken), the shot's path and the ball on it.
void buildBall(Engine& engine, Stage& s) {
    s.fakeball = &engine.spawn("fakeball");
    s.fakeball->transform.localPosition = {kBallSpot.x, kTurfY + 0.006f, kBallSpot.z};
    s.sprayRing = &s.fakeball->add<MeshRenderer>(Primitive::Cylinder, kSpray);
    s.sprayRing->offset = glm::scale(Mat4{1.0f}, Vec3{0.75f, 0.004f, 0.75f});

    // Two points, from the ball to the aim (rewritten at the kick).
    GameObject& pathObject = engine.spawn("pathSpline");
    s.path = &pathObject.add<Path>();
    const Vec3 aim{kGoalLine.x, kBallRestY + 1.0f, kAimZ};
    s.path->points = {PathPoint{kBallSpot, kBallSpot, kBallSpot}, PathPoint{aim, aim, aim}};

    // Still on its path until the strike sets the speed.
    s.ball = spawnBall(engine, "ball", kBallSpot);
    s.follower = &s.ball.object->add<PathFollower>();
    s.follower->path = s.path;
    s.follower->speedPerSecond = 0.0f;
    // Once the path lets it go the ball plays on: into the net, wide or over, or back off the keeper.
    auto& loose = s.ball.object->add<LooseBall>();
    loose.follower = s.follower;
    loose.rb = s.ball.rb;
    loose.keepAtEnd = 0.5f; // the net takes the pace off it
    loose.dropAtEnd = 2.5f; // and the ball drops into it, not hanging under the bar
}

/// The camera behind the ball.
void buildCameras(Engine& engine) {
    virtualCamera(engine, "vcam",
                  {.at = {kGoalLine.x + 0.5f, kTurfY + 3.4f, kBallSpot.z - 7.0f},
                   .lookAt = Vec3{kGoalLine.x, kTurfY + 0.4f, kGoalLine.z},
                   .fov = 62.0f});
}

/// The tutorial hint (shown on a first play), low on the screen, and the plan targets for scripted input
/// (plain points on the grid).
void buildUi(Engine& engine, Stage& s) {
    const HintPlacement low{.anchor = {0.5f, 0.0f}, .position = {0.0f, 330.0f}, .size = {900.0f, 230.0f}, .fontSize = 58.0f};
    s.tutoOB = &spawnHintPanel(engine, "fkCanvas", "Drag on the goal to aim\nLet go to shoot", low);

    planTarget(engine, "aimTopRight", {2.9f, 1.9f});
    planTarget(engine, "aimTopLeft", {-2.9f, 1.9f});
    planTarget(engine, "aimKeeper", {0.8f, 1.0f});
    planTarget(engine, "aimWide", {4.6f, 1.0f});
    planTarget(engine, "aimHigh", {0.5f, 3.4f});
}

/// The controller and what it drives; the hint and the aim markers kept from under the result screen.
void wire(Engine& engine, Stage& s) {
    GameObject& controllerObject = engine.spawn("FreekickController");
    auto& c = controllerObject.add<FreekickController>();
    c.kale = s.goal.kale;
    c.trr = s.aimTrail;
    c.balltr = s.ball.trail;
    c.fakeball = s.fakeball;
    c.ball = &s.ball.object->transform;
    c.refpoint = &s.refpoint->transform;
    c.ballref = s.ball.object;
    c.pathSpline = s.path;
    c.pathFollower = s.follower;
    c.linemeshren = s.sprayRing;
    c.mouseStartOB = s.mouseStartOB;
    c.mouseEndOB = s.mouseEndOB;
    c.shooter = s.shooter;
    c.goalkeeper = s.keeper.animator;
    c.goalkeeperOB = s.keeper.root;
    wireLevel(c, s.shell, s.tutoOB);

    s.ball.ball->frc = &c;
    s.ball.ball->pathFollower = s.follower;
    s.shell.guard(*s.tutoOB); // never under the result screen
    // The aim has said its piece once the ball is struck: the markers go, and the ball is what shows.
    const PathFollower* follower = s.follower;
    const auto struck = [follower] { return follower->speedPerSecond > 0.0f; };
    s.shell.guard(*s.mouseStartOB, struck);
    s.shell.guard(*s.mouseEndOB, struck);
}

} // namespace

std::vector<ScriptStep> freeKickWinPlan() { return aimAt("aimTopRight"); }

std::vector<std::vector<ScriptStep>> freeKickLosePlans() { return {aimAt("aimKeeper"), aimAt("aimWide"), aimAt("aimHigh")}; }

void buildFreeKick(Engine& engine) {
    Stage s;
    buildShell(engine, s);
    buildWorld(engine, s);
    buildCast(engine, s);
    buildAim(engine, s);
    buildBall(engine, s);
    buildCameras(engine);
    buildUi(engine, s);
    wire(engine, s);
}

} // namespace md
