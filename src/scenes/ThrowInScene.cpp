#include "scenes/ThrowInScene.h"

#include <cassert>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "passing/ThrowController.h"
#include "platform/anim/Character.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "scenes/HeldBetweenHands.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/LooseBall.h"
#include "scenes/PathEndMarker.h"
#include "scenes/SceneKit.h"
#include "setpiece/Ball.h"

namespace md {

using namespace throwin;

namespace {

constexpr Color kAimLine = Color::rgb(255, 214, 40, 0.95f);
constexpr Color kAimLineEnd = Color::rgb(255, 150, 40, 0.6f);
constexpr Color kLandingMark = Color::rgb(255, 214, 40, 0.9f);
constexpr Color kGridTint = Color::rgb(255, 255, 255, 0.1f);
constexpr Color kReceiverRing = Color::rgb(120, 255, 140, 0.75f);
constexpr Color kOpponentRing = Color::rgb(255, 90, 80, 0.6f);
/// The flying ball waits under the grass beneath the thrower until aiming puts the path's start in his hands.
constexpr Vec3 kBallHidden{kThrowerSpot.x, kGroundY - 0.6f, kThrowerSpot.z};
/// The runners' bodies as the ball meets them.
constexpr float kRunnerRadius = 0.35f;
constexpr float kRunnerHeight = 1.8f;
/// The pace the receiver's touch takes the ball on at (metres per second): one he keeps up with.
constexpr float kTakenOnSpeed = 4.5f;

// Plan times (real seconds from the scene's load): aiming opens at 1.55 s.
constexpr double kPlanDragAt = 2.0;
constexpr double kPlanDragSeconds = 0.6;

/// Scene content of the aim: while the finger is held during aiming but off the grid (on the sky, on
/// the grass behind the line), the landing mark pulses, to show that the throw goes where it stands. Once
/// aiming has closed, the grid's collider goes, so the ball rolls on the grass and not on the grid
/// (which lies at the ball's centre height, the height of the landing points).
class OffGridAim : public Cloneable<OffGridAim, Behaviour> {
public:
    const ThrowController* thrower = nullptr;
    Collider* grid = nullptr;
    GameObject* mark = nullptr; ///< the landing mark
    static constexpr float kPulseHz = 3.0f;
    static constexpr float kPulseGrow = 0.6f; ///< largest extra share of the mark's size

    void update() override {
        if (thrower->aimingOpen()) opened = true;
        else if (opened) grid->enabled = false;
        Input& in = input();
        bool off = false;
        if (in.held() && thrower->aimingOpen()) {
            const auto hit = engine().physics().raycast(engine().screenRay(in.position()));
            off = !hit || hit->tag != "Gridd";
        }
        clock = off ? clock + engine().deltaTime() : 0.0f;
        const float grow = off ? kPulseGrow * 0.5f * (1.0f - std::cos(clock * kPulseHz * 2.0f * glm::pi<float>())) : 0.0f;
        mark->transform.localScale = Vec3{1.0f + grow, 1.0f, 1.0f + grow};
        pulsing = off;
    }
    /// True while a held press is off the grid (tools, tests).
    bool showing() const { return pulsing; }

private:
    float clock = 0.0f;
    bool pulsing = false;
    bool opened = false;
};

/// Scene content of the flight view: wherever the controller's move puts the camera (behind the landing
/// point), the view looks at the middle of the ball and the two runners along the throw, turned no more
/// than a little to either side and never round, and narrows to the least view that still holds all three
/// with a margin, so they stay on screen and as large as they can be. When no view from the camera's place
/// holds them (it races ahead of the ball and the runners on a long throw, and they are then behind it),
/// the eye pulls back along the throw's line, a little up and over behind them, until they are framed from
/// behind and above, in the middle of the picture; it comes back in gently as they catch up. The picture
/// never turns round: the heading stays within 20 degrees of the throw's line and turns slowly. When even the furthest eye cannot hold all three, it holds the ball
/// and the runner nearer to it. The view widens and the eye pulls back at once when something would leave
/// the picture; the point it looks at, the heading and the way back in follow smoothly.
class FlightFraming : public Cloneable<FlightFraming, Behaviour> {
public:
    VirtualCamera* view = nullptr;
    GameObject* ball = nullptr;
    GameObject* receiver = nullptr;
    GameObject* opponent = nullptr;
    /// The narrowest and widest vertical views (degrees).
    static constexpr float kNarrowest = 24.0f;
    static constexpr float kWidest = 80.0f;
    /// The eye pulls back until this view holds what it shows (degrees): wide, not stretched at the edges.
    static constexpr float kPulledBackView = 60.0f;
    /// Room round what it holds: the share of the half-view it may fill.
    static constexpr float kFill = 0.9f;
    /// How fast the look point follows and the view narrows, and how fast the eye comes back in (per second).
    static constexpr float kFollowRate = 5.0f;
    static constexpr float kComeInRate = 1.5f;
    /// The heading follows at this rate (per second), never faster than kMostTurnSpeed (radians a second).
    static constexpr float kTurnRate = 3.0f;
    static constexpr float kMostTurnSpeed = 0.45f;
    /// The most it turns off the line of the throw (radians, 20 degrees each way).
    static constexpr float kMostTurn = 0.35f;
    /// Its steepest look: this much ahead for each metre down (about 87 degrees down).
    static constexpr float kSteepest = 0.05f;
    /// The eye pulls back along the throw's line and rises kRise for each metre back, at most kMostPullBack
    /// (metres, searched in steps).
    static constexpr float kRise = 0.15f;
    static constexpr float kMostPullBack = 40.0f;
    static constexpr float kPullStep = 0.1f;
    /// Pulled back this far (metres), the eye is right behind what it shows.
    static constexpr float kOverWithin = 10.0f;
    /// A pulled-back eye must see what it shows this near the middle of the picture (tangent of the angle).
    static constexpr float kCentred = 0.05f;

    void update() override {
        const float dt = engine().deltaTime();
        // The controller's move steps the camera after this update: frame from where it will be.
        const Vec3 now = view->transform().position();
        const Vec3 body = started ? now + (now - lastBody) : now;
        lastBody = now;
        const Vec3 at = ball->transform.position();
        const float toReceiver = glm::distance(receiver->transform.position(), at);
        const float toOpponent = glm::distance(opponent->transform.position(), at);
        const GameObject* nearer = toReceiver <= toOpponent ? receiver : opponent;
        const std::vector<Vec3> all = held({receiver, opponent}), two = held({nearer});
        if (!started) {
            look = middleOf(all);
            heading = headingTo(body, look);
        }
        const auto pullFor = [&](const std::vector<Vec3>& points) {
            return pullBackFor(points, body, started ? look + (middleOf(points) - look) * follow(dt) : middleOf(points));
        };
        const float pullAll = pullFor(all);
        const std::vector<Vec3>& shown = pullAll <= kMostPullBack ? all : two;
        const float wantedPull = &shown == &all ? pullAll : std::min(pullFor(two), kMostPullBack);
        look = look + (middleOf(shown) - look) * (started ? follow(dt) : 1.0f);
        // Out at once, back in gently.
        pull = !started || wantedPull > pull ? wantedPull : pull + (wantedPull - pull) * (1.0f - std::exp(-kComeInRate * dt));
        const Vec3 eye = eyeAt(body, pull, look.x);
        // The heading turns gently towards the look point, kept near the throw's line.
        if (started && look.z < eye.z - 0.5f) {
            const float turn = headingTo(eye, look) - heading;
            const float step = turn * (1.0f - std::exp(-kTurnRate * dt));
            heading += std::clamp(step, -kMostTurnSpeed * dt, kMostTurnSpeed * dt);
        }
        // Tipped up or down so what it shows sits in the middle of the picture; the tip follows smoothly.
        const Vec3 straight = aimAt(eye, look, heading);
        const float wantedTilt = centringTilt(shown, eye, straight);
        tilt = started ? tilt + (wantedTilt - tilt) * follow(dt) : wantedTilt;
        const Vec3 aim = tipped(eye, straight, tilt);
        const float fit = std::clamp(fovFor(shown, eye, aim), kNarrowest, kWidest);
        fov = !started || fit > fov ? fit : fov + (fit - fov) * follow(dt);
        started = true;
        view->eyeOffset = eye - body;
        // A turn, not a point to look at, so the view cannot flip if the eye ends a little off.
        view->hasLookAt = false;
        view->transform().setRotation(lookRotation(aim - eye));
        view->fovDegrees = fov;
    }

private:
    static float follow(float dt) { return 1.0f - std::exp(-kFollowRate * dt); }
    /// The ball and the feet and heads of `runners`.
    std::vector<Vec3> held(std::initializer_list<const GameObject*> runners) const {
        std::vector<Vec3> points{ball->transform.position()};
        for (const GameObject* runner : runners) {
            const Vec3 feet = runner->transform.position();
            points.push_back(feet);
            points.push_back(feet + Vec3{0.0f, kRunnerHeight, 0.0f});
        }
        return points;
    }
    static Vec3 middleOf(const std::vector<Vec3>& points) {
        Vec3 low = points.front(), high = points.front();
        for (const Vec3& p : points) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        return (low + high) * 0.5f;
    }
    /// Heading (radians from −z towards +x) from the eye to `target`, kept near the throw's line.
    static float headingTo(Vec3 eye, Vec3 target) {
        return std::clamp(std::atan2(target.x - eye.x, eye.z - target.z), -kMostTurn, kMostTurn);
    }
    /// The eye pulled back `by` metres from the camera's body, along the throw's line (+z) and rising, and
    /// over towards the line of what it shows (at `sideX`) as it goes back: behind them, not off to a side.
    static Vec3 eyeAt(Vec3 body, float by, float sideX) {
        const float back = by / std::sqrt(1.0f + kRise * kRise);
        const float over = std::min(1.0f, by / kOverWithin);
        return body + Vec3{(sideX - body.x) * over, back * kRise, back};
    }
    /// The least pull-back (in steps) from which the pulled-back view holds `points` looking at `target`
    /// on the heading; past kMostPullBack when none does.
    float pullBackFor(const std::vector<Vec3>& points, Vec3 body, Vec3 target) const {
        for (float by = 0.0f; by <= kMostPullBack; by += kPullStep) {
            const Vec3 eye = eyeAt(body, by, target.x);
            const Vec3 straight = aimAt(eye, target, heading);
            const Vec3 aim = tipped(eye, straight, centringTilt(points, eye, straight));
            if (by == 0.0f ? fovFor(points, eye, aim) <= kWidest
                           : fovFor(points, eye, aim) <= kPulledBackView && offCentre(points, eye, aim) < kCentred)
                return by;
        }
        return kMostPullBack + 1.0f;
    }
    /// The point to look at: `target`'s depth below the eye, on `heading`, tipped down no further than
    /// the steepest look.
    static Vec3 aimAt(Vec3 eye, Vec3 target, float heading) {
        const Vec3 ahead = target - eye;
        const float reach = std::max(std::hypot(ahead.x, ahead.z), kSteepest * std::fabs(ahead.y));
        return eye + Vec3{reach * std::sin(heading), ahead.y, -reach * std::cos(heading)};
    }
    /// How much further down (radians) to tip the look at `aim` so `points` are as far above the picture's
    /// middle as below it, if all are in front of the eye; the tipped look no steeper than the steepest.
    static float centringTilt(const std::vector<Vec3>& points, Vec3 eye, Vec3 aim) {
        float tilt = 0.0f;
        for (int pass = 0; pass < 2; ++pass) {
            const float off = offCentreBy(points, eye, tipped(eye, aim, tilt));
            if (std::isnan(off)) break;
            tilt -= std::atan(off);
        }
        return tilt;
    }
    /// How far (as the tangent of the angle) the middle of `points` sits above the middle of the look at
    /// `aim`; not a number when one is behind the eye.
    static float offCentreBy(const std::vector<Vec3>& points, Vec3 eye, Vec3 aim) {
        const Quat turn = glm::inverse(lookRotation(aim - eye));
        float low = 1e9f, high = -1e9f;
        for (const Vec3& p : points) {
            const Vec3 local = turn * (p - eye);
            if (local.z <= 0.1f) return std::nanf("");
            low = std::min(low, local.y / local.z);
            high = std::max(high, local.y / local.z);
        }
        return (low + high) * 0.5f;
    }
    static float offCentre(const std::vector<Vec3>& points, Vec3 eye, Vec3 aim) {
        const float off = offCentreBy(points, eye, aim);
        return std::isnan(off) ? 1e9f : std::fabs(off);
    }
    /// `aim` tipped `tilt` radians further down about the eye, on the same heading, no steeper than the
    /// steepest look.
    static Vec3 tipped(Vec3 eye, Vec3 aim, float tilt) {
        const Vec3 ahead = aim - eye;
        const float reach = std::hypot(ahead.x, ahead.z);
        const float down = std::clamp(std::atan2(-ahead.y, reach) + tilt, -1.2f, std::atan(1.0f / kSteepest));
        const float length = glm::length(ahead);
        const Vec3 along = Vec3{ahead.x, 0.0f, ahead.z} / reach;
        return eye + (along * std::cos(down) + Vec3{0.0f, -std::sin(down), 0.0f}) * length;
    }
    /// The vertical view (degrees) that holds `points` looking from `eye` at `aim` (the horizontal view
    /// of the portrait screen the levels are laid out for is the narrower one); past kWidest when one is
    /// behind the eye.
    static float fovFor(const std::vector<Vec3>& points, Vec3 eye, Vec3 aim) {
        const Quat turn = glm::inverse(lookRotation(aim - eye));
        float needed = 0.0f;
        for (const Vec3& p : points) {
            const Vec3 local = turn * (p - eye);
            if (local.z <= 0.1f) return 180.0f;
            needed = std::max({needed, std::fabs(local.y) / local.z, std::fabs(local.x) / (local.z * Camera::kDesignAspect)});
        }
        return glm::degrees(2.0f * std::atan(needed / kFill));
    }

    bool started = false;
    Vec3 lastBody{0.0f};
    Vec3 look{0.0f};
    float heading = 0.0f;
    float pull = 0.0f;
    float tilt = 0.0f;
    float fov = kWidest;
};

/// Yaw (degrees, 0 faces +z) that turns a character at `from` towards `to`.
float yawTowards(Vec3 from, Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

GameObject& point(Engine& engine, const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject& g = engine.spawn(name, parent);
    g.transform.setPosition(at);
    return g;
}

/// A flat ring on the grass, `diameter` across (drawn unlit so it reads from the camera).
MeshRenderer& ring(GameObject& g, float diameter, Color color) {
    auto& r = g.add<MeshRenderer>(Primitive::Cylinder, color);
    r.offset = glm::scale(glm::translate(Mat4{1.0f}, {0.0f, 0.012f, 0.0f}), Vec3{diameter, 0.004f, diameter});
    r.unlit = true;
    return r;
}

/// A runner's body as the ball meets it: a trigger capsule from the feet up, tagged for the ball.
void runnerTrigger(GameObject& runner, const std::string& tag) {
    runner.tag = tag;
    runner.add<Collider>(Collider::capsule(kRunnerRadius, kRunnerHeight, {0.0f, kRunnerHeight * 0.5f, 0.0f}), true);
}

/// What the later steps of the build need of the earlier ones.
struct ThrowInScene {
    LevelShell shell;
    Character opponent{};
    GameObject* goalkpref = nullptr;
    GameObject* grid = nullptr;
    Collider* gridBox = nullptr;
    GameObject* refpoint = nullptr;
    Path* pathSpline = nullptr;
    LineRenderer* linemeshren = nullptr;
    GameObject* ballposref = nullptr;
    BallParts shown{};
    GameObject* ball = nullptr;
    BallParts flying{};
    PathFollower* follower = nullptr;
    VirtualCamera* vcam1 = nullptr;
    GameObject* vcam2ref = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* tutoOB = nullptr;
    const Character& thrower() const { return shell.side[0]; }
    const Character& receiver() const { return shell.side[1]; }
};

/// Shell: pitch, result screens; the thrower and the receiver are the player's side.
LevelShell buildShell(Engine& engine) {
    LevelShellOptions options;
    CharacterDef thrower;
    thrower.name = "playerAnim";
    thrower.position = kThrowerSpot;
    thrower.yawDegrees = 180.0f;
    options.side.push_back(thrower);
    CharacterDef receiver;
    receiver.name = "friendref";
    receiver.position = kReceiverSpot;
    receiver.yawDegrees = yawTowards(kReceiverSpot, kThrowerSpot);
    options.side.push_back(receiver);
    return buildLevelShell(engine, options);
}

/// The receiver is the ball's "Friend", with a ring at his feet; the opponent marking him is its "Enemy";
/// and when the opponent has the ball, the receiver turns to his own goal, far left (goalkpref).
void buildCast(Engine& engine, ThrowInScene& s) {
    runnerTrigger(*s.receiver().root, "Friend");
    ring(engine.spawn("receiverRing", s.receiver().root), 1.1f, kReceiverRing);

    CharacterDef opponentDef;
    opponentDef.name = "enemyref";
    opponentDef.position = kOpponentSpot;
    opponentDef.yawDegrees = yawTowards(kOpponentSpot, kThrowerSpot);
    opponentDef.shirt = Color::rgb(30, 90, 200);
    opponentDef.shorts = Color::rgb(250, 250, 250);
    opponentDef.socks = Color::rgb(30, 90, 200);
    opponentDef.hair = Color::rgb(20, 20, 20);
    s.opponent = spawnCharacter(engine, opponentDef);
    runnerTrigger(*s.opponent.root, "Enemy");
    ring(engine.spawn("opponentRing", s.opponent.root), 1.1f, kOpponentRing);

    s.goalkpref = &point(engine, "goalkpref", {-46.0f, kGroundY, -19.0f});
}

/// The aiming grid over the grass in front of the thrower (rays only; the ball never meets it), the throw
/// path (the code sets both points when aiming opens), and the drawn path with the landing mark at its end.
void buildAim(Engine& engine, ThrowInScene& s) {
    s.grid = &point(engine, "Gridd", kGridCentre);
    s.grid->tag = "Gridd";
    s.gridBox = &s.grid->add<Collider>(Collider::box({kGridSize.x, 0.04f, kGridSize.y}, {0.0f, -0.02f, 0.0f}));
    s.gridBox->layer = Layers::Pick;
    s.grid->add<MeshRenderer>(Primitive::Box, kGridTint).offset =
        glm::scale(glm::translate(Mat4{1.0f}, {0.0f, -kBallRadius + 0.008f, 0.0f}), Vec3{kGridSize.x, 0.004f, kGridSize.y});

    s.refpoint = &point(engine, "refpoint", kDefaultLanding);

    s.pathSpline = &engine.spawn("pathSpline").add<Path>();
    s.pathSpline->points = {PathPoint{kBallHidden, kBallHidden, kBallHidden},
                            PathPoint{kDefaultLanding, kDefaultLanding, kDefaultLanding}};

    s.linemeshren = &engine.spawn("linemeshren").add<LineRenderer>();
    s.linemeshren->width = 0.09f;
    s.linemeshren->color = kAimLine;
    s.linemeshren->endColor = kAimLineEnd;
    s.ballposref = &point(engine, "ballposref", {kDefaultLanding.x, kGroundY, kDefaultLanding.z});
    ring(*s.ballposref, 0.7f, kLandingMark);
    auto& followEnd = s.ballposref->add<PathEndMarker>();
    followEnd.path = s.pathSpline;
    followEnd.offset = {0.0f, -kBallRadius, 0.0f};
}

/// The ball the thrower lifts in the intro (a copy that ignores every contact), and the ball that flies:
/// held by the thrower, still at the path's start until the release. A touch lets it go from the path:
/// the receiver's push (along the ball's forward, which turns as he faces) carries it on ahead of him at a
/// running pace; after the opponent's it drops at his feet.
void buildBalls(Engine& engine, ThrowInScene& s) {
    s.shown = spawnBall(engine, "fakeball", kThrowerSpot + Vec3{0.0f, 1.3f, -0.3f});
    s.shown.ball->fakeball = true;
    s.shown.object->get<BlobShadow>()->groundY = kGroundY;
    s.shown.object->add<HeldBetweenHands>().holder = s.thrower().animator;
    s.ball = &point(engine, "ball", s.shown.object->transform.position(), s.shown.object);

    s.flying = spawnBall(engine, "ballref", kBallHidden);
    s.flying.object->transform.setParent(&s.thrower().root->transform, true);
    s.flying.object->get<BlobShadow>()->groundY = kGroundY;
    s.follower = &s.flying.object->add<PathFollower>();
    s.follower->path = s.pathSpline;
    s.follower->speedPerSecond = 0.0f;
    auto& loose = s.flying.object->add<LooseBall>();
    loose.follower = s.follower;
    loose.rb = s.flying.rb;
    loose.keepWhenStopped = 0.0f;
    loose.liftWhenStopped = 0.0f;
    loose.facing = &s.receiver().root->transform;
    loose.maxSpeed = kTakenOnSpeed;
}

/// The aiming view over the thrower's shoulder, and the flight view that follows the throw (FlightFraming
/// turns and narrows it).
void buildCameras(Engine& engine, ThrowInScene& s) {
    s.vcam1 = &virtualCamera(engine, "vcam1", {.at = {6.2f, kGroundY + 5.2f, 21.5f}, .lookAt = Vec3{5.6f, kGroundY, 6.0f},
                                               .priority = 100, .fov = 55.0f});
    s.vcam2 = &virtualCamera(engine, "vcam2ref", {.at = {6.0f, kGroundY + 9.0f, 19.5f}, .lookAt = std::nullopt,
                                                  .priority = 10, .fov = FlightFraming::kWidest});
    s.vcam2ref = &s.vcam2->gameObject();

    auto& framing = s.vcam2ref->add<FlightFraming>();
    framing.view = s.vcam2;
    framing.ball = s.flying.object;
    framing.receiver = s.receiver().root;
    framing.opponent = s.opponent.root;
}

/// Plain points on the grid that the scripted plans aim at.
void buildPlanTargets(Engine& engine) {
    point(engine, "aimPastReceiver", {3.0f, kRestY, 2.0f});
    point(engine, "aimOpponent", {kOpponentSpot.x - 0.1f, kRestY, kOpponentSpot.z + 0.5f});
    point(engine, "aimWideOfOpponent", {10.5f, kRestY, 6.0f});
}

/// The controller, wired to the scene; the landing mark pulses while a press is off the grid.
ThrowController& wire(Engine& engine, ThrowInScene& s) {
    auto& c = engine.spawn("ThrowController").add<ThrowController>();
    c.goalkpref = s.goalkpref;
    c.playerAnim = s.thrower().animator;
    c.ball = &s.ball->transform;
    c.refpoint = &s.refpoint->transform;
    c.ballref = s.flying.object;
    c.pathSpline = s.pathSpline;
    c.enemyref = s.opponent.root;
    c.friendref = s.receiver().root;
    c.fakeball = s.shown.object;
    c.ballposref = s.ballposref;
    c.vcam2ref = s.vcam2ref;
    c.vcam1 = s.vcam1;
    c.vcam2 = s.vcam2;
    c.pathFollower = s.follower;
    c.friend_ = s.receiver().animator;
    c.enemy = s.opponent.animator;
    c.linemeshren = s.linemeshren;
    wireLevel(c, s.shell, s.tutoOB);
    auto& offGrid = s.grid->add<OffGridAim>();
    offGrid.thrower = &c;
    offGrid.grid = s.gridBox;
    offGrid.mark = s.ballposref;

    s.flying.ball->thrw = &c;
    return c;
}

/// Press on the grid, drag to `target` and let go.
std::vector<ScriptStep> throwTo(const std::string& target) {
    return {ScriptStep{kPlanDragAt, "drag-object", {"Gridd", target, std::to_string(kPlanDragSeconds)}}};
}

} // namespace

std::vector<ScriptStep> throwInWinPlan() { return throwTo("aimPastReceiver"); }

std::vector<std::vector<ScriptStep>> throwInLosePlans() { return {throwTo("aimOpponent"), throwTo("aimWideOfOpponent")}; }

void buildThrowIn(Engine& engine) {
    ThrowInScene s{buildShell(engine)};
    buildCast(engine, s);
    buildAim(engine, s);
    buildBalls(engine, s);
    buildCameras(engine, s);
    // Tutorial hint (shown on a first play); it goes with the aim at the throw (the controller leaves it
    // up through the flight).
    s.tutoOB = &spawnHintPanel(engine, "throwCanvas", "Hold and drag to aim\nLet go to throw");
    s.shell.guard(*s.tutoOB, [mark = s.ballposref] { return !mark->activeSelf(); });
    buildPlanTargets(engine);
    [[maybe_unused]] const ThrowController& c = wire(engine, s);

    assert(c.loadVal && c.ballref && c.pathSpline && c.linemeshren && c.friend_ && c.enemy);
}

} // namespace md
