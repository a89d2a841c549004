#include "scenes/DefensiveWallScene.h"

#include <cassert>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "career/AutoplayPlan.h"
#include "career/LoadVal.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/path/Path.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelPlans.h"
#include "scenes/LevelShell.h"
#include "scenes/SlowMotionCue.h"
#include "setpiece/Ball.h"
#include "setpiece/wallController.h"
#include "scenes/SceneKit.h"

namespace md {

using namespace defensivewall;

namespace {

constexpr Color kPathColor = Color::rgb(255, 214, 40, 0.95f);
constexpr Color kPathFade = Color::rgb(255, 120, 40, 0.5f);
constexpr Color kSpray = Color::rgb(250, 250, 250, 0.8f);
constexpr Color kShootColor = Color::rgb(240, 120, 30);
constexpr int kWallPlayers = 3;
/// Shoulder to shoulder, not into each other (their crossed arms and shoulders are 0.54 m across); the
/// wall's box is as wide as the three of them.
constexpr float kWallSpacing = 0.55f;
static_assert(kWallBox.x >= kWallPlayers * kWallSpacing - 0.01f, "the wall's box covers its players");
/// The drag plane stands just behind the wall, so a press on a wall player lands next to the wall's origin.
constexpr float kGridZ = kWallStart.z + kWallBox.z * 0.5f + 0.05f;
constexpr Vec2 kGridSize{12.0f, 2.6f};

// Plan times (real seconds from the scene's load).
constexpr double kPlanDragAt = 1.0;
constexpr double kPlanDragSeconds = 1.5;
constexpr double kPlanHoldSeconds = 4.0;
constexpr double kPlanShootAfter = 0.5;

/// A wall player faces the kicker (−z), so a move toward −x is a step to his own right: the wall's
/// "Left" (toward −x) plays the walk to his right and "Right" the walk to his left. Told to "Jump" at
/// the run-up, he stands braced until WallLeap sends him up ("Leap") as the ball comes.
ClipChooser facingKickerWall() {
    return ClipChooser{Clip::WallStand,
                       {
                           ClipRule{{"Win"}, Clip::Celebrate0, {}, 0.0f, true},
                           ClipRule{{"Fail"}, Clip::Dejected},
                           ClipRule{{"Leap"}, Clip::Jump},
                           ClipRule{{"Jump"}, Clip::WallStand},
                           // The walk shows while the wall moves ("Moving", from WallWalkCue).
                           ClipRule{{"Left", "Moving"}, Clip::WalkRight},
                           ClipRule{{"Right", "Moving"}, Clip::WalkLeft},
                       }};
}

/// Scene content of the wall's jump: the level says "Jump" 0.8 s before the ball flies, so the players
/// brace and leave the ground as the ball comes at them: they leap when the flying ball is the jump's
/// rise (take-off to the top) from the wall's line, and are in the air as it gets there.
class WallLeap : public Cloneable<WallLeap, Behaviour> {
public:
    std::vector<Animator*> players;
    GameObject* ball = nullptr;
    float lineZ = 0.0f; ///< the front of the wall
    /// From "Leap" to the top of the jump (the clip's apex).
    static constexpr Seconds kRiseSeconds = 0.45f;

    void update() override {
        const float z = ball->transform.position().z;
        const Seconds dt = engine().deltaTime();
        const float speed = dt > 0.0f ? (z - lastZ) / dt : 0.0f;
        lastZ = z;
        if (leapt || players.empty() || !players.front()->getBool("Jump")) return;
        const bool coming = speed > 0.5f && (lineZ - z) <= speed * kRiseSeconds;
        const bool past = z >= lineZ;
        if (!coming && !past) return;
        leapt = true;
        for (Animator* p : players) p->setBool("Leap", true);
    }

private:
    float lastZ = 0.0f;
    bool leapt = false;
};

/// The cue of the drag: "KEEP HOLDING" while holding moves the wall (its players' walk bools are on from
/// the press on the grid until the release, and the wall is stepping after the finger), before the kick.
/// A finger held beyond the wall's reach, or on it once it has closed in, moves nothing: the cue goes and
/// the players stand ("Moving", which their walk needs, is on only while the wall moves).
class WallWalkCue : public Cloneable<WallWalkCue, Behaviour> {
public:
    std::vector<Animator*> players;
    GameObject* cue = nullptr;
    GameObject* button = nullptr; ///< the shoot button: the cue goes with it at the kick
    GameObject* wall = nullptr;
    /// A step of at least this much in a tick is the wall moving (below it, the last few centimetres
    /// it creeps as it closes on the finger, the wall looks still).
    static constexpr float kMovingStep = 0.001f;
    /// The walk goes on this long after the last step, so one still tick does not stop it.
    static constexpr Seconds kStopAfterSeconds = 0.1f;

    void start() override { lastX = wall->transform.position().x; }
    void update() override {
        const float x = wall->transform.position().x;
        sinceStep = std::abs(x - lastX) >= kMovingStep ? 0.0f : sinceStep + engine().deltaTime();
        lastX = x;
        bool walking = false;
        for (Animator* p : players) walking = walking || p->getBool("Left") || p->getBool("Right");
        const bool moving = walking && sinceStep < kStopAfterSeconds;
        if (moving != shown)
            for (Animator* p : players) p->setBool("Moving", moving);
        shown = moving;
        cue->setActive(moving && button->activeSelf());
    }

private:
    float lastX = 0.0f;
    Seconds sinceStep = kStopAfterSeconds;
    bool shown = false;
};

/// Scene content of the beaten wall: hands on their heads, the players' elbows would go into each other
/// shoulder to shoulder, so as "Fail" comes they step apart to arm's length (at a walk).
class WallBreaksUp : public Cloneable<WallBreaksUp, Behaviour> {
public:
    std::vector<Animator*> players; ///< left to right along the wall, children of the wall
    static constexpr float kApart = 1.05f;      ///< metres between neighbours once beaten (elbows out)
    static constexpr float kStepSpeed = 0.5f;   ///< metres per second

    void update() override {
        if (players.empty() || !players.front()->getBool("Fail")) return;
        const float middle = 0.5f * static_cast<float>(players.size() - 1);
        const float most = kStepSpeed * engine().deltaTime();
        for (std::size_t i = 0; i < players.size(); ++i) {
            Transform& t = players[i]->transform();
            const float want = (static_cast<float>(i) - middle) * kApart;
            t.localPosition.x += glm::clamp(want - t.localPosition.x, -most, most);
        }
    }
};

/// Where the path from the ball to `end` crosses the front of the wall's line.
Vec3 wallCrossing(Vec3 end) {
    Path p;
    p.points = {PathPoint{kBallSpot, kBallSpot, kStartHandleOut}, PathPoint{end, kEndHandleIn, end}};
    const float frontZ = kWallStart.z - kWallBox.z * 0.5f;
    Vec3 best = kBallSpot;
    for (const Vec3& q : p.sample(400))
        if (std::abs(q.z - frontZ) < std::abs(best.z - frontZ)) best = q;
    return best;
}

GameObject& planTarget(Engine& engine, const std::string& name, float x) {
    GameObject& g = engine.spawn(name);
    g.transform.localPosition = {x, kWallStart.y, kGridZ};
    return g;
}

std::string aimName(bool kickFromLeft) { return kickFromLeft ? "wallAimLeft" : "wallAimRight"; }

std::vector<ScriptStep> moveWallThenShoot(const std::string& target) {
    const double holdAt = kPlanDragAt + kPlanDragSeconds + 0.2;
    const double shootAt = holdAt + kPlanHoldSeconds + kPlanShootAfter;
    return {
        ScriptStep{kPlanDragAt, "drag-object", {"wallref", target, std::to_string(kPlanDragSeconds)}},
        // Hold on the spot while the wall closes the last of the gap.
        ScriptStep{holdAt, "drag-object", {target, target, std::to_string(kPlanHoldSeconds)}},
        ScriptStep{shootAt, "press-button", {"btnn"}},
    };
}

} // namespace

std::vector<ScriptStep> wallWinPlan(bool kickFromLeft) { return moveWallThenShoot(aimName(kickFromLeft)); }

std::vector<ScriptStep> wallFirstPlayWinPlan() { return wallWinPlan(false); }

std::vector<std::vector<ScriptStep>> wallLosePlans() {
    return {
        // The wall stays between the two paths.
        {ScriptStep{kPlanDragAt, "press-button", {"btnn"}}},
        // The wall goes onto the path of the other side.
        moveWallThenShoot(aimName(true)),
    };
}

void buildDefensiveWall(Engine& engine) {
    // ---- Shell: pitch, result screens; the wall is the player's side ----
    LevelShell shell = buildLevelShell(engine);

    // ---- Turf and goal (the ball meets only the wall here: no net trigger) ----
    spawnTurf(engine, {kGoalLine.x, 6.0f}, {70.0f, 70.0f});
    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;
    const GoalParts goal = spawnGoal(engine, goalOptions);

    // ---- Goalkeeper ----
    const Character keeper = spawnCharacter(engine, goalkeeperDef("goalkeeper", {kGoalLine.x, kTurfY, kGoalLine.z - 0.4f}));

    // ---- The wall: three players on a trigger box tagged "wall", armed by the kick ----
    GameObject& wallref = engine.spawn("wallref");
    wallref.tag = "wall";
    wallref.transform.localPosition = kWallStart;
    auto& wallBox = wallref.add<Collider>(Collider::box(kWallBox, {0.0f, kWallBox.y * 0.5f - 1.0f, 0.0f}), true);
    wallBox.enabled = false;
    std::vector<Animator*> wallplayers;
    for (int i = 0; i < kWallPlayers; ++i) {
        CharacterDef def;
        def.name = "wallplayers[" + std::to_string(i) + "]";
        def.parent = &wallref;
        def.position = {(static_cast<float>(i) - 1.0f) * kWallSpacing, kTurfY - kWallStart.y, 0.0f};
        def.yawDegrees = 180.0f;
        def.chooser = facingKickerWall();
        const Character player = spawnCharacter(engine, def);
        shell.dress(player);
        wallplayers.push_back(player.animator);
    }
    // The spray line the wall stands on.
    GameObject& ln = engine.spawn("ln");
    auto& spray = ln.add<LineRenderer>();
    spray.points = {Vec3{kWallStart.x - 5.0f, kTurfY + 0.02f, kWallStart.z - 0.35f},
                    Vec3{kWallStart.x + 5.0f, kTurfY + 0.02f, kWallStart.z - 0.35f}};
    spray.width = 0.1f;
    spray.color = spray.endColor = kSpray;

    // ---- Drag plane behind the wall (its lines stay hidden: the spray line marks the wall's track) ----
    const DragPlane grid = spawnDragPlane(engine, "gridd", {kWallStart.x, kTurfY + kGridSize.y * 0.5f, kGridZ}, kGridSize,
                                          true, false);

    // ---- Ball, shot path and the drawn path ----
    const BallParts ball = spawnBall(engine, "ballreff", kBallSpot);
    GameObject& spcObject = engine.spawn("spc");
    auto& spc = spcObject.add<Path>();
    spc.points = {PathPoint{kBallSpot, kBallSpot, kStartHandleOut},
                  PathPoint{kEndRight, kEndHandleIn, kEndRight + Vec3{0.0f, 0.3f, 2.0f}}};
    auto& follower = ball.object->add<PathFollower>();
    follower.path = &spc;
    follower.speedPerSecond = 0.0f;
    GameObject& pathObject = engine.spawn("pathMesh");
    auto& pathMesh = pathObject.add<LineRenderer>();
    pathMesh.width = 0.1f;
    pathMesh.color = kPathColor;
    pathMesh.endColor = kPathFade;

    GameObject& poss1 = engine.spawn("poss1");
    poss1.transform.localPosition = kEndRight;
    GameObject& poss2 = engine.spawn("poss2");
    poss2.transform.localPosition = kEndLeft;

    // ---- The kicker (an opponent), hidden until the kick, and his two spots ----
    GameObject& rightpos = engine.spawn("rightpos");
    rightpos.transform.localPosition = {kBallSpot.x - 0.15f, kTurfY, kBallSpot.z - 0.9f};
    GameObject& leftpos = engine.spawn("leftpos");
    leftpos.transform.localPosition = {kBallSpot.x + 0.15f, kTurfY, kBallSpot.z - 0.9f};
    CharacterDef kickerDef;
    kickerDef.name = "shooter";
    kickerDef.position = rightpos.transform.localPosition;
    kickerDef.chooser = ClipChooser::setPieceShooter();
    kickerDef.shirt = Color::rgb(30, 90, 200);
    kickerDef.shorts = Color::rgb(250, 250, 250);
    kickerDef.socks = Color::rgb(30, 90, 200);
    kickerDef.hair = Color::rgb(20, 20, 20);
    const Character kicker = spawnCharacter(engine, kickerDef);
    kicker.root->setActive(false);

    // ---- Cameras: the placement view high behind the ball, the kicker's view for the run-up ----
    GameObject& cam1 = engine.spawn("vcam1");
    // It looks far enough up the pitch that the 11 m spot (the league's pitch draws it behind the ball)
    // lies below the screen's foot: lower down it sat in the band of the SHOOT button and the cues, and
    // read as a dot of the interface. The ball, the wall, the goal and both paths' ends stay in view.
    cam1.transform.localPosition = {kWallStart.x, kTurfY + 7.0f, kBallSpot.z - 6.0f};
    auto& vcam1 = cam1.add<VirtualCamera>();
    vcam1.priority = 100;
    vcam1.fovDegrees = 55.0f;
    vcam1.hasLookAt = true;
    vcam1.lookAtPoint = {kWallStart.x, kTurfY, kWallStart.z - 0.5f};
    GameObject& cam2 = engine.spawn("vcam2");
    cam2.transform.localPosition = {kBallSpot.x + 0.4f, kTurfY + 1.9f, kBallSpot.z - 3.2f};
    auto& vcam2 = cam2.add<VirtualCamera>();
    vcam2.priority = 10;
    vcam2.fovDegrees = 60.0f;
    vcam2.hasLookAt = true;
    vcam2.lookAtPoint = {kWallStart.x, kTurfY + 1.1f, kWallStart.z};

    // ---- UI: the shoot button and the tutorial hint ----
    GameObject& canvas = engine.spawn("wallCanvas");
    canvas.add<RectTransform>(RectTransform::fill());
    canvas.add<Canvas>();
    GameObject& btnn = engine.spawn("btnn", &canvas);
    btnn.add<RectTransform>(RectTransform::at({0.5f, 0.0f}, {0.0f, 160.0f}, {520.0f, 170.0f}));
    btnn.add<Image>(kShootColor, "round");
    auto& shootButton = btnn.add<Button>();
    GameObject& caption = engine.spawn("caption", &btnn);
    caption.add<RectTransform>(RectTransform::fill());
    caption.add<Text>("SHOOT", 84.0f, Color::rgb(255, 255, 255));

    GameObject& tutoOB =
        addHintPanel(engine, canvas, "tutoOB", "Hold on the wall and drag it\ninto the ball's path, then SHOOT");
    GameObject& holdCue = addCueBanner(engine, canvas, "holdCue", "KEEP HOLDING", {0.0f, 330.0f}, {600.0f, 110.0f}, 64.0f);
    auto& walkCue = canvas.add<WallWalkCue>();
    walkCue.players = wallplayers;
    walkCue.cue = &holdCue;
    walkCue.button = &btnn;
    walkCue.wall = &wallref;

    // ---- Plan targets where each path crosses the wall's line ----
    planTarget(engine, "wallAimRight", wallCrossing(kEndRight).x);
    planTarget(engine, "wallAimLeft", wallCrossing(kEndLeft).x);

    // ---- The controller ----
    GameObject& controllerObject = engine.spawn("wallController");
    auto& c = controllerObject.add<wallController>();
    c.btnn = &btnn;
    c.kale = goal.kale;
    c.goalkeeper = keeper.animator;
    c.shooter = kicker.root;
    c.gridd = grid.object;
    c.wallref = &wallref;
    c.wallplayers = wallplayers;
    c.vcam1 = &vcam1;
    c.vcam2 = &vcam2;
    c.ball = &ball.object->transform;
    c.poss1 = &poss1.transform;
    c.poss2 = &poss2.transform;
    c.spc = &spc;
    c.ln = &spray;
    c.pathMesh = &pathMesh;
    c.pathFollower = &follower;
    c.enmyAnm = kicker.animator;
    c.leftpos = &leftpos.transform;
    c.rightpos = &rightpos.transform;
    c.ballreff = ball.object;
    c.winn = shell.winn;
    c.faill = shell.faill;
    c.tutoOB = &tutoOB;
    c.loadVal = shell.loadVal;
    shootButton.onClick = [&c] { c.shoot(); };

    ball.ball->wallc = &c;
    wallref.add<WallBreaksUp>().players = wallplayers;
    auto& leap = wallref.add<WallLeap>();
    leap.players = wallplayers;
    leap.ball = ball.object;
    leap.lineZ = kWallStart.z - kWallBox.z * 0.5f;
    ball.ball->pathFollower = &follower;

    // ---- Autoplay: the wall goes onto whichever path the start drew ----
    engine.spawn("autoplay").add<AutoplayPlan>().make = [&c](Engine&) {
        return scriptText(wallWinPlan(c.kickFromLeft()));
    };

    shell.guard(tutoOB); // never under the result screen

    assert(c.loadVal && c.wallref && c.spc && c.pathMesh && c.ballreff);
}

} // namespace md
