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

} // namespace

std::vector<ScriptStep> freeKickWinPlan() { return aimAt("aimTopRight"); }

std::vector<std::vector<ScriptStep>> freeKickLosePlans() { return {aimAt("aimKeeper"), aimAt("aimWide"), aimAt("aimHigh")}; }

void buildFreeKick(Engine& engine) {
    // ---- Shell: pitch, the player's kicker, result screens ----
    LevelShellOptions options;
    CharacterDef kicker;
    kicker.name = "shooter";
    // Beside and behind the ball, turned toward it: his right foot meets it at the strike.
    kicker.position = {kBallSpot.x - 0.95f, kTurfY, kBallSpot.z - 0.75f};
    kicker.yawDegrees = 50.0f;
    kicker.chooser = ClipChooser::standingPlayer();
    options.side.push_back(kicker);
    LevelShell shell = buildLevelShell(engine, options);
    Animator& shooter = *shell.side[0].animator;

    // ---- Turf and goal ----
    spawnTurf(engine, {kGoalLine.x, kGoalLine.z - 8.0f}, {70.0f, 60.0f});
    GoalOptions goalOptions;
    goalOptions.lineCentre = kGoalLine;
    const GoalParts goal = spawnGoal(engine, goalOptions);

    // ---- Out zones round the mouth, at the net trigger's depth ----
    const float mouthHalf = kGoalWidth * 0.5f;
    const float zLo = kGoalLine.z + 0.2f, zHi = zLo + kZoneDepth;
    const float wide = kGridSize.x * 0.5f + 2.0f;
    outZone(engine, "outLeft", {kGoalLine.x - wide, kTurfY - 1.0f, zLo}, {kGoalLine.x - mouthHalf - kZoneGap, kZoneTop, zHi});
    outZone(engine, "outRight", {kGoalLine.x + mouthHalf + kZoneGap, kTurfY - 1.0f, zLo}, {kGoalLine.x + wide, kZoneTop, zHi});
    outZone(engine, "outTop", {kGoalLine.x - wide, kTurfY + kGoalHeight + kZoneGap, zLo}, {kGoalLine.x + wide, kZoneTop, zHi});

    // ---- Goalkeeper on his line, the blocker ----
    const Character keeper = spawnCharacter(engine, goalkeeperDef("goalkeeperOB", kKeeperSpot));
    blockOnBones(keeper);

    // ---- Aiming grid ----
    const DragPlane grid = spawnDragPlane(engine, "Gridd", kGridCentre, kGridSize, true, true);
    (void)grid;
    GameObject& refpoint = engine.spawn("refpoint");
    refpoint.transform.localPosition = {kGoalLine.x, kTurfY, kAimZ};

    // ---- Aim markers: the drag's start and the aim with its trail ----
    GameObject& mouseStartOB = marker(engine, "mouseStartOB", 0.16f, kStartColor);
    GameObject& mouseEndOB = marker(engine, "mouseEndOB", 0.34f, kAimColor);
    auto& trr = mouseEndOB.add<TrailRenderer>();
    trr.emitting = false;
    trr.lifetime = 0.6f;
    trr.width = 0.12f;
    trr.color = Color{1.0f, 0.84f, 0.16f, 0.85f};

    // ---- The spray ring round the ball, gone once the kick is taken ----
    GameObject& fakeball = engine.spawn("fakeball");
    fakeball.transform.localPosition = {kBallSpot.x, kTurfY + 0.006f, kBallSpot.z};
    auto& ring = fakeball.add<MeshRenderer>(Primitive::Cylinder, kSpray);
    ring.offset = glm::scale(Mat4{1.0f}, Vec3{0.75f, 0.004f, 0.75f});

    // ---- Shot path: two points, from the ball to the aim (rewritten at the kick) ----
    GameObject& pathObject = engine.spawn("pathSpline");
    auto& pathSpline = pathObject.add<Path>();
    pathSpline.points = {PathPoint{kBallSpot, kBallSpot, kBallSpot},
                         PathPoint{Vec3{kGoalLine.x, kBallRestY + 1.0f, kAimZ}, Vec3{kGoalLine.x, kBallRestY + 1.0f, kAimZ},
                                   Vec3{kGoalLine.x, kBallRestY + 1.0f, kAimZ}}};

    // ---- Ball: still on its path until the strike sets the speed ----
    const BallParts ball = spawnBall(engine, "ball", kBallSpot);
    auto& follower = ball.object->add<PathFollower>();
    follower.path = &pathSpline;
    follower.speedPerSecond = 0.0f;
    // Once the path lets it go the ball plays on: into the net, wide or over, or back off the keeper.
    auto& loose = ball.object->add<LooseBall>();
    loose.follower = &follower;
    loose.rb = ball.rb;
    loose.keepAtEnd = 0.5f; // the net takes the pace off it
    loose.dropAtEnd = 2.5f; // and the ball drops into it, not hanging under the bar

    // ---- Camera behind the ball ----
    GameObject& camObject = engine.spawn("vcam");
    camObject.transform.localPosition = {kGoalLine.x + 0.5f, kTurfY + 3.4f, kBallSpot.z - 7.0f};
    auto& cam = camObject.add<VirtualCamera>();
    cam.fovDegrees = 62.0f;
    cam.hasLookAt = true;
    cam.lookAtPoint = {kGoalLine.x, kTurfY + 0.4f, kGoalLine.z};

    // ---- Tutorial hint (shown on a first play), low on the screen ----
    const HintPlacement low{.anchor = {0.5f, 0.0f}, .position = {0.0f, 330.0f}, .size = {900.0f, 230.0f}, .fontSize = 58.0f};
    GameObject& tutoOB = spawnHintPanel(engine, "fkCanvas", "Drag on the goal to aim\nLet go to shoot", low);

    // ---- Plan targets for scripted input (plain points on the grid) ----
    planTarget(engine, "aimTopRight", {2.9f, 1.9f});
    planTarget(engine, "aimTopLeft", {-2.9f, 1.9f});
    planTarget(engine, "aimKeeper", {0.8f, 1.0f});
    planTarget(engine, "aimWide", {4.6f, 1.0f});
    planTarget(engine, "aimHigh", {0.5f, 3.4f});

    // ---- The controller ----
    GameObject& controllerObject = engine.spawn("FreekickController");
    auto& c = controllerObject.add<FreekickController>();
    c.kale = goal.kale;
    c.trr = &trr;
    c.balltr = ball.trail;
    c.fakeball = &fakeball;
    c.ball = &ball.object->transform;
    c.refpoint = &refpoint.transform;
    c.ballref = ball.object;
    c.pathSpline = &pathSpline;
    c.pathFollower = &follower;
    c.linemeshren = &ring;
    c.mouseStartOB = &mouseStartOB;
    c.mouseEndOB = &mouseEndOB;
    c.shooter = &shooter;
    c.goalkeeper = keeper.animator;
    c.goalkeeperOB = keeper.root;
    c.winn = shell.winn;
    c.faill = shell.faill;
    c.tutoOB = &tutoOB;
    c.loadVal = shell.loadVal;

    ball.ball->frc = &c;
    ball.ball->pathFollower = &follower;
    shell.guard(tutoOB); // never under the result screen
    // The aim has said its piece once the ball is struck: the markers go, and the ball is what shows.
    const auto struck = [&follower] { return follower.speedPerSecond > 0.0f; };
    shell.guard(mouseStartOB, struck);
    shell.guard(mouseEndOB, struck);
}

} // namespace md
