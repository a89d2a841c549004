#include "scenes/PitchInvaderScene.h"

#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "career/LoadVal.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "touchline/nakedController.h"
#include "touchline/ragdolll.h"
#include "touchline/triggerCont.h"

namespace md {

using namespace pitchinvader;

namespace {

// ---- Colours ----
/// A character's material colours.
struct Look {
    Color skin, shirt, shorts, socks, hair;
};
/// The invader: shirtless (the shirt slot in his skin colour), in loud shorts.
constexpr Color kInvaderSkin = Color::rgb(236, 186, 150);
constexpr Look kInvaderLook{kInvaderSkin, kInvaderSkin, Color::rgb(226, 40, 110), Color::rgb(250, 250, 250),
                            Color::rgb(200, 110, 40)};
/// The steward: high-visibility bib, dark trousers and boots.
constexpr Look kStewardLook{Color::rgb(224, 172, 130), Color::rgb(255, 214, 20), Color::rgb(30, 34, 48),
                            Color::rgb(20, 20, 24), Color::rgb(40, 30, 25)};
constexpr Color kBoard = Color::rgb(30, 110, 200);
constexpr Color kBoardLogo = Color::rgb(250, 250, 250);
constexpr Color kEscapeZone = Color::rgb(230, 40, 40, 0.28f);
constexpr Color kEscapeEdge = Color::rgb(240, 50, 50, 0.9f);
constexpr Color kFlagPole = Color::rgb(245, 245, 245);
constexpr Color kMarker = Color::rgb(255, 214, 20, 0.75f);

/// The hint has said its piece once the steward has been steered this far sideways.
constexpr float kSteeredX = 0.3f;
constexpr float kMarkLift = 0.015f; // marks lie just above the grass and its lines
constexpr int kEdgeSegments = 40;

// ---- Cameras ----
/// The opening view: from the concourse behind the hoarding, over the invader's shoulder onto the pitch.
constexpr Vec3 kOpeningAt{-0.3f, kTurfY + 3.8f, 22.0f};
constexpr Vec3 kOpeningLook{-0.4f, kTurfY + 0.4f, 12.5f};
/// The chase view, carried by `gc`: behind and above the steward, looking up the pitch.
constexpr Vec3 kChaseOffset{0.0f, 4.0f, 5.6f};
constexpr Vec3 kChaseLookAhead{0.0f, 0.0f, -6.0f};

// ---- Plan (real seconds from the scene's load) ----
constexpr double kPlanPressAt = 2.0;
constexpr double kPlanSteerAt = 2.05;
/// Held left this long the steward closes the 1.4 m to the invader's line (0.03 m a tick between them).
constexpr double kPlanInLineSeconds = 0.78;
constexpr double kPlanPastSeconds = 2.0;
constexpr double kPlanAwaySeconds = 1.5;
constexpr float kPlanPressX = 0.5f;
constexpr float kPlanY = 0.75f;
constexpr float kPlanLeftX = 0.3f;
constexpr float kPlanRightX = 0.7f;

MeshRenderer& shape(GameObject& g, Primitive p, Color c, Mat4 offset, bool unlit) {
    auto& r = g.add<MeshRenderer>(p, c);
    r.offset = offset;
    r.unlit = unlit;
    return r;
}

GameObject& point(Engine& engine, const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject& g = engine.spawn(name, parent);
    g.transform.localPosition = at;
    return g;
}

/// A chevron on the grass pointing toward `side` (−1 = −x, +1 = +x), under `parent`.
void chevron(Engine& engine, GameObject& parent, const std::string& name, float x, float side) {
    GameObject& g = point(engine, name, {x, kMarkLift, 0.0f}, &parent);
    for (float arm : {-1.0f, 1.0f}) {
        Mat4 m = glm::translate(Mat4{1.0f}, Vec3{-side * 0.09f, 0.0f, arm * 0.13f});
        m = glm::rotate(m, glm::radians(side * arm * 45.0f), Vec3{0, 1, 0});
        shape(g, Primitive::Box, kMarker, glm::scale(m, Vec3{0.38f, 0.01f, 0.08f}), true);
    }
}

/// A man on his feet at `at`, facing up the pitch (−z).
CharacterDef upThePitch(const std::string& name, Vec3 at, ClipChooser chooser, const Look& look) {
    CharacterDef def;
    def.name = name;
    def.position = at;
    def.yawDegrees = 180.0f;
    def.chooser = std::move(chooser);
    def.skin = look.skin;
    def.shirt = look.shirt;
    def.shorts = look.shorts;
    def.socks = look.socks;
    def.hair = look.hair;
    return def;
}

std::vector<ScriptStep> steer(float toX, double seconds) {
    const std::string y = std::to_string(kPlanY);
    return {
        ScriptStep{kPlanPressAt, "down", {std::to_string(kPlanPressX), y}},
        ScriptStep{kPlanSteerAt, "move", {std::to_string(toX), y}},
        ScriptStep{kPlanSteerAt + seconds, "up", {}},
    };
}

} // namespace

void CatchView::update() {
    if (placed || !steward->getBool("Catch")) return;
    placed = true;
    const Vec3 feet = stewardObject->transform.position();
    view->transform().localPosition = feet + offset;
    view->lookAtPoint = feet + lookAt;
    view->priority = kPriority;
}

std::vector<ScriptStep> invaderWinPlan() { return steer(kPlanLeftX, kPlanInLineSeconds); }

std::vector<std::vector<ScriptStep>> invaderLosePlans() {
    return {
        {},
        steer(kPlanRightX, kPlanAwaySeconds),
        steer(kPlanLeftX, kPlanPastSeconds),
    };
}

void buildPitchInvader(Engine& engine) {
    // ---- Level shell: LoadVal, pitch templates, result screens ----
    LevelShell shell = buildLevelShell(engine);

    // ---- Ground under the chase (a collider only: the grass is the league's pitch) ----
    spawnTurf(engine, {kLanding.x, 8.0f}, {40.0f, 40.0f});

    // ---- The goal at this end, and the hoarding left of it that the invader climbed ----
    GoalOptions goalOptions;
    goalOptions.name = "goal";
    goalOptions.netTrigger = false;
    goalOptions.penaltyArea = false; // the pitch has its own markings
    spawnGoal(engine, goalOptions);

    GameObject& board = point(engine, "hoarding", {(kBoardLeftX + kBoardRightX) * 0.5f, kTurfY, kBoardZ});
    const float boardLength = kBoardRightX - kBoardLeftX;
    shape(board, Primitive::Box, kBoard,
          glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, kBoardHeight * 0.5f, 0.0f}), Vec3{boardLength, kBoardHeight, 0.2f}),
          false);
    for (float x : {-2.4f, 0.0f, 2.4f})
        shape(board, Primitive::Box, kBoardLogo,
              glm::scale(glm::translate(Mat4{1.0f}, Vec3{x, kBoardHeight * 0.5f, -0.11f}), Vec3{1.4f, 0.34f, 0.02f}), false);

    // ---- Landing spot (pos1) and escape point (pos2) with its red zone and flag ----
    GameObject& pos1 = point(engine, "pos1", kLanding);
    GameObject& pos2 = point(engine, "pos2", kEscape);
    GameObject& zone = point(engine, "escapeZone", {0.0f, kMarkLift, 0.0f}, &pos2);
    const float zoneDiameter = 2.0f * nakedController::kEscapeDistance;
    shape(zone, Primitive::Cylinder, kEscapeZone, glm::scale(Mat4{1.0f}, Vec3{zoneDiameter, 0.004f, zoneDiameter}), true);
    auto& edge = zone.add<LineRenderer>();
    for (int i = 0; i <= kEdgeSegments; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kEdgeSegments;
        edge.points.push_back(kEscape + Vec3{std::cos(a), 0.0f, std::sin(a)} * nakedController::kEscapeDistance +
                              Vec3{0.0f, kMarkLift * 2.0f, 0.0f});
    }
    edge.width = 0.09f;
    edge.color = edge.endColor = kEscapeEdge;
    GameObject& flag = point(engine, "escapeFlag", {0.0f, 0.0f, 0.0f}, &pos2);
    shape(flag, Primitive::Cylinder, kFlagPole, glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, 0.8f, 0.0f}), Vec3{0.05f, 0.8f, 0.05f}),
          false);
    shape(flag, Primitive::Box, kEscapeEdge, glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.22f, 1.4f, 0.0f}), Vec3{0.42f, 0.3f, 0.02f}),
          true);

    // ---- The invader (naked): shirtless in loud shorts, on the hoarding, a "Naked" trigger round him ----
    const CharacterDef invaderDef = upThePitch("naked", kNakedStart, ClipChooser::pitchInvader(), kInvaderLook);
    const Character invader = spawnCharacter(engine, invaderDef);
    GameObject& naked = *invader.root;
    naked.tag = "Naked";
    naked.get<BlobShadow>()->groundY = kTurfY;
    naked.add<Collider>(Collider::capsule(kNakedRadius, kNakedHeight, {0.0f, kNakedHeight * 0.5f + 0.05f, 0.0f}), true);

    // ---- The ragdoll piece: the invader's first child, inactive; a sliding body with a falling figure ----
    GameObject& ragdoll = engine.spawn("ragdoll", &naked);
    auto& ragdollBox = ragdoll.add<Collider>(Collider::box({0.5f, 0.24f, 0.5f}, {0.0f, 0.13f, 0.0f}));
    ragdollBox.friction = 1.0f;
    auto& ragdollBody = ragdoll.add<Rigidbody>();
    ragdollBody.mass = kRagdollMass;
    ragdoll.add<ragdolll>().rb = &ragdollBody;
    CharacterDef limpDef = invaderDef;
    limpDef.name = "ragdollFigure";
    limpDef.parent = &ragdoll;
    limpDef.position = Vec3{0.0f};
    limpDef.yawDegrees = 0.0f;
    limpDef.chooser = ClipChooser{Clip::HitFall, {}};
    const Character limp = spawnCharacter(engine, limpDef);
    limp.root->get<BlobShadow>()->groundY = kTurfY;
    ragdoll.setActive(false);
    // The rig went in first: move it behind the piece so the piece is child 0.
    Transform& hips = invader.animator->bone(Bone::Hips)->transform;
    hips.setParent(nullptr, false);
    hips.setParent(&naked.transform, false);

    // ---- The steward (friend) in his bib, with the trigger volume that reaches ahead of him ----
    const CharacterDef stewardDef = upThePitch("friend", kFriendStart, ClipChooser::steward(), kStewardLook);
    const Character steward = spawnCharacter(engine, stewardDef);
    GameObject& reach = point(engine, "friendReach", {0.0f, 0.2f + kReachHeight * 0.5f, kReachAhead * 0.5f}, steward.root);
    reach.add<Collider>(Collider::box({kReachWidth, kReachHeight, kReachAhead}), true);
    auto& reachBody = reach.add<Rigidbody>();
    reachBody.isKinematic = true;
    reachBody.useGravity = false;
    auto& trigger = reach.add<triggerCont>();

    // ---- gc: the chase rig on the steward's feet — his marker, steer chevrons and the chase view ----
    GameObject& gc = point(engine, "gc", kFriendStart);
    GameObject& disc = point(engine, "friendMarker", {0.0f, kMarkLift, 0.0f}, &gc);
    shape(disc, Primitive::Cylinder, kMarker, glm::scale(Mat4{1.0f}, Vec3{0.9f, 0.004f, 0.9f}), true);
    chevron(engine, gc, "steerLeft", 0.85f, 1.0f);    // +x: left on screen, as the view looks along −z
    chevron(engine, gc, "steerRight", -0.85f, -1.0f);
    GameObject& cam2 = point(engine, "vcam2", kChaseOffset, &gc);
    cam2.transform.localRotation = lookRotation(kChaseLookAhead - kChaseOffset);
    auto& vcam2 = cam2.add<VirtualCamera>();
    vcam2.priority = nakedController::kBackPriority;
    vcam2.fovDegrees = 62.0f;

    // ---- The opening view ----
    GameObject& cam1 = point(engine, "vcam1", kOpeningAt);
    auto& vcam1 = cam1.add<VirtualCamera>();
    vcam1.priority = nakedController::kLivePriority;
    vcam1.fovDegrees = 58.0f;
    vcam1.hasLookAt = true;
    vcam1.lookAtPoint = kOpeningLook;

    // ---- The catch view: placed and live when the steward lunges ----
    GameObject& cam3 = point(engine, "catchView", kFriendStart);
    auto& catchCam = cam3.add<VirtualCamera>();
    catchCam.priority = 0;
    catchCam.fovDegrees = 50.0f;
    catchCam.hasLookAt = true;

    // ---- UI: the tutorial hint ----
    GameObject& tutoOB =
        spawnHintPanel(engine, "invaderCanvas", "Touch, then slide left or right\nto steer the steward into him!");

    // ---- The controller ----
    GameObject& controllerObject = engine.spawn("nakedController");
    auto& c = controllerObject.add<nakedController>();
    c.naked = &naked;
    c.friend_ = steward.root;
    c.pos1 = &pos1.transform;
    c.pos2 = &pos2.transform;
    c.vcam1 = &vcam1;
    c.vcam2 = &vcam2;
    c.gc = &gc;
    c.winn = shell.winn;
    c.losee = shell.losee;
    c.tutoOB = &tutoOB;
    c.loadVal = shell.loadVal;
    trigger.nkcnt = &c;

    auto& catchView = cam3.add<CatchView>();
    catchView.steward = steward.animator;
    catchView.stewardObject = steward.root;
    catchView.view = &catchCam;

    // ---- The hint goes once he has been steered, and under the result screen ----
    const GameObject* stewardRoot = steward.root;
    shell.guard(tutoOB, [stewardRoot] { return std::fabs(stewardRoot->transform.position().x - kFriendStart.x) > kSteeredX; });

    assert(c.loadVal && c.naked && c.friend_ && &naked.transform.child(0).gameObject() == &ragdoll);
}

} // namespace md
