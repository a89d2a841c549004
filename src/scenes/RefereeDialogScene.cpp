#include "scenes/RefereeDialogScene.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <string>

#include "career/LoadVal.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/LevelShell.h"
#include "scenes/SceneKit.h"
#include "scenes/UiParts.h"
#include "scenes/SetPieceParts.h"
#include "touchline/dialogController.h"

namespace md {

using namespace refereedialog;

namespace {

constexpr int kAnswerCount = static_cast<int>(std::size(kAnswers));
constexpr Color kPanel{0.05f, 0.08f, 0.14f, 0.82f};
constexpr Color kAnswerColor = Color::rgb(244, 246, 250);
constexpr Color kAnswerInk = Color::rgb(24, 30, 44);
constexpr Color kGreen = Color::rgb(46, 190, 96);
constexpr Color kRed = Color::rgb(222, 52, 52);
constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kRefereeKit = Color::rgb(22, 22, 28);
constexpr Color kEnemyShirt = Color::rgb(30, 90, 200);
constexpr Color kCardRed = Color::rgb(230, 30, 36);
/// The answer grid: two columns, two rows, centred above the bottom edge (canvas units).
constexpr Vec2 kAnswerSize{480.0f, 170.0f};
constexpr float kAnswerColumnX = 255.0f;
constexpr float kAnswerTopRowY = 560.0f;
constexpr float kAnswerRowStep = 200.0f;

// Plan times (real seconds from the scene's load): the panel is up at 3.7 s and the view has turned by 4.3 s.
constexpr double kPlanAnswerAt = 4.6;
constexpr double kPlanLateAnswerAfter = 0.15;

/// The yaw (degrees) that turns a character at `from` to face `to`.
float yawToward(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    return glm::degrees(std::atan2(d.x, d.z));
}

std::string buttonName(int i) { return "buttons[" + std::to_string(i) + "]"; }

ScriptStep answer(double at, int i) { return ScriptStep{at, "press-button", {buttonName(i)}}; }

/// What the later steps of the build need from the earlier ones.
struct Foul {
    LevelShell shell;
    GameObject* poss = nullptr;
    Character opponent{};
    Character referee{};
    GameObject* crd = nullptr;
    AudioSource* audioSource = nullptr;
    VirtualCamera* vcam1 = nullptr;
    VirtualCamera* vcam2 = nullptr;
    GameObject* cnvs = nullptr;
    std::vector<Button*> buttons{};
    GameObject* tutoobject = nullptr;
};

/// Pitch and result screens; the fouled player is the player's side.
Foul buildShell(Engine& engine) {
    LevelShellOptions shellOptions;
    CharacterDef friendDef;
    friendDef.name = "friendOB";
    friendDef.position = kRunStart;
    friendDef.yawDegrees = yawToward(kRunStart, kFoulSpot);
    friendDef.chooser = ClipChooser::runningPlayer();
    shellOptions.side.push_back(friendDef);
    return Foul{.shell = buildLevelShell(engine, shellOptions)};
}

/// The goal at the end the run heads for (the pitch draws the box), and the foul's spot.
void buildWorld(Engine& engine, Foul& f) {
    GoalOptions goalOptions;
    goalOptions.netTrigger = false;
    goalOptions.penaltyArea = false;
    spawnGoal(engine, goalOptions);
    f.poss = &engine.spawn("poss");
    f.poss->transform.localPosition = kFoulSpot;
}

/// The opponent, waiting beside the spot to slide in; the referee, and the red card in his right hand
/// (hidden until a wrong call).
void buildCast(Engine& engine, Foul& f) {
    CharacterDef enemyDef;
    enemyDef.name = "enemy";
    enemyDef.position = kEnemySpot;
    enemyDef.yawDegrees = yawToward(kEnemySpot, kFoulSpot);
    enemyDef.chooser = ClipChooser::standingPlayer();
    enemyDef.shirt = kEnemyShirt;
    enemyDef.shorts = kWhite;
    enemyDef.socks = kEnemyShirt;
    enemyDef.hair = Color::rgb(20, 20, 20);
    f.opponent = spawnCharacter(engine, enemyDef);

    CharacterDef refereeDef;
    refereeDef.name = "judge";
    refereeDef.position = kRefereeSpot;
    refereeDef.yawDegrees = yawToward(kRefereeSpot, kFoulSpot);
    refereeDef.chooser = ClipChooser::referee();
    refereeDef.shirt = kRefereeKit;
    refereeDef.shorts = kRefereeKit;
    refereeDef.socks = kRefereeKit;
    refereeDef.hair = Color::rgb(90, 60, 30);
    f.referee = spawnCharacter(engine, refereeDef);
    GameObject& crd = engine.spawn("crd", f.referee.animator->bone(Bone::HandR));
    crd.transform.localPosition = {0.0f, -0.17f, 0.0f};
    crd.transform.localScale = {0.1f, 0.15f, 0.012f};
    crd.add<MeshRenderer>(Primitive::Box, kCardRed).unlit = true;
    crd.setActive(false);
    f.crd = &crd;
}

/// The scene view from behind the run (it drives the view until the question), then the referee view
/// from in front of him, a little beside the foul so the two players on the turf stay out of the picture.
void buildCameras(Engine& engine, Foul& f) {
    f.vcam1 = &virtualCamera(engine, "vcam1", {.at = {5.2f, kGrassTopY + 3.4f, -15.5f},
                                               .lookAt = Vec3{7.0f, kGrassTopY + 0.3f, 1.0f}, .priority = 100});
    const Vec3 towardFoul = glm::normalize(kFoulSpot + Vec3{0.0f, 0.0f, -2.5f} - kRefereeSpot);
    f.vcam2 = &virtualCamera(engine, "vcam2", {.at = kRefereeSpot + towardFoul * 6.0f + Vec3{0.0f, 1.6f, 0.0f},
                                               .lookAt = kRefereeSpot + Vec3{0.0f, 0.7f, 0.0f}, .priority = 10, .fov = 45.0f});
}

/// The answer panel: the question on top, the answers under the referee, the hint below them.
void buildAnswerPanel(Engine& engine, Foul& f) {
    GameObject& cnvs = uiCanvas(engine, "cnvs", canvasLayer::kLevel);
    f.cnvs = &cnvs;
    GameObject& question = uiPart(engine, "question", cnvs, RectTransform::at({0.5f, 1.0f}, {0.0f, -170.0f}, {960.0f, 190.0f}));
    question.add<Image>(kPanel, "round");
    uiLabel(engine, "questionText", question, RectTransform::fill(), "FOUL!\nWhat should the ref give?", 60.0f, kWhite);

    for (int i = 0; i < kAnswerCount; ++i) {
        const Vec2 at{(i % 2 == 0 ? -1.0f : 1.0f) * kAnswerColumnX,
                      kAnswerTopRowY - static_cast<float>(i / 2) * kAnswerRowStep};
        GameObject& b = uiPart(engine, buttonName(i), cnvs, RectTransform::at({0.5f, 0.0f}, at, kAnswerSize));
        b.add<Image>(kAnswerColor, "round");
        f.buttons.push_back(&b.add<Button>());
        uiLabel(engine, "answerText[" + std::to_string(i) + "]", b, RectTransform::fill(), kAnswers[i], 62.0f, kAnswerInk);
    }

    GameObject& tutoobject =
        uiPart(engine, "tutoobject", cnvs, RectTransform::at({0.5f, 0.0f}, {0.0f, kAnswerTopRowY - 390.0f}, {720.0f, 110.0f}));
    tutoobject.add<Image>(kPanel, "round");
    uiLabel(engine, "tutoText", tutoobject, RectTransform::fill(), "Tap the right call", 54.0f, kWhite);
    tutoobject.setActive(false);
    f.tutoobject = &tutoobject;
    cnvs.setActive(false);
}

/// The controller and the answers' taps; the hint goes with the answer (the controller's doing) and
/// never stays under the result.
void wire(Engine& engine, Foul& f) {
    auto& c = engine.spawn("dialogController").add<dialogController>();
    const Character& fouled = f.shell.side[0];
    c.enemy = f.opponent.animator;
    c.friend_ = fouled.animator;
    c.friendOB = fouled.root;
    c.poss = &f.poss->transform;
    c.vcam1 = f.vcam1;
    c.vcam2 = f.vcam2;
    c.audioSource = f.audioSource;
    c.cnvs = f.cnvs;
    c.rightinx = kRightAnswer;
    c.buttons = f.buttons;
    c.greenn = kGreen;
    c.redd = kRed;
    c.judge = f.referee.animator;
    c.crd = f.crd;
    c.tutoobject = f.tutoobject;
    wireLevel(c, f.shell);
    for (int i = 0; i < kAnswerCount; ++i) f.buttons[static_cast<std::size_t>(i)]->onClick = [&c, i] { c.ChooseRight(i); };

    f.shell.guard(*f.tutoobject, [&c] { return c.answered(); });

    assert(c.enemy && c.friend_ && c.friendOB && c.judge && c.loadVal);
}

} // namespace

std::vector<ScriptStep> refereeWinPlan() { return {answer(kPlanAnswerAt, kRightAnswer)}; }

std::vector<std::vector<ScriptStep>> refereeLosePlans() {
    return {
        {answer(kPlanAnswerAt, 0)},
        {answer(kPlanAnswerAt, 3)},
        // Only the first answer counts.
        {answer(kPlanAnswerAt, 1), answer(kPlanAnswerAt + kPlanLateAnswerAfter, kRightAnswer)},
    };
}

void buildRefereeDialog(Engine& engine) {
    Foul f = buildShell(engine);
    buildWorld(engine, f);
    buildCast(engine, f);
    f.audioSource = &engine.spawn("audioSource").add<AudioSource>(); // the whistle
    f.audioSource->sound = "whistle";
    buildCameras(engine, f);
    buildAnswerPanel(engine, f);
    wire(engine, f);
}

} // namespace md
