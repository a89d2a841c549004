#include "scenes/InjuryTreatmentScene.h"

#include <cassert>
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
#include "scenes/BlendShapeTransform.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/SceneKit.h"
#include "scenes/UiParts.h"
#include "touchline/TreatmentClock.h"
#include "touchline/tendingController.h"

namespace md {

using namespace injurytreatment;

namespace {

// ---- Colours ----
constexpr Color kSkin = Color::rgb(224, 172, 130);
/// The team's red socks: a mid tone whose shading shows the legs' shape (navy ones read as dark blobs).
constexpr Color kSocks = Color::rgb(214, 44, 48);
constexpr Color kSwelling = Color::rgb(196, 48, 62);
constexpr Color kScrape = Color::rgb(130, 20, 34);
constexpr Color kTreated = Color::rgb(236, 150, 140);
constexpr Color kFoam = Color::rgb(250, 250, 246);
constexpr Color kBandage = Color::rgb(246, 244, 236);
constexpr Color kGuide = Color::rgb(255, 214, 40, 0.9f);
constexpr Color kCan = Color::rgb(235, 240, 248);
constexpr Color kCanBand = Color::rgb(40, 120, 220);
constexpr Color kCanCap = Color::rgb(220, 50, 50);
constexpr Color kMist = Color::rgb(255, 255, 255, 0.55f);
constexpr Color kPhysio = Color::rgb(24, 70, 56);
constexpr Color kReferee = Color::rgb(30, 30, 34);
constexpr Color kBag = Color::rgb(210, 40, 44);
constexpr Color kClockPanel{0.05f, 0.08f, 0.14f, 0.78f}; // the colour of the hint panels
constexpr Color kClockTrack{0.05f, 0.08f, 0.14f, 0.7f};
constexpr Color kClockBar = Color::rgb(60, 200, 110);
/// The two tutorial hints sit near the bottom of the screen, under the close-up of the wound.
constexpr HintPlacement kLowHint{
    .anchor = {0.5f, 0.0f}, .position = {0.0f, 330.0f}, .size = {920.0f, 230.0f}, .fontSize = 58.0f};

// ---- Layout in the shin's frame (x toward the knee, y up, z away from the camera) ----
/// The skin band where the sock is rolled down, a little thicker than the shin.
constexpr float kSkinBandDiameter = 0.122f;
constexpr float kSkinBandLength = 0.22f;
/// The bandage strip and the roll that wraps it.
constexpr float kStripDiameter = 0.132f;
constexpr float kRollDiameter = 0.16f;
constexpr float kRollLength = 0.028f;
constexpr float kUnwrappedLength = 0.002f;
/// The guide line for the bandage drag runs along the top of the shin, a little in front; an arrow ends it.
constexpr float kGuideUp = 0.085f;
constexpr float kGuideFront = 0.04f;
constexpr float kArrowStroke = 0.032f;
/// How far in front of the wound the spray can hovers (world −z), its nozzle at the pointer.
constexpr float kSprayStandOff = 0.06f;

// ---- The close-up: from in front of the shin and a little above, far enough back that the knee and
// the boot are in the frame, so the shapes round the wound read as his legs ----
constexpr Vec3 kCloseUpFrom{0.06f, 1.05f, -1.8f};
constexpr Vec3 kCloseUpLook{0.05f, 0.05f, 0.0f};

// ---- Plan times (real seconds from the scene's load) ----
constexpr double kPlanSprayAt = 1.3;
constexpr double kPlanSweepSeconds = 0.9;
constexpr double kPlanSweepGap = 0.1;
constexpr double kPlanWrapAt = 4.6;
constexpr double kPlanWrapSeconds = 1.5;

Mat4 boxAt(Vec3 center, Vec3 size) { return glm::scale(glm::translate(Mat4{1.0f}, center), size); }

/// A cylinder lying along x from `fromX` for `length`, `diameter` across.
Mat4 alongX(float fromX, float length, float diameter) {
    const Mat4 lying = glm::rotate(glm::translate(Mat4{1.0f}, Vec3{fromX + length * 0.5f, 0.0f, 0.0f}), glm::radians(90.0f),
                                   Vec3{0, 0, 1});
    return glm::scale(lying, Vec3{diameter, length * 0.5f, diameter});
}

/// The frame of a bone lying from `from` to `to`: x along it, y as near to world up as it allows.
Quat frameAlong(Vec3 from, Vec3 to) {
    const Vec3 x = glm::normalize(to - from);
    const Vec3 y = glm::normalize(Vec3{0, 1, 0} - glm::dot(Vec3{0, 1, 0}, x) * x);
    return glm::quat_cast(glm::mat3{x, y, glm::cross(x, y)});
}

/// Press on `from`, move to `to` over `seconds`, let go.
ScriptStep drag(double at, const std::string& from, const std::string& to, double seconds) {
    return ScriptStep{at, "drag-object", {from, to, std::to_string(seconds)}};
}

/// Two sweeps over the wound: enough held frames for every puff.
std::vector<ScriptStep> sprayTheWound() {
    const double second = kPlanSprayAt + kPlanSweepSeconds + kPlanSweepGap;
    return {drag(kPlanSprayAt, "sprayFrom[0]", "sprayTo[0]", kPlanSweepSeconds),
            drag(second, "sprayFrom[1]", "sprayTo[1]", kPlanSweepSeconds)};
}

std::vector<ScriptStep> sprayThenDrag(const std::string& from, const std::string& to) {
    std::vector<ScriptStep> plan = sprayTheWound();
    plan.push_back(drag(kPlanWrapAt, from, to, kPlanWrapSeconds));
    return plan;
}

/// What the later steps of the build need from the earlier ones.
struct Treatment {
    LevelShell shell;
    const Character* injured = nullptr;
    GameObject* wound = nullptr; ///< the wound's frame on his left shin
    Vec3 centre{0.0f};
    float shinRadius = 0.0f;
    float wrapStart = 0.0f;
    GameObject* scratch1 = nullptr;
    GameObject* scratch2 = nullptr;
    GameObject* bndgg = nullptr;
    GameObject* spline = nullptr;
    LineRenderer* spr = nullptr;
    GameObject* sphr = nullptr;
    GameObject* spray = nullptr;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* clockPanel = nullptr;
    Text* clockLabel = nullptr;
    GameObject* clockBar = nullptr;
    GameObject* spraytuto = nullptr;
    GameObject* bandagetuto = nullptr;
};

/// Pitch and result screens; the hurt player is of the player's side.
Treatment buildShell(Engine& engine) {
    LevelShellOptions options;
    CharacterDef injuredDef;
    injuredDef.name = "skmsh"; // the object that holds the wrap's blend shape
    injuredDef.position = kInjuredSpot;
    injuredDef.yawDegrees = kInjuredYawDegrees;
    injuredDef.chooser = ClipChooser::injuredPlayer();
    injuredDef.socks = kSocks;
    options.side.push_back(injuredDef);
    return Treatment{.shell = buildLevelShell(engine, options)};
}

/// The wound's frame on his left shin (the clip keeps that leg still), the bare skin where the sock is
/// rolled down, the tapped area and the wound before and after the foam.
void buildWound(Engine& engine, Treatment& t) {
    t.injured = &t.shell.side[0];
    const Vec3 knee = t.injured->animator->bone(Bone::ShinL)->transform.position();
    const Vec3 ankle = t.injured->animator->bone(Bone::FootL)->transform.position();
    t.shinRadius = shapeOf(Bone::ShinL).size.x * 0.5f;
    GameObject& wound = engine.spawn("wound");
    wound.transform.localPosition = glm::mix(ankle, knee, 0.5f);
    wound.transform.localRotation = frameAlong(ankle, knee);
    t.wound = &wound;
    t.centre = wound.transform.position();

    GameObject& skin = spawnPoint(engine, "legSkin", Vec3{0.0f}, &wound);
    addMeshShape(skin, Primitive::Cylinder, kSkin, alongX(-kSkinBandLength * 0.5f, kSkinBandLength, kSkinBandDiameter));

    // A box over the front of the shin, tagged "Area"
    GameObject& area = spawnPoint(engine, "woundArea", Vec3{0.0f, 0.0f, -t.shinRadius - 0.004f + kWoundBox.z * 0.5f}, &wound);
    area.tag = tendingController::kAreaTag;
    area.add<Collider>(Collider::box(kWoundBox));

    // scratch1: the swollen, grazed wound
    GameObject& scratch1 = spawnPoint(engine, "scratch1", Vec3{0.0f, 0.004f, -t.shinRadius}, &wound);
    addMeshShape(scratch1, Primitive::Sphere, kSwelling, boxAt({0.0f, 0.0f, 0.0f}, {0.13f, 0.07f, 0.035f}));
    for (int i = 0; i < 3; ++i) {
        const float x = -0.035f + 0.035f * static_cast<float>(i);
        Mat4 line = glm::rotate(glm::translate(Mat4{1.0f}, Vec3{x, 0.0f, -0.016f}), glm::radians(25.0f), Vec3{0, 0, 1});
        addMeshShape(scratch1, Primitive::Box, kScrape, glm::scale(line, Vec3{0.006f, 0.05f, 0.006f}));
    }
    t.scratch1 = &scratch1;

    // scratch2: the cleaned wound, shown once the foam has done its work
    GameObject& scratch2 = spawnPoint(engine, "scratch2", Vec3{0.0f, 0.004f, -t.shinRadius}, &wound);
    addMeshShape(scratch2, Primitive::Sphere, kTreated, boxAt({0.0f, 0.0f, 0.0f}, {0.09f, 0.045f, 0.012f}));
    scratch2.setActive(false);
    t.scratch2 = &scratch2;
}

/// bndgg: the bandage, wrapped from the ankle side toward the knee as blend shape 0 grows; then the
/// guide along the shin for the drag (spline and spr), with an arrow at its end.
void buildBandage(Engine& engine, Treatment& t) {
    t.wrapStart = -kBandageLength * 0.5f;
    GameObject& bndgg = spawnPoint(engine, "bndgg", Vec3{t.wrapStart, 0.0f, 0.0f}, t.wound);
    t.bndgg = &bndgg;
    GameObject& strip = spawnPoint(engine, "bandageStrip", Vec3{0.0f}, &bndgg);
    addMeshShape(strip, Primitive::Cylinder, kBandage, alongX(0.0f, 1.0f, kStripDiameter));
    auto& stripWrap = strip.add<BlendShapeTransform>();
    stripWrap.mesh = t.injured->mesh;
    stripWrap.emptyScale = {kUnwrappedLength, 1.0f, 1.0f};
    stripWrap.fullScale = {kBandageLength, 1.0f, 1.0f};
    stripWrap.apply();
    GameObject& roll = spawnPoint(engine, "bandageRoll", Vec3{0.0f}, &bndgg);
    addMeshShape(roll, Primitive::Cylinder, kBandage, alongX(-kRollLength * 0.5f, kRollLength, kRollDiameter));
    auto& rollWrap = roll.add<BlendShapeTransform>();
    rollWrap.mesh = t.injured->mesh;
    rollWrap.fullPosition = {kBandageLength, 0.0f, 0.0f};
    rollWrap.apply();

    GameObject& spline = spawnPoint(engine, "spline", Vec3{0.0f}, &bndgg);
    t.spline = &spline;
    auto& guidePath = spline.add<Path>();
    const Mat4 frame = bndgg.transform.worldMatrix();
    const Vec3 guideFrom = Vec3{frame * Vec4{0.0f, kGuideUp, -kGuideFront, 1.0f}};
    const Vec3 guideTo = Vec3{frame * Vec4{kBandageLength + 0.04f, kGuideUp, -kGuideFront, 1.0f}};
    guidePath.points = {PathPoint{guideFrom, guideFrom, glm::mix(guideFrom, guideTo, 0.33f)},
                        PathPoint{guideTo, glm::mix(guideFrom, guideTo, 0.67f), guideTo}};
    auto& spr = spline.add<LineRenderer>();
    spr.points = guidePath.sample(8);
    spr.width = 0.008f;
    spr.color = kGuide;
    spr.endColor = kGuide;
    t.spr = &spr;
    GameObject& arrow = spawnPoint(engine, "bandageArrow", Vec3{kBandageLength + 0.04f, kGuideUp, -kGuideFront}, &bndgg);
    for (float side : {1.0f, -1.0f}) {
        // The two strokes of a ">" meet at the arrow's tip.
        Mat4 stroke = glm::translate(Mat4{1.0f}, Vec3{-kArrowStroke * 0.35f, side * kArrowStroke * 0.35f, 0.0f});
        stroke = glm::rotate(stroke, glm::radians(side * 45.0f), Vec3{0, 0, 1});
        addMeshShape(arrow, Primitive::Box, kGuide, glm::scale(stroke, Vec3{0.008f, kArrowStroke, 0.004f}), true);
    }
    bndgg.setActive(false);
}

/// sphr, the foam puff template (inactive; each spray step shows a copy), and spray, the can: its nozzle
/// tip at the object's origin, hovering in front of the wound.
void buildSprayProps(Engine& engine, Treatment& t) {
    GameObject& sphr = engine.spawn("sphr");
    sphr.transform.localScale = Vec3{kPuffDiameter};
    addMeshShape(sphr, Primitive::Sphere, kFoam, Mat4{1.0f});
    sphr.setActive(false);
    t.sphr = &sphr;

    GameObject& spray = engine.spawn("spray");
    spray.transform.localPosition = {t.centre.x, t.centre.y, t.centre.z - t.shinRadius - kSprayStandOff};
    addMeshShape(spray, Primitive::Cylinder, kCan, boxAt({0.0f, 0.085f, -0.015f}, {0.034f, 0.045f, 0.034f}));
    addMeshShape(spray, Primitive::Cylinder, kCanBand, boxAt({0.0f, 0.075f, -0.015f}, {0.036f, 0.014f, 0.036f}));
    addMeshShape(spray, Primitive::Cylinder, kCanCap, boxAt({0.0f, 0.136f, -0.015f}, {0.024f, 0.008f, 0.024f}));
    addMeshShape(spray, Primitive::Box, Color::rgb(40, 40, 48), boxAt({0.0f, 0.03f, -0.008f}, {0.01f, 0.02f, 0.022f}));
    addMeshShape(spray, Primitive::Sphere, kMist, boxAt({0.0f, 0.0f, 0.02f}, Vec3{0.035f}), true);
    spray.setActive(false);
    t.spray = &spray;
}

/// The physio behind the player, his bag beside him, and the referee.
void buildBystanders(Engine& engine) {
    CharacterDef physioDef;
    physioDef.name = "physio";
    physioDef.position = kInjuredSpot + Vec3{0.9f, 0.0f, 0.75f};
    physioDef.yawDegrees = -135.0f;
    physioDef.shirt = physioDef.shorts = physioDef.socks = kPhysio;
    physioDef.hair = Color::rgb(30, 24, 20);
    spawnCharacter(engine, physioDef);
    GameObject& bag = engine.spawn("medBag");
    bag.transform.localPosition = kInjuredSpot + Vec3{0.35f, 0.1f, 0.95f};
    addMeshShape(bag, Primitive::Box, kBag, boxAt({0.0f, 0.0f, 0.0f}, {0.36f, 0.2f, 0.22f}));
    addMeshShape(bag, Primitive::Box, Color::rgb(255, 255, 255), boxAt({0.0f, 0.0f, -0.112f}, {0.12f, 0.035f, 0.004f}));
    addMeshShape(bag, Primitive::Box, Color::rgb(255, 255, 255), boxAt({0.0f, 0.0f, -0.112f}, {0.035f, 0.12f, 0.004f}));
    CharacterDef refereeDef;
    refereeDef.name = "referee";
    refereeDef.position = kInjuredSpot + Vec3{1.9f, 0.0f, -0.2f};
    refereeDef.yawDegrees = -100.0f;
    refereeDef.chooser = ClipChooser::referee();
    refereeDef.shirt = refereeDef.shorts = refereeDef.socks = kReferee;
    spawnCharacter(engine, refereeDef);
}

/// The opening view of the scene, then the close-up of the wound.
void buildCameras(Engine& engine, Treatment& t) {
    t.vcam1 = &virtualCamera(engine, "vcam1", {.at = kInjuredSpot + Vec3{-2.7f, 2.3f, -2.6f},
                                               .lookAt = kInjuredSpot + Vec3{-0.2f, 0.45f, 0.4f}, .priority = 50});
    t.vcam2 = &virtualCamera(engine, "vcam2",
                             {.at = t.centre + kCloseUpFrom, .lookAt = t.centre + kCloseUpLook, .priority = 10, .fov = 40.0f});
}

/// The treatment clock at the top, the two tutorial hints at the bottom.
void buildUi(Engine& engine, Treatment& t) {
    GameObject& canvas = uiCanvas(engine, "tendingCanvas", canvasLayer::kLevel);
    GameObject& clockPanel = uiPart(engine, "clockPanel", canvas, RectTransform::at({0.5f, 1.0f}, {0.0f, -170.0f}, {900.0f, 170.0f}));
    clockPanel.add<Image>(kClockPanel, "round");
    t.clockPanel = &clockPanel;
    t.clockLabel = &uiLabel(engine, "clockLabel", clockPanel, RectTransform::at({0.5f, 1.0f}, {0.0f, -50.0f}, {860.0f, 70.0f}),
                            "TREAT HIM BEFORE PLAY RESUMES", 44.0f, Color::rgb(255, 255, 255));
    GameObject& clockTrack = uiPart(engine, "clockTrack", clockPanel, RectTransform::at({0.5f, 0.0f}, {0.0f, 50.0f}, {820.0f, 44.0f}));
    clockTrack.add<Image>(kClockTrack, "round");
    RectTransform barRect = RectTransform::at({0.0f, 0.5f}, {0.0f, 0.0f}, {820.0f, 44.0f});
    barRect.pivot = {0.0f, 0.5f};
    t.clockBar = &uiPart(engine, "clockBar", clockTrack, barRect);
    t.clockBar->add<Image>(kClockBar, "round");
    t.spraytuto = &addHintPanel(engine, canvas, "spraytuto", "Hold on the wound\nto spray the foam", kLowHint);
    t.bandagetuto = &addHintPanel(engine, canvas, "bandagetuto", "Now drag to the right\nto wrap the bandage  >>", kLowHint);
}

/// Where the plans press and drag, on the front of the wound.
void placePlanTargets(Engine& engine, Treatment& t) {
    const float front = -t.shinRadius;
    spawnPoint(engine, "sprayFrom[0]", {-0.09f, 0.025f, front}, t.wound);
    spawnPoint(engine, "sprayTo[0]", {0.09f, 0.025f, front}, t.wound);
    spawnPoint(engine, "sprayFrom[1]", {0.09f, -0.02f, front}, t.wound);
    spawnPoint(engine, "sprayTo[1]", {-0.09f, -0.02f, front}, t.wound);
    spawnPoint(engine, "wrapFrom", {t.wrapStart, 0.0f, front}, t.wound);
    spawnPoint(engine, "wrapTo", {-t.wrapStart + 0.04f, 0.0f, front}, t.wound);
}

/// The controller, the treatment clock (the referee restarts play when it runs out), and the guard that
/// keeps the hints from staying under the result screen (a clock run out mid-spray would leave one).
void wire(Engine& engine, Treatment& t) {
    auto& c = engine.spawn("tendingController").add<tendingController>();
    c.spray = t.spray;
    c.vcam1 = t.vcam1;
    c.vcam2 = t.vcam2;
    c.cameraa = &engine.camera();
    c.sphr = t.sphr;
    c.spline = t.spline;
    c.spr = t.spr;
    c.scratch1 = t.scratch1;
    c.scratch2 = t.scratch2;
    c.spraytuto = t.spraytuto;
    c.bandagetuto = t.bandagetuto;
    c.skmsh = t.injured->mesh;
    c.bndgg = t.bndgg;
    wireLevel(c, t.shell);

    auto& clock = engine.spawn("treatmentClock").add<TreatmentClock>();
    clock.tending = &c;
    clock.bar = t.clockBar->get<RectTransform>();
    clock.limitSeconds = kTreatmentSeconds;
    clock.caption = t.clockLabel;
    clock.failHint = t.shell.failHint;

    t.shell.guard(*t.spraytuto);
    t.shell.guard(*t.bandagetuto);
    t.shell.guard(*t.clockPanel); // the clock has nothing to say once the level is decided

    assert(c.spray && c.sphr && c.skmsh && c.bndgg && c.loadVal && c.cameraa);
}

} // namespace

std::vector<ScriptStep> injuryWinPlan() { return sprayThenDrag("wrapFrom", "wrapTo"); }

std::vector<std::vector<ScriptStep>> injuryLosePlans() { return {sprayTheWound(), sprayThenDrag("wrapTo", "wrapFrom")}; }

void buildInjuryTreatment(Engine& engine) {
    Treatment t = buildShell(engine);
    buildWound(engine, t);
    buildBandage(engine, t);
    buildSprayProps(engine, t);
    buildBystanders(engine);
    buildCameras(engine, t);
    buildUi(engine, t);
    placePlanTargets(engine, t);
    wire(engine, t);
}

} // namespace md
