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


// ---- The level, step by step ----

/// What the later steps of the level need of the earlier ones.
struct Stage {
    LevelShell shell;
    GoalParts goal;
    Character keeper;
    GameObject* wallref = nullptr;
    std::vector<Animator*> wallplayers;
    LineRenderer* spray = nullptr;
    DragPlane grid;
    BallParts ball;
    Path* spc = nullptr;
    PathFollower* follower = nullptr;
    LineRenderer* pathMesh = nullptr;
    GameObject* poss1 = nullptr;
    GameObject* poss2 = nullptr;
    GameObject* rightpos = nullptr;
    GameObject* leftpos = nullptr;
    Character kicker;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* btnn = nullptr;
    Button* shootButton = nullptr;
    GameObject* tutoOB = nullptr;
};

/// Turf and goal (the ball meets only the wall here: no net trigger), and the goalkeeper.
void buildWorld(Engine& engine, Stage& s) {
    spawnTurf(engine, {kGoalLine.x, 6.0f}, {70.0f, 70.0f});
    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;
    s.goal = spawnGoal(engine, goalOptions);
    s.keeper = spawnCharacter(engine, goalkeeperDef("goalkeeper", {kGoalLine.x, kTurfY, kGoalLine.z - 0.4f}));
}

/// The wall, the player's side: three players on a trigger box tagged "wall", armed by the kick, and the
/// spray line it stands on.
void buildWall(Engine& engine, Stage& s) {
    s.wallref = &engine.spawn("wallref");
    s.wallref->tag = "wall";
    s.wallref->transform.localPosition = kWallStart;
    auto& wallBox = s.wallref->add<Collider>(Collider::box(kWallBox, {0.0f, kWallBox.y * 0.5f - 1.0f, 0.0f}), true);
    wallBox.enabled = false;
    for (int i = 0; i < kWallPlayers; ++i) {
        CharacterDef def;
        def.name = "wallplayers[" + std::to_string(i) + "]";
        def.parent = s.wallref;
        def.position = {(static_cast<float>(i) - 1.0f) * kWallSpacing, kTurfY - kWallStart.y, 0.0f};
        def.yawDegrees = 180.0f;
        def.chooser = facingKickerWall();
        const Character player = spawnCharacter(engine, def);
        s.shell.dress(player);
        s.wallplayers.push_back(player.animator);
    }
    GameObject& ln = engine.spawn("ln");
    s.spray = &ln.add<LineRenderer>();
    s.spray->points = {Vec3{kWallStart.x - 5.0f, kTurfY + 0.02f, kWallStart.z - 0.35f},
                       Vec3{kWallStart.x + 5.0f, kTurfY + 0.02f, kWallStart.z - 0.35f}};
    s.spray->width = 0.1f;
    s.spray->color = s.spray->endColor = kSpray;
}

/// The drag plane behind the wall (its lines stay hidden: the spray line marks the wall's track), the
/// ball, the shot's path, the drawn path and the path's two ends.
void buildShot(Engine& engine, Stage& s) {
    s.grid = spawnDragPlane(engine, "gridd", {kWallStart.x, kTurfY + kGridSize.y * 0.5f, kGridZ}, kGridSize, true, false);
    s.ball = spawnBall(engine, "ballreff", kBallSpot);
    GameObject& spcObject = engine.spawn("spc");
    s.spc = &spcObject.add<Path>();
    s.spc->points = {PathPoint{kBallSpot, kBallSpot, kStartHandleOut},
                     PathPoint{kEndRight, kEndHandleIn, kEndRight + Vec3{0.0f, 0.3f, 2.0f}}};
    s.follower = &s.ball.object->add<PathFollower>();
    s.follower->path = s.spc;
    s.follower->speedPerSecond = 0.0f;
    GameObject& pathObject = engine.spawn("pathMesh");
    s.pathMesh = &pathObject.add<LineRenderer>();
    s.pathMesh->width = 0.1f;
    s.pathMesh->color = kPathColor;
    s.pathMesh->endColor = kPathFade;

    s.poss1 = &engine.spawn("poss1");
    s.poss1->transform.localPosition = kEndRight;
    s.poss2 = &engine.spawn("poss2");
    s.poss2->transform.localPosition = kEndLeft;
}

/// The kicker (an opponent), hidden until the kick, and his two spots.
void buildKicker(Engine& engine, Stage& s) {
    s.rightpos = &engine.spawn("rightpos");
    s.rightpos->transform.localPosition = {kBallSpot.x - 0.15f, kTurfY, kBallSpot.z - 0.9f};
    s.leftpos = &engine.spawn("leftpos");
    s.leftpos->transform.localPosition = {kBallSpot.x + 0.15f, kTurfY, kBallSpot.z - 0.9f};
    CharacterDef kickerDef;
    kickerDef.name = "shooter";
    kickerDef.position = s.rightpos->transform.localPosition;
    kickerDef.chooser = ClipChooser::setPieceShooter();
    kickerDef.shirt = Color::rgb(30, 90, 200);
    kickerDef.shorts = Color::rgb(250, 250, 250);
    kickerDef.socks = Color::rgb(30, 90, 200);
    kickerDef.hair = Color::rgb(20, 20, 20);
    s.kicker = spawnCharacter(engine, kickerDef);
    s.kicker.root->setActive(false);
}

/// The placement view high behind the ball, the kicker's view for the run-up.
void buildCameras(Engine& engine, Stage& s) {
    // It looks far enough up the pitch that the 11 m spot (the league's pitch draws it behind the ball)
    // lies below the screen's foot: lower down it sat in the band of the SHOOT button and the cues, and
    // read as a dot of the interface. The ball, the wall, the goal and both paths' ends stay in view.
    s.vcam1 = &virtualCamera(engine, "vcam1",
                             {.at = {kWallStart.x, kTurfY + 7.0f, kBallSpot.z - 6.0f},
                              .lookAt = Vec3{kWallStart.x, kTurfY, kWallStart.z - 0.5f},
                              .priority = 100,
                              .fov = 55.0f});
    s.vcam2 = &virtualCamera(engine, "vcam2",
                             {.at = {kBallSpot.x + 0.4f, kTurfY + 1.9f, kBallSpot.z - 3.2f},
                              .lookAt = Vec3{kWallStart.x, kTurfY + 1.1f, kWallStart.z},
                              .fov = 60.0f});
}

/// The shoot button, the tutorial hint and the "KEEP HOLDING" cue; then the plan targets where each
/// path crosses the wall's line.
void buildUi(Engine& engine, Stage& s) {
    GameObject& canvas = uiCanvas(engine, "wallCanvas", canvasLayer::kLevel);
    s.btnn = &uiPart(engine, "btnn", canvas, RectTransform::at({0.5f, 0.0f}, {0.0f, 160.0f}, {520.0f, 170.0f}));
    s.btnn->add<Image>(kShootColor, "round");
    s.shootButton = &s.btnn->add<Button>();
    uiLabel(engine, "caption", *s.btnn, RectTransform::fill(), "SHOOT", 84.0f, Color::rgb(255, 255, 255));

    s.tutoOB = &addHintPanel(engine, canvas, "tutoOB", "Hold on the wall and drag it\ninto the ball's path, then SHOOT");
    GameObject& holdCue = addCueBanner(engine, canvas, "holdCue", "KEEP HOLDING", {0.0f, 330.0f}, {600.0f, 110.0f}, 64.0f);
    auto& walkCue = canvas.add<WallWalkCue>();
    walkCue.players = s.wallplayers;
    walkCue.cue = &holdCue;
    walkCue.button = s.btnn;
    walkCue.wall = s.wallref;

    planTarget(engine, "wallAimRight", wallCrossing(kEndRight).x);
    planTarget(engine, "wallAimLeft", wallCrossing(kEndLeft).x);
}

/// The controller and what it drives.
wallController& buildController(Engine& engine, Stage& s) {
    GameObject& controllerObject = engine.spawn("wallController");
    auto& c = controllerObject.add<wallController>();
    c.btnn = s.btnn;
    c.kale = s.goal.kale;
    c.goalkeeper = s.keeper.animator;
    c.shooter = s.kicker.root;
    c.gridd = s.grid.object;
    c.wallref = s.wallref;
    c.wallplayers = s.wallplayers;
    c.vcam1 = s.vcam1;
    c.vcam2 = s.vcam2;
    c.ball = &s.ball.object->transform;
    c.poss1 = &s.poss1->transform;
    c.poss2 = &s.poss2->transform;
    c.spc = s.spc;
    c.ln = s.spray;
    c.pathMesh = s.pathMesh;
    c.pathFollower = s.follower;
    c.enmyAnm = s.kicker.animator;
    c.leftpos = &s.leftpos->transform;
    c.rightpos = &s.rightpos->transform;
    c.ballreff = s.ball.object;
    wireLevel(c, s.shell, s.tutoOB);
    s.shootButton->onClick = [&c] { c.shoot(); };
    return c;
}

/// The wall's scene content (breaking up when beaten, the leap), the ball's links to the controller, the
/// autoplay (the wall goes onto whichever path the start drew), and the hint kept from under the result
/// screen.
void wire(Engine& engine, Stage& s, wallController& c) {
    s.ball.ball->wallc = &c;
    s.wallref->add<WallBreaksUp>().players = s.wallplayers;
    auto& leap = s.wallref->add<WallLeap>();
    leap.players = s.wallplayers;
    leap.ball = s.ball.object;
    leap.lineZ = kWallStart.z - kWallBox.z * 0.5f;
    s.ball.ball->pathFollower = s.follower;

    engine.spawn("autoplay").add<AutoplayPlan>().make = [&c](Engine&) {
        return scriptText(wallWinPlan(c.kickFromLeft()));
    };
    s.shell.guard(*s.tutoOB); // never under the result screen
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
    Stage s;
    s.shell = buildLevelShell(engine); // pitch, result screens; the wall is the player's side
    buildWorld(engine, s);
    buildWall(engine, s);
    buildShot(engine, s);
    buildKicker(engine, s);
    buildCameras(engine, s);
    buildUi(engine, s);
    wallController& c = buildController(engine, s);
    wire(engine, s, c);
    assert(c.loadVal && c.wallref && c.spc && c.pathMesh && c.ballreff);
}

} // namespace md
