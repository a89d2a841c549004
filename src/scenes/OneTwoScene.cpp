#include "scenes/OneTwoScene.h"

#include <algorithm>
#include <optional>
#include <cassert>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "passing/passing2Controller.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/BodyClearance.h"
#include "scenes/HintPanel.h"
#include "scenes/SceneKit.h"
#include "scenes/SetPieceParts.h"
#include "scenes/SlowMotionCue.h"
#include "setpiece/Ball.h"

namespace md {

using namespace onetwo;

namespace {

// ---- Layout ----
constexpr float kBallAhead = 0.45f;   // the ball runs this far ahead of its man's feet
constexpr float kBallInside = 0.2f;   // and this far toward the other lane, in the camera's view
constexpr float kPassLag = 0.12f;     // the run goes on this far while a pass is on its way
constexpr Vec3 kSensorLocal{0.0f, 1.0f, 0.0f};
constexpr float kSensorSize = 0.4f;
constexpr float kStopDepth = 0.2f;
constexpr Vec3 kCameraLocal{0.0f, 4.4f, 7.6f};
constexpr Vec3 kCameraLooksAtLocal{0.0f, 0.2f, -9.0f};
/// The shot goes low into the corner to the keeper's left (the screen's right); he dives to his right.
constexpr Vec3 kShotTarget{kGoalLine.x - 2.6f, kGrassTopY + 0.9f, kGoalLine.z - 0.7f};
constexpr float kKeeperOffLine = 0.5f;

// ---- Colours ----
constexpr Color kDefenderShirt = Color::rgb(30, 90, 210);
constexpr Color kDefenderShorts = Color::rgb(20, 30, 60);
constexpr Color kKeeperShirt = Color::rgb(250, 200, 40);
constexpr Color kKeeperShorts = Color::rgb(25, 30, 40);

// ---- Plan times (real seconds from the scene's load) ----
constexpr double kStopOpensAt[3] = {2.5, 7.1, 11.6};
constexpr double kTapAfterOpening = 1.0;

/// Where the first attacker (+x lane) or the second (−x lane) starts.
constexpr Vec3 laneStart(bool firstLane) {
    return {kRunStart.x + (firstLane ? kLaneOffset : -kLaneOffset), kGrassTopY, kRunStart.z};
}

/// Where the ball runs at the feet of the man in that lane, at the start, or `lead` further ahead (−z).
constexpr Vec3 ballAtFeet(bool firstLane, float lead = 0.0f) {
    return laneStart(firstLane) + Vec3{firstLane ? -kBallInside : kBallInside, kBallRadius, -kBallAhead - lead};
}

GameObject& point(Engine& engine, const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject& g = engine.spawn(name, parent);
    g.transform.setPosition(at);
    return g;
}

CharacterDef player(const std::string& name, Vec3 at, float yawDegrees) {
    CharacterDef def;
    def.name = name;
    def.position = at;
    def.yawDegrees = yawDegrees;
    def.chooser = ClipChooser::runningPlayer();
    return def;
}

/// A defender in the lane of `lane`, so far ahead that he is kTackleGap from his man as stop `stop` opens
/// (both sides close in at the same step, so the gap shrinks twice as fast as the run goes).
CharacterDef defender(const std::string& name, bool lane, int stop) {
    const Vec3 man = laneStart(lane);
    CharacterDef def = player(name, man - Vec3{0.0f, 0.0f, kTackleGap + 2.0f * kStopDistance[stop]}, 0.0f);
    def.shirt = kDefenderShirt;
    def.shorts = kDefenderShorts;
    def.socks = kDefenderShirt;
    return def;
}

/// Turns a goal built to face −z round to face +z: the root turns half a turn about its line centre, and
/// the cords of its net (drawn in world points) turn with it.
void faceUpThePitch(GameObject& root) {
    const Quat half = glm::angleAxis(glm::pi<float>(), Vec3{0.0f, 1.0f, 0.0f});
    const Vec3 pivot = root.transform.position();
    root.transform.localRotation = half * root.transform.localRotation;
    std::vector<Transform*> open{&root.transform};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (auto* l = t->gameObject().get<LineRenderer>())
            for (Vec3& p : l->points) p = pivot + half * (p - pivot);
        for (Transform* c : t->childList()) open.push_back(c);
    }
}

/// Scene content of a stop that the tap answered: from the tap until the attacker is off the ground, the
/// slide of the defender in his lane comes no nearer than his feet, so a late tap never shows the slide
/// going through a man who is still standing; once he is up the slide goes on under him and makes up the
/// ground it was held back, so the defender's run ends where the level's run steps put it.
class SlideWaitsForTheJump : public Cloneable<SlideWaitsForTheJump, Behaviour> {
public:
    Animator* attacker = nullptr;
    const char* passBool = "Pass"; ///< the bool his pass at this stop sets
    GameObject* defender = nullptr;
    /// The slide's leading foot stays this far short of the attacker's feet (metres along the run).
    static constexpr float kClearOfFeet = 0.35f;
    /// Feet this high over the grass count as off the ground.
    static constexpr float kOffGround = 0.22f;
    /// Held-back ground made up per tick once he is up (metres).
    static constexpr float kCatchUpPerTick = 0.08f;

    void update() override {
        if (done) {
            if (withheld > 0.0f) {
                const float step = std::min(withheld, kCatchUpPerTick);
                withheld -= step;
                defender->transform.setPosition(defender->transform.position() + Vec3{0.0f, 0.0f, step});
            }
            return;
        }
        if (!holding) {
            if (attacker->getBool("Hit")) done = true;
            holding = attacker->getBool(passBool);
            if (!holding) return;
        }
        const float ground = attacker->gameObject().transform.position().y;
        const bool up = attacker->getBool("Jump") &&
                        attacker->boneWorldPosition(Bone::FootL).y > ground + kOffGround &&
                        attacker->boneWorldPosition(Bone::FootR).y > ground + kOffGround;
        if (up) {
            done = true;
            return;
        }
        // The defender runs along +z at the attacker, who runs along −z.
        const Animator& slide = *defender->get<Animator>();
        const float lead = std::max(slide.boneWorldPosition(Bone::FootL).z, slide.boneWorldPosition(Bone::FootR).z);
        const float limit = attacker->gameObject().transform.position().z - kClearOfFeet;
        if (lead > limit) {
            withheld += lead - limit;
            defender->transform.setPosition(defender->transform.position() - Vec3{0.0f, 0.0f, lead - limit});
        }
    }

private:
    bool holding = false;
    bool done = false;
    float withheld = 0.0f;
};

/// What the later steps of the build need of the earlier ones.
struct OneTwoScene {
    LevelShell shell;
    Character enemy1{};
    Character enemy2{};
    Character keeper{};
    GameObject* ballposlast = nullptr;
    GameObject* emp = nullptr;
    BallParts ball{};
    GameObject* fr2ballpos = nullptr;
    GameObject* frballpos = nullptr;
    GameObject* tutoOB = nullptr;
    SlowMotionCue* cue = nullptr;
    GameObject& friend1() const { return *shell.side[0].root; }
    GameObject& friend2() const { return *shell.side[1].root; }
};

/// Level shell: the two attackers (the player's side), LoadVal, pitch templates, result screens.
LevelShell buildShell(Engine& engine) {
    LevelShellOptions options;
    options.side.push_back(player("friend1", laneStart(true), 180.0f));
    options.side.push_back(player("friend2", laneStart(false), 180.0f));
    return buildLevelShell(engine, options);
}

/// The defenders (the first in the first attacker's lane, the second in the second's), the goal at the far
/// end facing the run, its keeper on his line facing the attackers, and where the shot goes.
void buildDefence(Engine& engine, OneTwoScene& s) {
    s.enemy1 = spawnCharacter(engine, defender("enemy1", true, 0));
    s.enemy2 = spawnCharacter(engine, defender("enemy2", false, 1));

    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;  // the shot is a tween to its target; nothing needs to meet the net
    goalOptions.penaltyArea = false; // the league's pitch draws its own lines
    const GoalParts goal = spawnGoal(engine, goalOptions);
    faceUpThePitch(*goal.root);

    CharacterDef keeperDef = goalkeeperDef("goalkeeper", kGoalLine + Vec3{0.0f, 0.0f, kKeeperOffLine});
    keeperDef.yawDegrees = 0.0f; // the goal faces up the pitch
    keeperDef.shirt = keeperDef.socks = kKeeperShirt;
    keeperDef.shorts = kKeeperShorts;
    s.keeper = spawnCharacter(engine, keeperDef);
    s.ballposlast = &point(engine, "ballposlast", kShotTarget);
}

/// The run: emp rides with the attackers and carries the ball at the first attacker's feet and the pass
/// targets (where each receiver's feet will be when the ball gets there); the stop volumes lie across it,
/// and the sensor meets each after its distance.
void buildRun(Engine& engine, OneTwoScene& s) {
    s.emp = &point(engine, "emp", kRunStart);

    s.ball = spawnBall(engine, "ball", ballAtFeet(true));
    s.ball.object->transform.setParent(&s.emp->transform, true);
    s.ball.rb->isKinematic = false; // it rolls on the turf until a stop ends the run
    s.ball.ball->fakeball = true;   // no set-piece contacts in open play

    s.fr2ballpos = &point(engine, "fr2ballpos", ballAtFeet(false, kPassLag), s.emp);
    s.frballpos = &point(engine, "frballpos", ballAtFeet(true, kPassLag), s.emp);

    for (int i = 0; i < 3; ++i) {
        const float frontZ = kRunStart.z - kStopDistance[i] - kSensorSize * 0.5f;
        GameObject& stop = point(engine, "Stopp[" + std::to_string(i) + "]",
                                 {kRunStart.x, kGrassTopY + kSensorLocal.y, frontZ - kStopDepth * 0.5f});
        stop.tag = "Stopp";
        stop.add<Collider>(Collider::box({10.0f, 3.0f, kStopDepth}), true);
    }
}

/// Behind and above the attackers, carried by emp.
void buildCameras(Engine& engine, OneTwoScene& s) {
    VirtualCamera& vcam = virtualCamera(engine, "vcam", {.at = kRunStart + kCameraLocal, .lookAt = std::nullopt, .fov = 58.0f, .parent = s.emp});
    vcam.transform().lookAt(kRunStart + kCameraLooksAtLocal);
}

/// Level UI: the tutorial hint and the tap cue of the slow-motion stops.
void buildUi(Engine& engine, OneTwoScene& s) {
    GameObject& canvas = uiCanvas(engine, "otCanvas", canvasLayer::kLevel);
    s.tutoOB = &addHintPanel(engine, canvas, "tutoOB", "Tap before the tackle\nto pass and jump it",
                             {.position = {0.0f, -330.0f}, .size = {900.0f, 210.0f}, .fontSize = 58.0f});
    s.cue = &addSlowMotionCue(engine, canvas, "tapCue", "TAP!");
}

/// The controller, its sensor riding on emp.
passing2Controller& wire(Engine& engine, OneTwoScene& s) {
    GameObject& controllerObject = point(engine, "passing2Controller", kRunStart + kSensorLocal, s.emp);
    controllerObject.add<Collider>(Collider::box(Vec3{kSensorSize}), true);
    auto& sensorBody = controllerObject.add<Rigidbody>();
    sensorBody.isKinematic = true;
    sensorBody.useGravity = false;
    auto& c = controllerObject.add<passing2Controller>();
    c.friend1 = &s.friend1();
    c.friend2 = &s.friend2();
    c.enemy1 = s.enemy1.root;
    c.enemy2 = s.enemy2.root;
    c.frballpos = &s.frballpos->transform;
    c.fr2ballpos = &s.fr2ballpos->transform;
    c.ballposlast = &s.ballposlast->transform;
    c.ball = s.ball.object;
    c.emp = s.emp;
    c.goalkeeper = s.keeper.animator;
    wireLevel(c, s.shell, s.tutoOB);
    return c;
}

/// Every stop: a tap answered holds the slide back until its man is off the ground, and a missed one
/// ends where it meets him, not inside him. The cue goes the moment the tap is taken; the hint once the
/// stop is over or the level has ended.
void addPlayAids(Engine& engine, OneTwoScene& s, const passing2Controller& c) {
    GameObject& friend1 = s.friend1();
    GameObject& friend2 = s.friend2();
    auto& firstStop = friend1.add<SlideWaitsForTheJump>();
    firstStop.attacker = friend1.get<Animator>();
    firstStop.defender = s.enemy1.root;
    auto& secondStop = friend2.add<SlideWaitsForTheJump>();
    secondStop.attacker = friend2.get<Animator>();
    secondStop.passBool = "Pass2";
    secondStop.defender = s.enemy2.root;
    for (const auto& [man, slider] : {std::pair{&friend1, &s.enemy1}, std::pair{&friend2, &s.enemy2}}) {
        auto& clear = slider->root->add<KeepsClearOf>();
        clear.mover = slider->animator;
        Animator* fallen = man->get<Animator>();
        clear.other = fallen;
        clear.when = [fallen] { return fallen->getBool("Hit"); };
        clear.back = {0.0f, 0.0f, -1.0f}; // the defenders run along +z
    }
    s.cue->open = [&c] { return c.acceptsTap(); };
    s.shell.guard(*s.tutoOB, slowMotionOver(engine));
}

std::vector<ScriptStep> tapsAt(std::initializer_list<double> seconds) {
    std::vector<ScriptStep> steps;
    for (double s : seconds) steps.push_back(ScriptStep{s, "tap", {"0.5", "0.6"}});
    return steps;
}

} // namespace

std::vector<ScriptStep> oneTwoWinPlan() {
    return tapsAt({kStopOpensAt[0] + kTapAfterOpening, kStopOpensAt[1] + kTapAfterOpening,
                   kStopOpensAt[2] + kTapAfterOpening});
}

std::vector<std::vector<ScriptStep>> oneTwoLosePlans() {
    return {
        {},
        tapsAt({kStopOpensAt[0] + kTapAfterOpening}),
        tapsAt({kStopOpensAt[0] - 0.5, kStopOpensAt[1] - 0.5, kStopOpensAt[2] - 0.5}),
    };
}

void buildOneTwo(Engine& engine) {
    OneTwoScene s{buildShell(engine)};
    buildDefence(engine, s);
    buildRun(engine, s);
    buildCameras(engine, s);
    buildUi(engine, s);
    passing2Controller& c = wire(engine, s);
    addPlayAids(engine, s, c);

    assert(c.friend1->get<Animator>() && c.friend2->get<Animator>() && c.enemy1->get<Animator>() &&
           c.enemy2->get<Animator>() && c.ball->get<Rigidbody>() && c.loadVal);
}

} // namespace md
