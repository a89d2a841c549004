#include "scenes/PassingScene.h"

#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "passing/PassingController.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/BodyClearance.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/SceneKit.h"
#include "scenes/SlowMotionCue.h"
#include "setpiece/Ball.h"

namespace md {

using namespace passing;

namespace {

constexpr Color kStartColor = Color::rgb(120, 230, 255, 0.85f);
constexpr Color kEndColor = Color::rgb(255, 214, 40);
constexpr Color kOpponentShirt = Color::rgb(30, 90, 210);
constexpr Color kOpponentShorts = Color::rgb(245, 245, 250);
constexpr Color kOpponentHair = Color::rgb(20, 20, 20);
/// The swipe markers wait under the turf until the stop puts the start marker at the passer.
constexpr Vec3 kMarkerRest{kPasserStop.x, kTurfY - 1.0f, kPasserStop.z};
/// The ball rides at the passer's right boot during the run.
constexpr Vec3 kBallAtBoot{0.12f, kBallRadius, 0.55f};
/// The pass meets the receiver just ahead of his right boot once he has turned to the goal.
constexpr float kPassAhead = 0.45f;
constexpr float kPassRight = 0.12f;
// Plan times (real seconds from the scene's load).
constexpr double kPlanSwipeAt = 5.0;
constexpr double kPlanEarlyAt = 2.0;
constexpr double kPlanLateAt = 11.0;
constexpr double kPlanSwipeSeconds = 0.5;

/// Yaw (degrees, 0 facing +z) of a character at `from` looking at `to`.
float yawToward(Vec3 from, Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }


/// A flat unlit disc on the turf, resting out of sight until the controller places it.
GameObject& marker(Engine& engine, const std::string& name, float diameter, Color color) {
    GameObject& g = spawnPoint(engine, name, kMarkerRest);
    auto& r = g.add<MeshRenderer>(Primitive::Cylinder, color);
    r.offset = glm::scale(glm::translate(Mat4{1.0f}, {0.0f, 0.01f, 0.0f}), Vec3{diameter, 0.01f, diameter});
    r.unlit = true;
    return g;
}

/// A player of the other side at `at`, turned toward `facing`, in his kit (socks in the shirt colour).
Character spawnOpponent(Engine& engine, const std::string& name, Vec3 at, Vec3 facing, ClipChooser chooser, Color shirt,
                        Color shorts) {
    CharacterDef def;
    def.name = name;
    def.position = at;
    def.yawDegrees = yawToward(at, facing);
    def.chooser = std::move(chooser);
    def.shirt = def.socks = shirt;
    def.shorts = shorts;
    def.hair = kOpponentHair;
    return spawnCharacter(engine, def);
}

/// The passer: runs with the ball, stands ready over it in the slow motion ("Breath"), passes, or is
/// brought down by the tackle.
ClipChooser passerClips() {
    return ClipChooser{Clip::Run,
                       {
                           ClipRule{{"Hit"}, Clip::HitFall},
                           ClipRule{{"Pass"}, Clip::Pass},
                           ClipRule{{"Breath"}, Clip::Idle},
                       }};
}

/// The goalkeeper: beaten by the shot after his dive ("Fail2" after "SaveLeft"), he stays down where he
/// landed rather than snapping back to his knees on the spot he dived from.
ClipChooser keeperClips() {
    std::vector<ClipRule> rules = ClipChooser::goalkeeper().rules();
    rules.insert(rules.begin(), ClipRule{{"SaveLeft", "Fail2"}, Clip::SaveLeft});
    return ClipChooser{ClipChooser::goalkeeper().fallback(), std::move(rules)};
}

/// Scene content of the slow motion: says whether a swipe released now can still win (the pass is struck
/// kPassAfterSeconds after the release and must come before the tackle, kDeadlineSeconds after the stop),
/// so the cue and the hint go the moment it cannot; and takes the swipe's start ring and end disc off the
/// pitch with the pass (or with the tackle), as the free kick's aim marker goes with its shot.
class SwipeWindow : public Cloneable<SwipeWindow, Behaviour> {
public:
    const PassingController* controller = nullptr;
    GameObject* startMark = nullptr;
    GameObject* endMark = nullptr;

    void update() override {
        if (!stoppedAt && controller->swipeOpen()) stoppedAt = engine().time();
        if (controller->win || controller->lost()) {
            startMark->setActive(false);
            endMark->setActive(false);
        }
    }
    /// The slow motion has begun.
    bool stopped() const { return stoppedAt.has_value(); }
    /// A release in this frame would still pass before the tackle (with a frame to spare).
    bool canStillWin() const {
        if (!stoppedAt) return false;
        const double since = engine().time() - *stoppedAt;
        return since + PassingController::kPassAfterSeconds + 2.0 * engine().deltaTime() < PassingController::kDeadlineSeconds;
    }

private:
    std::optional<double> stoppedAt;
};

/// What the later steps of the build need of the earlier ones.
struct PassingScene {
    LevelShell shell;
    GoalParts goal{};
    GameObject* pos1 = nullptr;
    GameObject* pos2 = nullptr;
    Vec3 defenderRun{0.0f};
    Character defender{};
    Character keeper{};
    BallParts ball{};
    GameObject* ballposs = nullptr;
    GameObject* ballposs2 = nullptr;
    GameObject* mouseStartOB = nullptr;
    GameObject* mouseEndOB = nullptr;
    TrailRenderer* trr = nullptr;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* tutoOB = nullptr;
    const Character& passer() const { return shell.side[0]; }
    const Character& receiver() const { return shell.side[1]; }
};

/// Shell: pitch, result screens; the passer and the receiver are the player's side.
LevelShell buildShell(Engine& engine) {
    LevelShellOptions options;
    CharacterDef passerDef;
    passerDef.name = "friend";
    passerDef.position = kPasserStart;
    passerDef.chooser = passerClips();
    options.side.push_back(passerDef);
    CharacterDef receiverDef;
    receiverDef.name = "friend2";
    receiverDef.position = kReceiverSpot;
    receiverDef.yawDegrees = yawToward(kReceiverSpot, kPasserStop);
    receiverDef.chooser = ClipChooser::standingPlayer();
    options.side.push_back(receiverDef);
    return buildLevelShell(engine, options);
}

/// Ground under the attack, the goal (the ball meets no trigger here) and where the runs end.
void buildWorld(Engine& engine, PassingScene& s) {
    spawnTurf(engine, {kGoalLine.x, -4.0f}, {80.0f, 70.0f});
    GoalOptions goalOptions;
    goalOptions.name = "kale";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;
    s.goal = spawnGoal(engine, goalOptions);

    s.defenderRun = glm::normalize(kPasserStop - kDefenderStart);
    s.pos1 = &spawnPoint(engine, "pos1", kPasserStop);
    s.pos2 = &spawnPoint(engine, "pos2", kPasserStop - s.defenderRun * kDefenderShortOfPasser);
}

/// The defender running in from the far side, the goalkeeper on his line facing the receiver, and the
/// ball at the passer's boot (it carries no set-piece contacts here).
void buildCast(Engine& engine, PassingScene& s) {
    s.defender = spawnOpponent(engine, "enemy", kDefenderStart, kPasserStop, ClipChooser::runningPlayer(),
                               kOpponentShirt, kOpponentShorts);

    CharacterDef keeperDef = goalkeeperDef("goalkeeper", kKeeperSpot);
    keeperDef.yawDegrees = yawToward(kKeeperSpot, kReceiverSpot);
    keeperDef.chooser = keeperClips();
    keeperDef.hair = kOpponentHair;
    s.keeper = spawnCharacter(engine, keeperDef);

    s.ball = spawnBall(engine, "ball", kPasserStart + kBallAtBoot);
    s.ball.ball->fakeball = true;
    s.ball.object->transform.setParent(&s.passer().root->transform, true);
}

/// The pass and shot targets, the aiming grid (a flat pick plane over the attack, just above the ball)
/// and the swipe markers: the start ring and the end disc with its trail.
void buildAim(Engine& engine, PassingScene& s) {
    const Vec3 toGoal = glm::normalize(Vec3{kShotTarget.x - kReceiverSpot.x, 0.0f, kShotTarget.z - kReceiverSpot.z});
    const Vec3 right{toGoal.z, 0.0f, -toGoal.x};
    Vec3 passSpot = kReceiverSpot + toGoal * kPassAhead + right * kPassRight;
    passSpot.y = kBallRestY;
    s.ballposs = &spawnPoint(engine, "ballposs", passSpot);
    s.ballposs2 = &spawnPoint(engine, "ballposs2", kShotTarget);

    GameObject& grid = spawnPoint(engine, "Gridd", (kGridMin + kGridMax) * 0.5f);
    grid.tag = "Gridd";
    grid.add<Collider>(Collider::box(kGridMax - kGridMin)).layer = Layers::Pick;

    s.mouseStartOB = &marker(engine, "mouseStartOB", 0.9f, kStartColor);
    s.mouseEndOB = &marker(engine, "mouseEndOB", 0.45f, kEndColor);
    s.trr = &s.mouseEndOB->add<TrailRenderer>();
    s.trr->emitting = false;
    s.trr->lifetime = 0.03f; // game time: about 0.75 s of the slow motion
    s.trr->width = 0.22f;
    s.trr->color = Color{1.0f, 0.84f, 0.16f, 0.85f};
}

/// Behind the passer until the pass, then behind the receiver.
void buildCameras(Engine& engine, PassingScene& s) {
    s.vcam1 = &virtualCamera(engine, "vcam1", {.at = {3.5f, kTurfY + 7.0f, -18.5f}, .lookAt = Vec3{4.5f, kTurfY, 0.0f},
                                               .priority = PassingController::kHighPriority, .fov = 58.0f});
    s.vcam2 = &virtualCamera(engine, "vcam2", {.at = {8.0f, kTurfY + 3.2f, -5.0f}, .lookAt = Vec3{7.0f, kTurfY + 1.0f, 14.0f},
                                               .priority = PassingController::kLowPriority, .fov = 60.0f});
}

/// The controller, wired to the scene.
PassingController& wire(Engine& engine, PassingScene& s) {
    auto& c = engine.spawn("PassingController").add<PassingController>();
    c.pos1 = &s.pos1->transform;
    c.pos2 = &s.pos2->transform;
    c.friend_ = s.passer().root;
    c.enemy = s.defender.root;
    c.ball = s.ball.rb;
    c.friendanim = s.passer().animator;
    c.enemyanim = s.defender.animator;
    c.friendanim2 = s.receiver().animator;
    c.mouseStartOB = s.mouseStartOB;
    c.mouseEndOB = s.mouseEndOB;
    c.goalkeeper = s.keeper.animator;
    c.trr = s.trr;
    c.balltr = s.ball.trail;
    c.friend2 = s.receiver().root;
    c.ballposs = &s.ballposs->transform;
    c.ballposs2 = &s.ballposs2->transform;
    c.vcam1 = s.vcam1;
    c.vcam2 = s.vcam2;
    c.kale = s.goal.kale;
    wireLevel(c, s.shell, s.tutoOB);
    return c;
}

/// Every play: the slide ends at the passer's feet (it never goes into him, brought down or not); the
/// swipe cue of the slow motion is up while a swipe can still win, and the hint goes with it, with the
/// slow motion or with the level.
void addPlayAids(Engine& engine, PassingScene& s, PassingController& c) {
    auto& slideEnds = s.defender.root->add<KeepsClearOf>();
    slideEnds.mover = s.defender.animator;
    slideEnds.other = s.passer().animator;
    slideEnds.back = -s.defenderRun;
    Animator* slider = s.defender.animator;
    slideEnds.when = [slider] { return slider->getBool("Slide"); }; // his run in ends by itself, 1.5 m short

    GameObject& canvas = s.tutoOB->transform.parent()->gameObject();
    auto& window = c.gameObject().add<SwipeWindow>();
    window.controller = &c;
    window.startMark = s.mouseStartOB;
    window.endMark = s.mouseEndOB;
    addSlowMotionCue(engine, canvas, "swipeCue", "SWIPE!").open = [&c, &window] {
        return c.swipeOpen() && window.canStillWin();
    };
    s.shell.guard(*s.tutoOB, [&window, over = slowMotionOver(engine)]() mutable {
        return over() || (window.stopped() && !window.canStillWin());
    });
}

/// Press on the passer, swipe to the receiver and let go.
std::vector<ScriptStep> swipeAt(double at) {
    return {ScriptStep{at, "drag-object", {"friend", "friend2", std::to_string(kPlanSwipeSeconds)}}};
}

} // namespace

std::vector<ScriptStep> passingWinPlan() { return swipeAt(kPlanSwipeAt); }

std::vector<std::vector<ScriptStep>> passingLosePlans() { return {{}, swipeAt(kPlanEarlyAt), swipeAt(kPlanLateAt)}; }

void buildPassing(Engine& engine) {
    PassingScene s{buildShell(engine)};
    buildWorld(engine, s);
    buildCast(engine, s);
    buildAim(engine, s);
    buildCameras(engine, s);
    // Tutorial hint (shown on a first play)
    s.tutoOB = &spawnHintPanel(engine, "passCanvas", "Swipe to pass\nbefore the tackle lands!", {.fontSize = 60.0f});
    PassingController& c = wire(engine, s);
    addPlayAids(engine, s, c);

    assert(c.friend_ && c.enemy && c.ball && c.friendanim2 && c.goalkeeper && c.kale && c.loadVal);
}

} // namespace md
