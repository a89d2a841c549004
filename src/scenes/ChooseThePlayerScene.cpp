#include "scenes/ChooseThePlayerScene.h"

#include <cassert>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "career/LoadVal.h"
#include "passing/SwitchController.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/BodyClearance.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/RunWhileMoving.h"
#include "scenes/SetPieceParts.h"

namespace md {

using namespace choosetheplayer;

namespace {

// ---- Colours ----
constexpr Color kOpponentShirt = Color::rgb(30, 90, 210);
constexpr Color kOpponentShorts = Color::rgb(245, 245, 250);
constexpr Color kKeeperShirt = Color::rgb(40, 200, 90);
constexpr Color kKeeperShorts = Color::rgb(20, 30, 40);
constexpr Color kChoiceRing = Color::rgb(255, 255, 255, 0.55f);
constexpr Color kChosen = Color::rgb(255, 214, 40);

// ---- Shapes ----
/// A candidate's pick colliders: a capsule round the standing figure, and a flat disc as wide as the
/// white ring round his feet (what is drawn is what can be tapped).
constexpr float kPickRadius = 0.45f;
constexpr float kPickHeight = 1.9f;
constexpr float kRingDiameter = 1.2f;
/// The disc is a star of thin boxes, turned 180° / count apart, whose corners lie just outside the ring:
/// it covers the whole ring (its narrowest reach, across a box's end, is cos(90° / count) of the corner's).
constexpr int kDiscBoxes = 8;
constexpr float kDiscThickness = 0.04f;
constexpr float kRingLift = 0.015f; // rings lie just above the grass and its lines

// ---- Plan times (real seconds from the scene's load) ----
constexpr double kPlanTapAt = 1.0;
constexpr double kPlanSecondTapAt = 1.6;

GameObject& point(Engine& engine, const std::string& name, Vec3 at) {
    GameObject& g = engine.spawn(name);
    g.transform.localPosition = at;
    return g;
}

MeshRenderer& shape(GameObject& g, Primitive p, Color c, Mat4 offset) {
    auto& r = g.add<MeshRenderer>(p, c);
    r.offset = offset;
    r.unlit = true;
    return r;
}

/// A flat ring on the grass round a player's feet, `diameter` across.
void ring(Engine& engine, GameObject& parent, const std::string& name, float diameter, Color color) {
    GameObject& g = engine.spawn(name, &parent);
    g.transform.localPosition = {0.0f, kRingLift, 0.0f};
    shape(g, Primitive::Cylinder, color, glm::scale(Mat4{1.0f}, Vec3{diameter, 0.004f, diameter}));
}

/// Yaw (degrees) that faces a character from `from` toward `to`.
float yawToward(Vec3 from, Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

CharacterDef teamMate(const std::string& name, Vec3 at, ClipChooser chooser) {
    CharacterDef def;
    def.name = name;
    def.position = at;
    def.yawDegrees = yawToward(at, kFriendWin);
    def.chooser = std::move(chooser);
    return def;
}

/// A flat pick disc under `parent`, tagged as it is, covering a ring of `diameter` on the grass.
void pickDisc(Engine& engine, GameObject& parent, float diameter) {
    const float half = glm::pi<float>() / (2.0f * kDiscBoxes); // each box reaches this far either side of its axis
    const float corner = diameter * 0.5f / std::cos(half) + 0.02f;
    const Vec3 size{2.0f * corner * std::cos(half), kDiscThickness, 2.0f * corner * std::sin(half)};
    for (int i = 0; i < kDiscBoxes; ++i) {
        GameObject& g = engine.spawn(parent.name + "Disc", &parent);
        g.tag = parent.tag;
        g.transform.localPosition = {0.0f, kRingLift, 0.0f};
        g.transform.localRotation = glm::angleAxis(2.0f * half * static_cast<float>(i), Vec3{0, 1, 0});
        g.add<Collider>(Collider::box(size));
    }
}

/// One of the two candidates as he stands during the choice: pick colliders tagged "a" or "b" round
/// his body and over the white ring round his feet that says "tap here".
GameObject& candidate(Engine& engine, const LevelShell& shell, const std::string& name, Vec3 at, const char* tag) {
    const Character c = spawnCharacter(engine, teamMate(name, at, ClipChooser::standingPlayer()));
    shell.dress(c);
    GameObject& g = *c.root;
    g.tag = tag;
    g.add<Collider>(Collider::capsule(kPickRadius, kPickHeight, {0.0f, kPickHeight * 0.5f, 0.0f}));
    ring(engine, g, name + "Ring", kRingDiameter, kChoiceRing);
    pickDisc(engine, g, kRingDiameter);
    return g;
}

/// Scene content of the tackle: a runner who is brought down stays where he fell, and so does `emp`
/// (and the run view on it), instead of sliding on along the rest of the run.
class FallsWhereHit : public Cloneable<FallsWhereHit, Behaviour> {
public:
    Animator* animator = nullptr;
    GameObject* emp = nullptr;

    void update() override {
        if (stopped || !animator->getBool("Hit")) return;
        stopped = true;
        engine().tweens().cancelOwner(gameObject().id());
        engine().tweens().cancelOwner(emp->id());
    }

private:
    bool stopped = false;
};

/// The runner who sets off when his candidate is chosen; hidden until then.
GameObject& runner(Engine& engine, const LevelShell& shell, const std::string& name, Vec3 at) {
    const Character c = spawnCharacter(engine, teamMate(name, at, ClipChooser::runningPlayer()));
    shell.dress(c);
    c.root->setActive(false);
    return *c.root;
}

/// The choice marker at a candidate's spot: a gold ring at his feet and a gold diamond over his head.
GameObject& chosenMarker(Engine& engine, const std::string& name, Vec3 at) {
    GameObject& g = point(engine, name, at);
    ring(engine, g, name + "Ring", 1.5f, kChosen);
    GameObject& diamond = engine.spawn(name + "Diamond", &g);
    diamond.transform.localPosition = {0.0f, 2.35f, 0.0f};
    const Mat4 turned = glm::rotate(Mat4{1.0f}, glm::radians(45.0f), Vec3{0, 0, 1});
    shape(diamond, Primitive::Box, kChosen, glm::scale(turned, Vec3{0.4f, 0.4f, 0.1f}));
    g.setActive(false);
    return g;
}

VirtualCamera& camera(Engine& engine, const std::string& name, GameObject* parent, Vec3 at, int priority, float fov) {
    GameObject& g = engine.spawn(name, parent);
    g.transform.localPosition = at;
    auto& cam = g.add<VirtualCamera>();
    cam.priority = priority;
    cam.fovDegrees = fov;
    return cam;
}

} // namespace

std::vector<ScriptStep> chooseThePlayerWinPlan() { return {ScriptStep{kPlanTapAt, "tap-object", {"fakeright"}}}; }

std::vector<std::vector<ScriptStep>> chooseThePlayerLosePlans() {
    return {
        {ScriptStep{kPlanTapAt, "tap-object", {"fakeleft"}}},
        // The tap on the grass is ignored; the next one chooses.
        {ScriptStep{kPlanTapAt, "tap-object", {"pitchSpot"}}, ScriptStep{kPlanSecondTapAt, "tap-object", {"fakeleft"}}},
    };
}

void buildChooseThePlayer(Engine& engine) {
    // ---- Level shell: LoadVal, pitch templates, result screens ----
    LevelShell shell = buildLevelShell(engine);

    // ---- Ground under the play ("Ground": a tap on the grass meets it and is ignored) ----
    spawnTurf(engine, {kGoalLine.x, kLeftSpot.z}, {70.0f, 90.0f});

    // ---- The goal we attack, and its keeper ----
    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;
    goalOptions.penaltyArea = false; // the pitch draws its own lines
    spawnGoal(engine, goalOptions);
    CharacterDef keeperDef;
    keeperDef.name = "goalkeeper";
    keeperDef.position = kGoalLine - Vec3{0.0f, 0.0f, 0.6f};
    keeperDef.yawDegrees = 180.0f;
    keeperDef.chooser = ClipChooser::goalkeeper();
    keeperDef.shirt = keeperDef.socks = kKeeperShirt;
    keeperDef.shorts = kKeeperShorts;
    spawnCharacter(engine, keeperDef);

    // ---- Our midfielder on the ball ----
    const Character passer = spawnCharacter(engine, teamMate("passer", kPasserSpot, ClipChooser::standingPlayer()));
    shell.dress(passer);
    spawnBall(engine, "ball", Vec3{kPasserSpot.x + 0.2f, kBallRestY, kPasserSpot.z + 0.45f});

    // ---- The two candidates (fakeleft "a", fakeright "b") ----
    GameObject& fakeleft = candidate(engine, shell, "fakeleft", kLeftSpot, "a");
    GameObject& fakeright = candidate(engine, shell, "fakeright", kRightSpot, "b");

    // ---- Their runners, hidden until one is chosen ----
    GameObject& leftplayer = runner(engine, shell, "leftplayer", kLeftSpot);
    GameObject& rightplayer = runner(engine, shell, "rightplayer", kRightSpot);

    // ---- Choice markers ----
    GameObject& seleceterleft = chosenMarker(engine, "seleceterleft", kLeftSpot);
    GameObject& seleceterright = chosenMarker(engine, "seleceterright", kRightSpot);

    // ---- The defender (enemyy): stands on the left, runs across when the run starts, then slides ----
    CharacterDef defenderDef;
    defenderDef.name = "enemyy";
    defenderDef.position = kDefenderStart;
    defenderDef.yawDegrees = yawToward(kDefenderStart, kEnemyPos);
    defenderDef.chooser = ClipChooser::standingPlayer();
    defenderDef.shirt = defenderDef.socks = kOpponentShirt;
    defenderDef.shorts = kOpponentShorts;
    defenderDef.hair = Color::rgb(20, 20, 20);
    const Character defender = spawnCharacter(engine, defenderDef);
    defender.root->add<RunWhileMoving>().animator = defender.animator;

    // ---- Points: where the runner and the defender run to ----
    GameObject& friendwin = point(engine, "friendwin", kFriendWin);
    GameObject& friendfail = point(engine, "friendfail", kEnemyPos);
    GameObject& enemypos = point(engine, "enemypos", kEnemyPos);

    // ---- emp: moves with the runner and carries the run view ----
    GameObject& emp = point(engine, "emp", (kLeftSpot + kRightSpot) * 0.5f);
    auto& falls = leftplayer.add<FallsWhereHit>();
    falls.animator = leftplayer.get<Animator>();
    falls.emp = &emp;
    // The slide that brings the left runner down ends where it meets him: the defender's run stops
    // there instead of carrying him on through the fallen man.
    auto& slideEnds = defender.root->add<KeepsClearOf>();
    slideEnds.mover = defender.animator;
    slideEnds.other = leftplayer.get<Animator>();
    Animator* leftRunner = slideEnds.other;
    slideEnds.when = [leftRunner] { return leftRunner->getBool("Hit"); };
    const Vec3 across = kEnemyPos - kDefenderStart;
    slideEnds.back = -glm::normalize(Vec3{across.x, 0.0f, across.z});

    // ---- Cameras: the choice from behind the ball, the run from behind the runners' right ----
    VirtualCamera& vcam1 = camera(engine, "vcam1", nullptr, kPasserSpot + Vec3{0.6f, 6.5f, -8.5f}, 100, 55.0f);
    vcam1.hasLookAt = true;
    vcam1.lookAtPoint = {kGoalLine.x - 0.9f, kGrassTopY, kLeftSpot.z + 7.5f};
    VirtualCamera& vcam2 = camera(engine, "vcam2", &emp, {2.6f, 3.4f, -6.5f}, 10, 60.0f);
    vcam2.transform().lookAt(emp.transform.position() + Vec3{-1.6f, 0.4f, 8.0f});

    // ---- Level UI: the tutorial hint (shown on a first play) ----
    GameObject& canvas = engine.spawn("switchCanvas");
    canvas.add<RectTransform>(RectTransform::fill());
    canvas.add<Canvas>();
    GameObject& tutoobject =
        addHintPanel(engine, canvas, "tutoobject", "Who makes the run?\nTap the free player", {.fontSize = 58.0f});

    // ---- Plan target: a spot of empty grass ahead of the candidates ----
    point(engine, "pitchSpot", {kGoalLine.x, kGrassTopY, kLeftSpot.z + 5.0f});

    // ---- The controller ----
    GameObject& controllerObject = engine.spawn("SwitchController");
    auto& c = controllerObject.add<SwitchController>();
    c.seleceterleft = &seleceterleft;
    c.seleceterright = &seleceterright;
    c.cameraa = &engine.camera();
    c.leftplayer = &leftplayer;
    c.rightplayer = &rightplayer;
    c.vcam1 = &vcam1;
    c.vcam2 = &vcam2;
    c.fakeleft = &fakeleft;
    c.fakeright = &fakeright;
    c.friendwin = &friendwin.transform;
    c.friendfail = &friendfail.transform;
    c.enemypos = &enemypos.transform;
    c.enemyy = defender.root;
    c.emp = &emp;
    c.winn = shell.winn;
    c.losee = shell.losee;
    c.tutoobject = &tutoobject;
    c.loadVal = shell.loadVal;

    shell.guard(tutoobject); // never under the result screen

    assert(c.loadVal && c.enemyy && c.leftplayer && c.rightplayer && c.vcam2);
}

} // namespace md
