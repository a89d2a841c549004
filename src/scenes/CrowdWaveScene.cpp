#include "scenes/CrowdWaveScene.h"

#include <cassert>
#include <iterator>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "career/LoadVal.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/LevelShell.h"
#include "scenes/SceneKit.h"
#include "scenes/UiParts.h"
#include "touchline/waveController.h"

namespace md {

using namespace crowdwave;

namespace {

constexpr Color kConcrete = Color::rgb(172, 174, 182);
constexpr Color kConcreteDark = Color::rgb(146, 148, 158);
constexpr Color kBackWall = Color::rgb(44, 52, 72);
constexpr Color kHoarding = Color::rgb(28, 96, 196);
constexpr Color kHoardingAlt = Color::rgb(245, 245, 245);
/// Seat colours by section, in two shades so the sections read as blocks.
constexpr Color kSeatHome = Color::rgb(204, 40, 44);
constexpr Color kSeatHomeAlt = Color::rgb(150, 24, 30);
constexpr Color kShirts[] = {Color::rgb(214, 36, 40),  Color::rgb(245, 245, 245), Color::rgb(30, 90, 200),
                             Color::rgb(214, 36, 40),  Color::rgb(20, 24, 30),    Color::rgb(250, 140, 30)};
constexpr Color kSkins[] = {Color::rgb(236, 190, 150), Color::rgb(196, 140, 100), Color::rgb(120, 80, 52)};
constexpr Color kHairs[] = {Color::rgb(40, 28, 20), Color::rgb(150, 110, 60), Color::rgb(20, 20, 20),
                            Color::rgb(200, 180, 120)};
constexpr Color kInk = Color::rgb(20, 24, 34);
constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kGold = Color::rgb(255, 200, 40);
constexpr float kTapRimWidth = 14.0f;
/// How long a fan takes to stand up or sit down (the blend between his seated and standing clips).
constexpr Seconds kFanRiseSeconds = 0.4f;

// The bar's handle, as the scroll bar draws it: a share of the track that slides along it.
constexpr Vec2 kBarSize{880.0f, 64.0f};
constexpr float kBarHandle = 0.1f;
constexpr float kBarPadding = 10.0f;
// Where the bar is while window k is open: it fills one step per step time of game time, and window k is
// the 0.4 s from 0.4 + 0.8 (k − 1) s.
constexpr float kBarSecondsToFull = waveController::kBarStepSeconds / waveController::kBarStep;

// Plan times (real seconds from the scene's load).
constexpr double kRiseSeconds = 0.4;    // a rise, and a window's length in game time
constexpr double kPlanTapAfterOpen = 1.0;
constexpr double kEarlyTapAt = 0.2;     // during the first rise
constexpr const char* kTapX = "0.5";
constexpr const char* kTapY = "0.55";

/// A box of `size` centred at `centre` (world), drawn as part of `parent`'s object tree.
GameObject& block(Engine& engine, GameObject& parent, const std::string& name, Vec3 centre, Vec3 size, Color color) {
    GameObject& g = engine.spawn(name, &parent);
    g.transform.setPosition(centre);
    g.transform.localScale = size;
    g.add<MeshRenderer>(Primitive::Box, color);
    return g;
}

/// A point in the stand: `back` metres behind the hoarding's face, `up` above the grass, `along` along z.
Vec3 standPoint(float back, float up, float along) { return kStandFront + Vec3{-back, up, along}; }

float rowFront(int row) { return kHoardingDepth + kRowDepth * static_cast<float>(row); }
float rowFloor(int row) { return kFirstFloorY + kRowRise * static_cast<float>(row); }

/// A label over the whole of `parent`, moved by `position`.
Text& caption(Engine& engine, const std::string& name, GameObject& parent, const std::string& text, float fontSize,
              Color color, Vec2 position = Vec2{0.0f}) {
    RectTransform rect = RectTransform::fill();
    rect.anchoredPosition = position;
    return uiLabel(engine, name, parent, rect, text, fontSize, color);
}

std::vector<ScriptStep> taps(const std::vector<double>& at) {
    std::vector<ScriptStep> steps;
    for (double t : at) steps.push_back(ScriptStep{t, "tap", {kTapX, kTapY}});
    return steps;
}

/// What the later steps of the build need from the earlier ones.
struct Wave {
    LevelShell shell;
    GameObject* stand = nullptr;
    std::vector<std::vector<Animator*>> groups{}; ///< the fans of each section, group1 on the left
    GameObject* canvas = nullptr;
    GameObject* scbar = nullptr;
    ScrollBar* scrollbar = nullptr;
    Image* scbarimage = nullptr;
    std::vector<GameObject*> markers{}; ///< window k's marker, gr1..gr4
    std::vector<Image*> markerFaces{};
    std::vector<Text*> markerNumbers{};
    GameObject* hndl = nullptr;
    Image* tapFace = nullptr;
    Text* tapText = nullptr;
    GameObject* tutoOB = nullptr;
};

/// The stand: hoarding, three stepped rows, back wall, then the seats and hoarding boards, one colour
/// block per section.
void buildStand(Engine& engine, Wave& w) {
    GameObject& stand = engine.spawn("stand");
    stand.transform.localPosition = kStandFront;
    w.stand = &stand;
    const float length = kSectionWidth * kSections + 0.6f;
    block(engine, stand, "hoarding", standPoint(kHoardingDepth * 0.5f, (kFirstFloorY + 0.15f) * 0.5f, 0.0f),
          {kHoardingDepth, kFirstFloorY + 0.15f, length}, kHoarding);
    for (int r = 0; r < kRows; ++r) {
        const float front = rowFront(r);
        const float depth = kDepth - front;
        // Each row is the layer it adds over the one in front: the same steps, but no row's face is hidden
        // inside the one in front of it (a software rasteriser still pays for every hidden pixel).
        const float below = r == 0 ? 0.0f : rowFloor(r - 1);
        block(engine, stand, "row", standPoint(front + depth * 0.5f, (below + rowFloor(r)) * 0.5f, 0.0f),
              {depth, rowFloor(r) - below, length},
              r % 2 == 0 ? kConcrete : kConcreteDark);
    }
    const float backFront = rowFront(kRows);
    const float backHeight = rowFloor(kRows - 1) + 1.5f;
    block(engine, stand, "backWall", standPoint((backFront + kDepth) * 0.5f, backHeight * 0.5f, 0.0f),
          {kDepth - backFront, backHeight, length}, kBackWall);

    for (int s = 0; s < kSections; ++s) {
        const Color seat = s % 2 == 0 ? kSeatHome : kSeatHomeAlt;
        for (int r = 0; r < kRows; ++r)
            block(engine, stand, "seats", standPoint(rowFront(r) + 0.75f, rowFloor(r) + 0.21f, sectionOffset(s)),
                  {0.36f, 0.42f, kSectionWidth - kAisle + 0.2f}, seat);
        block(engine, stand, "board", standPoint(-0.01f, kFirstFloorY * 0.5f, sectionOffset(s)),
              {0.02f, kFirstFloorY * 0.7f, kSectionWidth - 0.15f}, s % 2 == 0 ? kHoardingAlt : kHoarding);
    }
}

/// The fans: one crowd group per section, seated in the stand.
void buildFans(Engine& engine, Wave& w) {
    w.groups.resize(kSections);
    for (int s = 0; s < kSections; ++s) {
        int i = 0;
        for (int r = 0; r < kRows; ++r) {
            for (int seat = 0; seat < kSeatsPerRow; ++seat, ++i) {
                const int k = s * 7 + r * 3 + seat * 5;
                CharacterDef def;
                def.name = "group" + std::to_string(s + 1) + "[" + std::to_string(i) + "]";
                const float along = sectionOffset(s) + (static_cast<float>(seat) - (kSeatsPerRow - 1) * 0.5f) * kSeatPitch;
                def.position = standPoint(rowFront(r) + 0.35f, rowFloor(r), along);
                def.yawDegrees = 90.0f; // facing the pitch (+x)
                def.chooser = ClipChooser::crowdMember();
                def.shirt = kShirts[k % std::size(kShirts)];
                def.skin = kSkins[k % std::size(kSkins)];
                def.hair = kHairs[k % std::size(kHairs)];
                def.shorts = Color::rgb(40, 44, 60);
                def.socks = def.shorts;
                def.shadow = false; // seated on a row: no grass under them
                def.parent = w.stand;
                def.position -= kStandFront;
                Animator* fan = spawnCharacter(engine, def).animator;
                // A fan gets up and sits down as a body can, not in the usual quick blend.
                fan->setCrossFadeSeconds(kFanRiseSeconds);
                w.groups[s].push_back(fan);
            }
        }
    }
}

/// The progress bar along the top, with a marker under each window.
void buildProgressBar(Engine& engine, Wave& w) {
    GameObject& scbar = uiPart(engine, "scbar", *w.canvas, RectTransform::at({0.5f, 1.0f}, {0.0f, -170.0f}, kBarSize));
    w.scbar = &scbar;
    w.scbarimage = &uiPart(engine, "scbarimage", scbar, RectTransform::fill()).add<Image>(Color::rgb(16, 22, 40, 0.85f), "round");
    RectTransform inset = RectTransform::fill();
    inset.sizeDelta = Vec2{-2.0f * kBarPadding};
    auto& scrollbar = uiPart(engine, "scrollbar", scbar, inset).add<ScrollBar>();
    scrollbar.size = kBarHandle;
    scrollbar.track = Color::rgb(70, 84, 120, 0.9f);
    scrollbar.handle = kGold;
    w.scrollbar = &scrollbar;
    // Window k's marker sits under the handle's middle while window k is open.
    const float track = kBarSize.x - 2.0f * kBarPadding;
    for (int k = 1; k <= waveController::kWindows; ++k) {
        const float middleSeconds = 0.6f + 0.8f * static_cast<float>(k - 1);
        const float value = middleSeconds / kBarSecondsToFull;
        const float x = -track * 0.5f + track * kBarHandle * 0.5f + track * (1.0f - kBarHandle) * value;
        GameObject& marker = uiPart(engine, "gr" + std::to_string(k), scbar,
                                    RectTransform::at({0.5f, 0.0f}, {x, -70.0f}, {92.0f, 92.0f}));
        w.markerFaces.push_back(&marker.add<Image>(kGold, "circle"));
        w.markerNumbers.push_back(&caption(engine, "number", marker, std::to_string(k), 56.0f, kInk));
        w.markers.push_back(&marker);
    }
    scbar.setActive(false);
}

/// The TAP circle. An opaque dark rim round the face: the circle reads the same on any grass and no
/// pitch line runs through it.
void buildTapCircle(Engine& engine, Wave& w) {
    GameObject& hndl = uiPart(engine, "hndl", *w.canvas, RectTransform::at({0.5f, 0.0f}, {0.0f, 300.0f}, {250.0f, 250.0f}));
    hndl.add<Image>(WaveCues::kTapRim, "circle");
    w.hndl = &hndl;
    RectTransform faceRect = RectTransform::fill();
    faceRect.sizeDelta = Vec2{-2.0f * kTapRimWidth};
    w.tapFace = &uiPart(engine, "tapFace", hndl, faceRect).add<Image>(WaveCues::kTapDimFace, "circle");
    w.tapText = &caption(engine, "tapText", hndl, "TAP", 74.0f, WaveCues::kTapDimInk);
}

void buildHint(Engine& engine, Wave& w) {
    GameObject& tutoOB = uiPart(engine, "tutoOB", *w.canvas, RectTransform::at({0.5f, 0.0f}, {0.0f, 600.0f}, {940.0f, 210.0f}));
    tutoOB.add<Image>(Color::rgb(20, 24, 34, 0.8f), "round");
    caption(engine, "tutoText", tutoOB, "Tap while the fans stand up!", 56.0f, kWhite, {0.0f, 30.0f});
    caption(engine, "tutoSub", tutoOB, "once for each section", 42.0f, kGold, {0.0f, -45.0f});
    tutoOB.setActive(false);
    w.tutoOB = &tutoOB;
}

/// The controller; what the markers say (answered windows ticked, the TAP circle lit while a tap
/// counts); and play-time UI off the screen when it has nothing more to say: the hint goes with the tap
/// that answers its window, the TAP circle when the wave is over.
void wire(Engine& engine, Wave& w) {
    auto& c = engine.spawn("waveController").add<waveController>();
    c.group1 = w.groups[0];
    c.group2 = w.groups[1];
    c.group3 = w.groups[2];
    c.group4 = w.groups[3];
    c.group5 = w.groups[4];
    c.group6 = {}; // nothing uses it
    c.scbar = w.scbar;
    c.scrollbar = w.scrollbar;
    c.scbarimage = w.scbarimage;
    c.hndl = w.hndl;
    c.gr1 = w.markers[0];
    c.gr2 = w.markers[1];
    c.gr3 = w.markers[2];
    c.gr4 = w.markers[3];
    wireLevel(c, w.shell, w.tutoOB);

    auto& cues = w.canvas->add<WaveCues>();
    cues.wave = &c;
    cues.markers = w.markerFaces;
    cues.numbers = w.markerNumbers;
    cues.tap = w.tapFace;
    cues.tapText = w.tapText;

    w.shell.guard(*w.tutoOB, [&c] { return !c.tapWindowOpen(); });
    GameObject* scbar = w.scbar;
    w.shell.guard(*w.hndl, [scbar] { return !scbar->activeSelf(); });

    assert(c.loadVal && c.loadVal->nextGO && c.scbar && c.scrollbar && c.hndl && c.gr4 && c.tutoOB);
}

} // namespace

void WaveCues::update() {
    for (std::size_t k = 0; k < markers.size(); ++k) {
        if (!wave->answered(static_cast<int>(k) + 1)) continue;
        markers[k]->color = kDoneColor;
        numbers[k]->text = kDoneMark;
        numbers[k]->color = kWhite;
    }
    const bool lit = wave->tapWindowOpen();
    tap->color = lit ? kTapLitFace : kTapDimFace;
    tapText->color = lit ? kTapLitInk : kTapDimInk;
}

std::vector<double> crowdWaveTapTimes(double tapAfterOpenSeconds, int windows) {
    // A window opens one rise after the last one closed; a tap d into it leaves 0.4 − 0.1 d of game time
    // in it, run at normal speed.
    std::vector<double> at;
    double open = kRiseSeconds;
    for (int k = 0; k < windows; ++k) {
        const double tap = open + tapAfterOpenSeconds;
        at.push_back(tap);
        open = tap + (kRiseSeconds - waveController::kSlowTimeScale * tapAfterOpenSeconds) + kRiseSeconds;
    }
    return at;
}

std::vector<ScriptStep> crowdWaveWinPlan() { return taps(crowdWaveTapTimes(kPlanTapAfterOpen)); }

std::vector<std::vector<ScriptStep>> crowdWaveLosePlans() {
    return {
        {},
        taps({kEarlyTapAt}),
        taps(crowdWaveTapTimes(kPlanTapAfterOpen, 3)),
    };
}

void buildCrowdWave(Engine& engine) {
    Wave w{.shell = buildLevelShell(engine)}; // pitch, result screens (the fans are not the player's side)
    buildStand(engine, w);
    buildFans(engine, w);
    virtualCamera(engine, "waveCam", {.at = kStandFront + Vec3{14.0f, 2.8f, 0.0f}, // on the pitch, facing the stand
                                      .lookAt = standPoint(3.0f, 2.0f, 0.0f), .priority = 100, .fov = 62.0f});
    w.canvas = &uiCanvas(engine, "waveCanvas", canvasLayer::kLevel);
    buildProgressBar(engine, w);
    buildTapCircle(engine, w);
    buildHint(engine, w);
    wire(engine, w);
}

} // namespace md
