#include "scenes/PitchInvaderScene.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "career/LoadVal.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/SceneKit.h"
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

/// A chevron on the grass pointing toward `side` (−1 = −x, +1 = +x), under `parent`.
void chevron(Engine& engine, GameObject& parent, const std::string& name, float x, float side) {
    GameObject& g = spawnPoint(engine, name, {x, kMarkLift, 0.0f}, &parent);
    for (float arm : {-1.0f, 1.0f}) {
        Mat4 m = glm::translate(Mat4{1.0f}, Vec3{-side * 0.09f, 0.0f, arm * 0.13f});
        m = glm::rotate(m, glm::radians(side * arm * 45.0f), Vec3{0, 1, 0});
        addMeshShape(g, Primitive::Box, kMarker, glm::scale(m, Vec3{0.38f, 0.01f, 0.08f}), true);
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

/// The steward: the chase clips, and after the catch "Walk" over to the fallen man and "Carry" him off.
ClipChooser stewardClips() {
    const ClipChooser chase = ClipChooser::steward();
    std::vector<ClipRule> rules = chase.rules();
    rules.insert(rules.begin(), {ClipRule{{"Carry"}, Clip::Carry}, ClipRule{{"Walk"}, Clip::Run}});
    return ClipChooser(chase.fallback(), rules);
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

namespace {

/// Tangents of half the view's angle across and up the screen, for a vertical field of view.
Vec2 halfViewTangents(const Engine& engine, float fovDegrees) {
    const Vec2 screen = engine.screenSize();
    const float up = std::tan(glm::radians(fovDegrees) * 0.5f);
    return {up * screen.x / std::max(1.0f, screen.y), up};
}

/// The bones that show where all of a body is.
constexpr Bone kOutline[] = {Bone::Head, Bone::Hips, Bone::HandL, Bone::HandR, Bone::FootL, Bone::FootR};

void addOutline(const Animator* body, std::vector<Vec3>& out) {
    if (!body) return;
    for (Bone b : kOutline) out.push_back(body->boneWorldPosition(b));
}

/// Eases `k` of the way per second toward a target: the share of one step of `dt`.
float easeShare(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

Vec3 flat(Vec3 v) { return Vec3{v.x, 0.0f, v.z}; }

float yawOf(Vec3 forward) { return std::atan2(forward.x, forward.z); }

/// What the later steps of the build need from the earlier ones.
struct Chase {
    LevelShell shell;
    GoalOptions goal{};
    GameObject* pos1 = nullptr; ///< the landing spot
    GameObject* pos2 = nullptr; ///< the escape point
    GameObject* zone = nullptr;
    GameObject* flag = nullptr;
    Character invader{};
    GameObject* naked = nullptr;
    GameObject* ragdoll = nullptr;
    Rigidbody* ragdollBody = nullptr;
    Character limp{};
    Character steward{};
    triggerCont* trigger = nullptr;
    GameObject* gc = nullptr;
    VirtualCamera* vcam2 = nullptr;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* catchCam = nullptr;
    GameObject* tutoOB = nullptr;
};

/// Ground under the chase (a collider only: the grass is the league's pitch), the goal at this end and
/// the hoarding left of it that the invader climbed, the landing spot (pos1) and the escape point (pos2)
/// with its red zone and flag.
void buildWorld(Engine& engine, Chase& ch) {
    spawnTurf(engine, {kLanding.x, 8.0f}, {40.0f, 40.0f});
    ch.goal.name = "goal";
    ch.goal.netTrigger = false;
    ch.goal.penaltyArea = false; // the pitch has its own markings
    spawnGoal(engine, ch.goal);

    GameObject& board = spawnPoint(engine, "hoarding", {(kBoardLeftX + kBoardRightX) * 0.5f, kTurfY, kBoardZ});
    const float boardLength = kBoardRightX - kBoardLeftX;
    addMeshShape(board, Primitive::Box, kBoard,
                 glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, kBoardHeight * 0.5f, 0.0f}), Vec3{boardLength, kBoardHeight, 0.2f}));
    for (float x : {-2.4f, 0.0f, 2.4f})
        addMeshShape(board, Primitive::Box, kBoardLogo,
                     glm::scale(glm::translate(Mat4{1.0f}, Vec3{x, kBoardHeight * 0.5f, -0.11f}), Vec3{1.4f, 0.34f, 0.02f}));

    ch.pos1 = &spawnPoint(engine, "pos1", kLanding);
    ch.pos2 = &spawnPoint(engine, "pos2", kEscape);
    GameObject& zone = spawnPoint(engine, "escapeZone", {0.0f, kMarkLift, 0.0f}, ch.pos2);
    const float zoneDiameter = 2.0f * nakedController::kEscapeDistance;
    addMeshShape(zone, Primitive::Cylinder, kEscapeZone, glm::scale(Mat4{1.0f}, Vec3{zoneDiameter, 0.004f, zoneDiameter}), true);
    auto& edge = zone.add<LineRenderer>();
    for (int i = 0; i <= kEdgeSegments; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / kEdgeSegments;
        edge.points.push_back(kEscape + Vec3{std::cos(a), 0.0f, std::sin(a)} * nakedController::kEscapeDistance +
                              Vec3{0.0f, kMarkLift * 2.0f, 0.0f});
    }
    edge.width = 0.09f;
    edge.color = edge.endColor = kEscapeEdge;
    ch.zone = &zone;
    GameObject& flag = spawnPoint(engine, "escapeFlag", {0.0f, 0.0f, 0.0f}, ch.pos2);
    addMeshShape(flag, Primitive::Cylinder, kFlagPole,
                 glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.0f, 0.8f, 0.0f}), Vec3{0.05f, 0.8f, 0.05f}));
    addMeshShape(flag, Primitive::Box, kEscapeEdge,
                 glm::scale(glm::translate(Mat4{1.0f}, Vec3{0.22f, 1.4f, 0.0f}), Vec3{0.42f, 0.3f, 0.02f}), true);
    ch.flag = &flag;
}

/// The invader (naked): shirtless in loud shorts, on the hoarding, a "Naked" trigger round him; and the
/// ragdoll piece, his first child, inactive: a sliding body with a falling figure.
void buildInvader(Engine& engine, Chase& ch) {
    const CharacterDef invaderDef = upThePitch("naked", kNakedStart, ClipChooser::pitchInvader(), kInvaderLook);
    ch.invader = spawnCharacter(engine, invaderDef);
    GameObject& naked = *ch.invader.root;
    ch.naked = &naked;
    naked.tag = "Naked";
    naked.get<BlobShadow>()->groundY = kTurfY;
    naked.add<Collider>(Collider::capsule(kNakedRadius, kNakedHeight, {0.0f, kNakedHeight * 0.5f + 0.05f, 0.0f}), true);

    GameObject& ragdoll = engine.spawn("ragdoll", &naked);
    ch.ragdoll = &ragdoll;
    auto& ragdollBox = ragdoll.add<Collider>(Collider::box({0.5f, 0.24f, 0.5f}, {0.0f, 0.13f, 0.0f}));
    ragdollBox.friction = 1.0f;
    ch.ragdollBody = &ragdoll.add<Rigidbody>();
    ch.ragdollBody->mass = kRagdollMass;
    ragdoll.add<ragdolll>().rb = ch.ragdollBody;
    CharacterDef limpDef = invaderDef;
    limpDef.name = "ragdollFigure";
    limpDef.parent = &ragdoll;
    limpDef.position = Vec3{0.0f};
    limpDef.yawDegrees = 0.0f;
    limpDef.chooser = ClipChooser{Clip::HitFall, {}};
    ch.limp = spawnCharacter(engine, limpDef);
    ch.limp.root->get<BlobShadow>()->groundY = kTurfY;
    ragdoll.setActive(false);
    // The rig went in first: move it behind the piece so the piece is child 0.
    Transform& hips = ch.invader.animator->bone(Bone::Hips)->transform;
    hips.setParent(nullptr, false);
    hips.setParent(&naked.transform, false);
}

/// The steward (friend) in his bib, with the trigger volume that reaches ahead of him.
void buildSteward(Engine& engine, Chase& ch) {
    const CharacterDef stewardDef = upThePitch("friend", kFriendStart, stewardClips(), kStewardLook);
    ch.steward = spawnCharacter(engine, stewardDef);
    GameObject& reach = spawnPoint(engine, "friendReach", {0.0f, 0.2f + kReachHeight * 0.5f, kReachAhead * 0.5f}, ch.steward.root);
    reach.add<Collider>(Collider::box({kReachWidth, kReachHeight, kReachAhead}), true);
    auto& reachBody = reach.add<Rigidbody>();
    reachBody.isKinematic = true;
    reachBody.useGravity = false;
    ch.trigger = &reach.add<triggerCont>();
}

/// gc: the chase rig on the steward's feet — his marker, steer chevrons and the chase view.
void buildChaseRig(Engine& engine, Chase& ch) {
    GameObject& gc = spawnPoint(engine, "gc", kFriendStart);
    ch.gc = &gc;
    GameObject& disc = spawnPoint(engine, "friendMarker", {0.0f, kMarkLift, 0.0f}, &gc);
    addMeshShape(disc, Primitive::Cylinder, kMarker, glm::scale(Mat4{1.0f}, Vec3{0.9f, 0.004f, 0.9f}), true);
    chevron(engine, gc, "steerLeft", 0.85f, 1.0f);    // +x: left on screen, as the view looks along −z
    chevron(engine, gc, "steerRight", -0.85f, -1.0f);
    ch.vcam2 = &virtualCamera(engine, "vcam2",
                              {.at = kChaseOffset, .priority = nakedController::kBackPriority,
                               .fov = 62.0f, .parent = &gc, .atIsLocal = true});
    ch.vcam2->transform().localRotation = lookRotation(kChaseLookAhead - kChaseOffset);
}

/// The opening view, and the catch view: placed and live when the steward lunges.
void buildViews(Engine& engine, Chase& ch) {
    ch.vcam1 = &virtualCamera(engine, "vcam1", {.at = kOpeningAt, .lookAt = kOpeningLook,
                                               .priority = nakedController::kLivePriority, .fov = 58.0f});
    // (CatchView aims it every tick once it is live)
    ch.catchCam = &virtualCamera(engine, "catchView", {.at = kFriendStart, .lookAt = Vec3{0.0f}, .priority = 0});
}

nakedController& wireController(Engine& engine, Chase& ch) {
    auto& c = engine.spawn("nakedController").add<nakedController>();
    c.naked = ch.naked;
    c.friend_ = ch.steward.root;
    c.pos1 = &ch.pos1->transform;
    c.pos2 = &ch.pos2->transform;
    c.vcam1 = ch.vcam1;
    c.vcam2 = ch.vcam2;
    c.gc = ch.gc;
    wireLevel(c, ch.shell, ch.tutoOB);
    ch.trigger->nkcnt = &c;
    return c;
}

/// The catch view frames both men once the steward lunges; the chase view keeps both in the picture and
/// clear of the goal.
void wireCameraWork(Chase& ch, nakedController& c) {
    auto& catchView = ch.catchCam->gameObject().add<CatchView>();
    catchView.steward = ch.steward.animator;
    catchView.stewardObject = ch.steward.root;
    catchView.level = &c;
    catchView.invader = ch.invader.animator;
    catchView.fallen = ch.limp.animator;
    catchView.view = ch.catchCam;

    auto& chase = ch.vcam2->gameObject().add<ChaseFraming>();
    chase.steward = ch.steward.root;
    chase.invader = ch.naked;
    chase.level = &c;
    chase.view = ch.vcam2;
    chase.offset = kChaseOffset;
    chase.lookAhead = -kChaseLookAhead.z;
    chase.nearPostX = ch.goal.lineCentre.x - kGoalWidth * 0.5f;
    chase.goalLineZ = ch.goal.lineCentre.z;
}

/// The falling figure takes over from the running man, the escape zone goes once he cannot get away,
/// the steward carries him off after the catch, and the hint goes once he has been steered (and under
/// the result screen).
void wireAftermath(Chase& ch, nakedController& c) {
    auto& fall = ch.pos1->add<FallFromTheRun>();
    fall.level = &c;
    fall.runner = ch.invader.animator;
    fall.fallen = ch.limp.animator;

    auto& fade = ch.pos2->add<EscapeZoneFade>();
    fade.level = &c;
    fade.parts = {ch.zone, ch.flag};

    auto& carry = ch.steward.root->add<CarryOff>();
    carry.steward = ch.steward.root;
    carry.stewardAnim = ch.steward.animator;
    carry.piece = ch.ragdoll;
    carry.fallen = ch.limp.animator;
    carry.body = ch.ragdollBody;
    carry.gc = ch.gc;

    const GameObject* stewardRoot = ch.steward.root;
    ch.shell.guard(*ch.tutoOB, [stewardRoot] { return std::fabs(stewardRoot->transform.position().x - kFriendStart.x) > kSteeredX; });
}

} // namespace

void CatchView::update() {
    if (!steward->getBool("Catch")) return;
    std::vector<Vec3> points;
    addOutline(steward, points);
    addOutline(level->invaderRemoved() ? fallen : invader, points);
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    const float dt = engine().deltaTime();
    focus = placed ? focus + (centre - focus) * easeShare(followRate, dt) : centre;

    // Far enough back that every point, with the margin, is inside the picture across and up.
    const Vec3 forward = -glm::normalize(side);
    const Vec3 right = glm::normalize(glm::cross(forward, Vec3{0.0f, 1.0f, 0.0f}));
    const Vec2 tangent = halfViewTangents(engine(), view->fovDegrees);
    float wanted = nearest;
    for (const Vec3& p : points) {
        const Vec3 d = p - focus;
        const float depth = glm::dot(d, forward);
        wanted = std::max(wanted, (std::fabs(glm::dot(d, right)) + margin) / tangent.x - depth);
        wanted = std::max(wanted, (std::fabs(d.y - height * 0.3f) + margin) / tangent.y - depth);
    }
    // Out at once, in gently: no body ever slips past the edge.
    distance = placed ? std::max(wanted, distance + (wanted - distance) * easeShare(followRate * 0.5f, dt)) : wanted;
    placed = true;
    view->transform().localPosition = focus - forward * distance + Vec3{0.0f, height, 0.0f};
    view->lookAtPoint = focus;
    view->priority = kPriority;
}

void FallFromTheRun::start() {
    invokeRepeating("look", 0.0f, 0.0f, [this] { look(); });
}

void FallFromTheRun::look() {
    if (taken || !fallen->gameObject().activeInHierarchy()) return;
    taken = true;
    // The runner is removed at the end of this tick: his pose is still this tick's.
    fallen->takeOverFrom(runner->pose());
    cancelInvoke("look");
}

void EscapeZoneFade::update() {
    if (!level->invaderRemoved()) return;
    if (fadingSince < 0.0) {
        fadingSince = time();
        for (GameObject* part : parts)
            for (const auto& c : part->componentList()) {
                if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) tints.push_back({&mesh->color, mesh->color.a});
                if (auto* line = dynamic_cast<LineRenderer*>(c.get())) {
                    tints.push_back({&line->color, line->color.a});
                    tints.push_back({&line->endColor, line->endColor.a});
                }
            }
    }
    const float left = 1.0f - std::clamp(static_cast<float>((time() - fadingSince) / fadeSeconds), 0.0f, 1.0f);
    for (Tint& t : tints) t.color->a = t.alpha * left;
    if (left > 0.0f) return;
    for (GameObject* part : parts) part->setActive(false);
    enabled = false;
}

void ChaseFraming::update() {
    const Vec3 st = steward->transform.position();
    std::vector<Vec3> men = {st};
    if (!level->invaderRemoved()) men.push_back(invader->transform.position());
    float mid = 0.0f;
    for (const Vec3& m : men) mid += m.x / static_cast<float>(men.size());
    const float k = placed ? easeShare(followRate, engine().deltaTime()) : 1.0f;
    x += (mid - x) * k;
    const Vec3 look{mid, st.y, st.z - lookAhead};
    const Vec2 tangent = halfViewTangents(engine(), view->fovDegrees);

    // Where the view stands at a distance `s` times the nearest: beside the goal (the view behind its
    // line) it keeps `clearance` across from the near post; past the line it eases back over the men
    // within a metre and a half.
    auto eyeAt = [&](float s) {
        const float z = st.z + offset.z * s;
        const float u = std::clamp((z - (goalLineZ - 1.5f)) / 1.5f, 0.0f, 1.0f);
        const float beside = u * u * (3.0f - 2.0f * u);
        const float limit = nearPostX - clearance;
        return Vec3{x > limit ? x + (limit - x) * beside : x, st.y + offset.y * s, z};
    };
    // Both men, head to foot with the margin beside them, inside the picture at that distance.
    auto fits = [&](float s) {
        const Vec3 eye = eyeAt(s);
        const Vec3 forward = glm::normalize(look - eye);
        const Vec3 right = glm::normalize(glm::cross(forward, Vec3{0.0f, 1.0f, 0.0f}));
        const Vec3 up = glm::cross(right, forward);
        for (const Vec3& m : men)
            for (float across : {-margin, margin})
                for (float h : {0.0f, 1.9f}) {
                    const Vec3 d = m + Vec3{across, h, 0.0f} - eye;
                    const float depth = glm::dot(d, forward);
                    if (depth <= 0.1f) return false;
                    if (std::fabs(glm::dot(d, right)) > tangent.x * depth) return false;
                    if (std::fabs(glm::dot(d, up)) > tangent.y * depth) return false;
                }
        return true;
    };
    float wanted = 1.0f;
    while (wanted < kFarthest && !fits(wanted)) wanted += 0.05f;
    // Out at once, in gently.
    scale = placed ? std::max(wanted, scale + (wanted - scale) * easeShare(followRate * 0.5f, engine().deltaTime())) : wanted;
    placed = true;
    view->transform().setPosition(eyeAt(scale));
    view->hasLookAt = true;
    view->lookAtPoint = look;
}

void CarryOff::moveSteward(Vec3 delta) {
    for (GameObject* g : {steward, gc}) g->transform.setPosition(g->transform.position() + delta);
}

void CarryOff::update() {
    const double now = time();
    const float dt = engine().deltaTime();
    switch (phase) {
    case Phase::Waiting: {
        if (piece->transform.parent() != &steward->transform) return;
        // The level has hung him on the steward where he lies: the steward steps up to him first.
        body->isKinematic = true;
        body->useGravity = false;
        pieceAt = piece->transform.position();
        pieceTurn = piece->transform.rotation();
        const Vec3 st = steward->transform.position();
        const Vec3 ahead = glm::normalize(flat(steward->transform.forward()));
        const float toHips = glm::dot(fallen->boneWorldPosition(Bone::Hips) - st, ahead) - kReachBack;
        standAt = st + ahead * std::max(0.0f, toHips);
        stewardAnim->setBool("Walk", true);
        phase = Phase::Approach;
        phaseStart = now;
        return;
    }
    case Phase::Approach: {
        const Vec3 to = flat(standAt - steward->transform.position());
        const float left = glm::length(to), step = kWalkSpeed * dt;
        moveSteward(left > step ? to * (step / left) : to);
        piece->transform.setPosition(pieceAt); // he lies where he fell
        piece->transform.setRotation(pieceTurn);
        if (left > step) return;
        // Beside him: the steward bends and gathers him up ("Catch" again), up onto his shoulder.
        stewardAnim->setBool("Walk", false);
        liftFrom = piece->transform.localPosition;
        liftTurnFrom = piece->transform.localRotation;
        const Vec3 hips = fallen->boneWorldPosition(Bone::Hips);
        const Vec3 hipsInPiece = Vec3(glm::inverse(piece->transform.worldMatrix()) * Vec4{hips, 1.0f});
        liftTo = kShoulder - hipsInPiece;
        phase = Phase::Lift;
        phaseStart = now;
        return;
    }
    case Phase::Lift: {
        const float u = std::clamp(static_cast<float>((now - phaseStart) / kLiftSeconds), 0.0f, 1.0f);
        const float eased = u * u * (3.0f - 2.0f * u);
        piece->transform.localPosition = glm::mix(liftFrom, liftTo, eased);
        piece->transform.localRotation = glm::slerp(liftTurnFrom, Quat{1.0f, 0.0f, 0.0f, 0.0f}, eased);
        if (u < 1.0f) return;
        stewardAnim->setBool("Carry", true);
        yawFrom = yawOf(steward->transform.forward());
        phase = Phase::Walk;
        phaseStart = now;
        return;
    }
    case Phase::Walk: {
        // He turns back for the hoarding as he sets off, and walks him off.
        const float t = static_cast<float>(now - phaseStart);
        const float u = std::clamp(t / kTurnSeconds, 0.0f, 1.0f);
        const float turned = u * u * (3.0f - 2.0f * u);
        steward->transform.setRotation(glm::angleAxis(yawFrom + 3.14159265f * turned, Vec3{0.0f, 1.0f, 0.0f}));
        moveSteward(glm::normalize(flat(steward->transform.forward())) * (kCarrySpeed * u * dt));
        return;
    }
    }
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
    Chase ch{.shell = buildLevelShell(engine)}; // LoadVal, pitch templates, result screens
    buildWorld(engine, ch);
    buildInvader(engine, ch);
    buildSteward(engine, ch);
    buildChaseRig(engine, ch);
    buildViews(engine, ch);
    ch.tutoOB = &spawnHintPanel(engine, "invaderCanvas", "Touch, then slide left or right\nto steer the steward into him!");
    nakedController& c = wireController(engine, ch);
    wireCameraWork(ch, c);
    wireAftermath(ch, c);
    assert(c.loadVal && c.naked && c.friend_ && &ch.naked->transform.child(0).gameObject() == ch.ragdoll);
}

} // namespace md
