#include "scenes/ChooseThePlayerScene.h"

#include <cassert>
#include <cmath>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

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
#include "scenes/SceneKit.h"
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



/// A flat ring on the grass round a player's feet, `diameter` across.
void ring(Engine& engine, GameObject& parent, const std::string& name, float diameter, Color color) {
    GameObject& g = engine.spawn(name, &parent);
    g.transform.localPosition = {0.0f, kRingLift, 0.0f};
    addMeshShape(g, Primitive::Cylinder, color, glm::scale(Mat4{1.0f}, Vec3{diameter, 0.004f, diameter}), true);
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
    GameObject& g = spawnPoint(engine, name, at);
    ring(engine, g, name + "Ring", 1.5f, kChosen);
    GameObject& diamond = engine.spawn(name + "Diamond", &g);
    diamond.transform.localPosition = {0.0f, 2.35f, 0.0f};
    const Mat4 turned = glm::rotate(Mat4{1.0f}, glm::radians(45.0f), Vec3{0, 0, 1});
    addMeshShape(diamond, Primitive::Box, kChosen, glm::scale(turned, Vec3{0.4f, 0.4f, 0.1f}), true);
    g.setActive(false);
    return g;
}

/// What the later steps of the build need of the earlier ones.
struct ChooseScene {
    LevelShell shell;
    GameObject* fakeleft = nullptr;
    GameObject* fakeright = nullptr;
    GameObject* leftplayer = nullptr;
    GameObject* rightplayer = nullptr;
    GameObject* seleceterleft = nullptr;
    GameObject* seleceterright = nullptr;
    Character defender{};
    GameObject* friendwin = nullptr;
    GameObject* friendfail = nullptr;
    GameObject* enemypos = nullptr;
    GameObject* emp = nullptr;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* tutoobject = nullptr;
};

/// Ground under the play ("Ground": a tap on the grass meets it and is ignored), the goal we attack and
/// its keeper.
void buildWorld(Engine& engine) {
    spawnTurf(engine, {kGoalLine.x, kLeftSpot.z}, {70.0f, 90.0f});

    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.lineCentre = kGoalLine;
    goalOptions.netTrigger = false;
    goalOptions.penaltyArea = false; // the pitch draws its own lines
    spawnGoal(engine, goalOptions);
    CharacterDef keeperDef = goalkeeperDef("goalkeeper", kGoalLine - Vec3{0.0f, 0.0f, 0.6f});
    keeperDef.shirt = keeperDef.socks = kKeeperShirt;
    keeperDef.shorts = kKeeperShorts;
    spawnCharacter(engine, keeperDef);
}

/// Our midfielder on the ball, the two candidates (fakeleft "a", fakeright "b"), their runners (hidden
/// until one is chosen), the choice markers, and the defender (enemyy): he stands on the left, runs
/// across when the run starts, then slides.
void buildCast(Engine& engine, ChooseScene& s) {
    const Character passer = spawnCharacter(engine, teamMate("passer", kPasserSpot, ClipChooser::standingPlayer()));
    s.shell.dress(passer);
    spawnBall(engine, "ball", Vec3{kPasserSpot.x + 0.2f, kBallRestY, kPasserSpot.z + 0.45f});

    s.fakeleft = &candidate(engine, s.shell, "fakeleft", kLeftSpot, "a");
    s.fakeright = &candidate(engine, s.shell, "fakeright", kRightSpot, "b");
    s.leftplayer = &runner(engine, s.shell, "leftplayer", kLeftSpot);
    s.rightplayer = &runner(engine, s.shell, "rightplayer", kRightSpot);
    s.seleceterleft = &chosenMarker(engine, "seleceterleft", kLeftSpot);
    s.seleceterright = &chosenMarker(engine, "seleceterright", kRightSpot);

    CharacterDef defenderDef;
    defenderDef.name = "enemyy";
    defenderDef.position = kDefenderStart;
    defenderDef.yawDegrees = yawToward(kDefenderStart, kEnemyPos);
    defenderDef.chooser = ClipChooser::standingPlayer();
    defenderDef.shirt = defenderDef.socks = kOpponentShirt;
    defenderDef.shorts = kOpponentShorts;
    defenderDef.hair = Color::rgb(20, 20, 20);
    s.defender = spawnCharacter(engine, defenderDef);
    s.defender.root->add<RunWhileMoving>().animator = s.defender.animator;
}

/// Where the runner and the defender run to, and emp, which moves with the runner and carries the run
/// view. A runner brought down stays where he fell, and the slide that brings the left runner down ends
/// where it meets him: the defender's run stops there instead of carrying him on through the fallen man.
void buildRun(Engine& engine, ChooseScene& s) {
    s.friendwin = &spawnPoint(engine, "friendwin", kFriendWin);
    s.friendfail = &spawnPoint(engine, "friendfail", kEnemyPos);
    s.enemypos = &spawnPoint(engine, "enemypos", kEnemyPos);

    s.emp = &spawnPoint(engine, "emp", (kLeftSpot + kRightSpot) * 0.5f);
    auto& falls = s.leftplayer->add<FallsWhereHit>();
    falls.animator = s.leftplayer->get<Animator>();
    falls.emp = s.emp;
    auto& slideEnds = s.defender.root->add<KeepsClearOf>();
    slideEnds.mover = s.defender.animator;
    slideEnds.other = s.leftplayer->get<Animator>();
    Animator* leftRunner = slideEnds.other;
    slideEnds.when = [leftRunner] { return leftRunner->getBool("Hit"); };
    const Vec3 across = kEnemyPos - kDefenderStart;
    slideEnds.back = -glm::normalize(Vec3{across.x, 0.0f, across.z});
}

/// The choice from behind the ball, the run from behind the runners' right.
void buildCameras(Engine& engine, ChooseScene& s) {
    s.vcam1 = &virtualCamera(engine, "vcam1", {.at = kPasserSpot + Vec3{0.6f, 6.5f, -8.5f},
                                               .lookAt = Vec3{kGoalLine.x - 0.9f, kGrassTopY, kLeftSpot.z + 7.5f},
                                               .priority = 100, .fov = 55.0f});
    s.vcam2 = &virtualCamera(engine, "vcam2", {.at = {2.6f, 3.4f, -6.5f}, .lookAt = std::nullopt, .priority = 10,
                                               .fov = 60.0f, .parent = s.emp, .atIsLocal = true});
    s.vcam2->transform().lookAt(s.emp->transform.position() + Vec3{-1.6f, 0.4f, 8.0f});
}

/// Level UI: the tutorial hint (shown on a first play).
void buildUi(Engine& engine, ChooseScene& s) {
    GameObject& canvas = uiCanvas(engine, "switchCanvas", canvasLayer::kLevel);
    s.tutoobject = &addHintPanel(engine, canvas, "tutoobject", "Who makes the run?\nTap the free player", {.fontSize = 58.0f});
}

/// The controller, wired to the scene; the hint is never under the result screen.
SwitchController& wire(Engine& engine, ChooseScene& s) {
    auto& c = engine.spawn("SwitchController").add<SwitchController>();
    c.seleceterleft = s.seleceterleft;
    c.seleceterright = s.seleceterright;
    c.cameraa = &engine.camera();
    c.leftplayer = s.leftplayer;
    c.rightplayer = s.rightplayer;
    c.vcam1 = s.vcam1;
    c.vcam2 = s.vcam2;
    c.fakeleft = s.fakeleft;
    c.fakeright = s.fakeright;
    c.friendwin = &s.friendwin->transform;
    c.friendfail = &s.friendfail->transform;
    c.enemypos = &s.enemypos->transform;
    c.enemyy = s.defender.root;
    c.emp = s.emp;
    c.tutoobject = s.tutoobject;
    wireLevel(c, s.shell);
    s.shell.guard(*s.tutoobject);
    return c;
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
    ChooseScene s{buildLevelShell(engine)};
    buildWorld(engine);
    buildCast(engine, s);
    buildRun(engine, s);
    buildCameras(engine, s);
    buildUi(engine, s);
    spawnPoint(engine, "pitchSpot", {kGoalLine.x, kGrassTopY, kLeftSpot.z + 5.0f}); // plan target: empty grass ahead
    [[maybe_unused]] const SwitchController& c = wire(engine, s);

    assert(c.loadVal && c.enemyy && c.leftplayer && c.rightplayer && c.vcam2);
}

} // namespace md
