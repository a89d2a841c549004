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

GameObject& uiObject(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect) {
    GameObject& g = engine.spawn(name, &parent);
    g.add<RectTransform>(rect);
    return g;
}

Text& label(Engine& engine, const std::string& name, GameObject& parent, const std::string& text, float size,
            Color color) {
    return uiObject(engine, name, parent, RectTransform::fill()).add<Text>(text, size, color);
}

std::string buttonName(int i) { return "buttons[" + std::to_string(i) + "]"; }

ScriptStep answer(double at, int i) { return ScriptStep{at, "press-button", {buttonName(i)}}; }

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
    // ---- Shell: pitch, result screens; the fouled player is the player's side ----
    LevelShellOptions shellOptions;
    CharacterDef friendDef;
    friendDef.name = "friendOB";
    friendDef.position = kRunStart;
    friendDef.yawDegrees = yawToward(kRunStart, kFoulSpot);
    friendDef.chooser = ClipChooser::runningPlayer();
    shellOptions.side.push_back(friendDef);
    LevelShell shell = buildLevelShell(engine, shellOptions);
    const Character& fouled = shell.side[0];

    // ---- Goal at the end the run heads for (the pitch draws the box) ----
    GoalOptions goalOptions;
    goalOptions.netTrigger = false;
    goalOptions.penaltyArea = false;
    spawnGoal(engine, goalOptions);

    // ---- The foul's spot ----
    GameObject& poss = engine.spawn("poss");
    poss.transform.localPosition = kFoulSpot;

    // ---- The opponent, waiting beside the spot to slide in ----
    CharacterDef enemyDef;
    enemyDef.name = "enemy";
    enemyDef.position = kEnemySpot;
    enemyDef.yawDegrees = yawToward(kEnemySpot, kFoulSpot);
    enemyDef.chooser = ClipChooser::standingPlayer();
    enemyDef.shirt = kEnemyShirt;
    enemyDef.shorts = kWhite;
    enemyDef.socks = kEnemyShirt;
    enemyDef.hair = Color::rgb(20, 20, 20);
    const Character opponent = spawnCharacter(engine, enemyDef);

    // ---- The referee, and the red card in his right hand (hidden until a wrong call) ----
    CharacterDef refereeDef;
    refereeDef.name = "judge";
    refereeDef.position = kRefereeSpot;
    refereeDef.yawDegrees = yawToward(kRefereeSpot, kFoulSpot);
    refereeDef.chooser = ClipChooser::referee();
    refereeDef.shirt = kRefereeKit;
    refereeDef.shorts = kRefereeKit;
    refereeDef.socks = kRefereeKit;
    refereeDef.hair = Color::rgb(90, 60, 30);
    const Character referee = spawnCharacter(engine, refereeDef);
    GameObject& crd = engine.spawn("crd", referee.animator->bone(Bone::HandR));
    crd.transform.localPosition = {0.0f, -0.17f, 0.0f};
    crd.transform.localScale = {0.1f, 0.15f, 0.012f};
    crd.add<MeshRenderer>(Primitive::Box, kCardRed).unlit = true;
    crd.setActive(false);

    // ---- The whistle ----
    GameObject& whistle = engine.spawn("audioSource");
    auto& audioSource = whistle.add<AudioSource>();
    audioSource.sound = "whistle";

    // ---- Cameras: the scene view from behind the run, the referee view from in front of him ----
    GameObject& cam1 = engine.spawn("vcam1");
    cam1.transform.localPosition = {5.2f, kGrassTopY + 3.4f, -15.5f};
    auto& vcam1 = cam1.add<VirtualCamera>();
    vcam1.priority = 100; // drives the view until the question
    vcam1.fovDegrees = 50.0f;
    vcam1.hasLookAt = true;
    vcam1.lookAtPoint = {7.0f, kGrassTopY + 0.3f, 1.0f};
    // (from a little beside the foul, so the two players on the turf stay out of the picture)
    const Vec3 towardFoul = glm::normalize(kFoulSpot + Vec3{0.0f, 0.0f, -2.5f} - kRefereeSpot);
    GameObject& cam2 = engine.spawn("vcam2");
    cam2.transform.localPosition = kRefereeSpot + towardFoul * 6.0f + Vec3{0.0f, 1.6f, 0.0f};
    auto& vcam2 = cam2.add<VirtualCamera>();
    vcam2.priority = 10;
    vcam2.fovDegrees = 45.0f;
    vcam2.hasLookAt = true;
    vcam2.lookAtPoint = kRefereeSpot + Vec3{0.0f, 0.7f, 0.0f};

    // ---- The answer panel: the question on top, the answers under the referee, the hint below them ----
    GameObject& cnvs = engine.spawn("cnvs");
    cnvs.add<RectTransform>(RectTransform::fill());
    cnvs.add<Canvas>();
    GameObject& question = uiObject(engine, "question", cnvs, RectTransform::at({0.5f, 1.0f}, {0.0f, -170.0f}, {960.0f, 190.0f}));
    question.add<Image>(kPanel, "round");
    label(engine, "questionText", question, "FOUL!\nWhat should the ref give?", 60.0f, kWhite);

    std::vector<Button*> buttons;
    for (int i = 0; i < kAnswerCount; ++i) {
        const Vec2 at{(i % 2 == 0 ? -1.0f : 1.0f) * kAnswerColumnX,
                      kAnswerTopRowY - static_cast<float>(i / 2) * kAnswerRowStep};
        GameObject& b = uiObject(engine, buttonName(i), cnvs, RectTransform::at({0.5f, 0.0f}, at, kAnswerSize));
        b.add<Image>(kAnswerColor, "round");
        buttons.push_back(&b.add<Button>());
        label(engine, "answerText[" + std::to_string(i) + "]", b, kAnswers[i], 62.0f, kAnswerInk);
    }

    GameObject& tutoobject =
        uiObject(engine, "tutoobject", cnvs, RectTransform::at({0.5f, 0.0f}, {0.0f, kAnswerTopRowY - 390.0f}, {720.0f, 110.0f}));
    tutoobject.add<Image>(kPanel, "round");
    label(engine, "tutoText", tutoobject, "Tap the right call", 54.0f, kWhite);
    tutoobject.setActive(false);
    cnvs.setActive(false);

    // ---- The controller ----
    GameObject& controllerObject = engine.spawn("dialogController");
    auto& c = controllerObject.add<dialogController>();
    c.enemy = opponent.animator;
    c.friend_ = fouled.animator;
    c.friendOB = fouled.root;
    c.poss = &poss.transform;
    c.vcam1 = &vcam1;
    c.vcam2 = &vcam2;
    c.audioSource = &audioSource;
    c.cnvs = &cnvs;
    c.rightinx = kRightAnswer;
    c.buttons = buttons;
    c.greenn = kGreen;
    c.redd = kRed;
    c.winn = shell.winn;
    c.losee = shell.losee;
    c.judge = referee.animator;
    c.crd = &crd;
    c.tutoobject = &tutoobject;
    c.loadVal = shell.loadVal;
    for (int i = 0; i < kAnswerCount; ++i) buttons[static_cast<std::size_t>(i)]->onClick = [&c, i] { c.ChooseRight(i); };

    // ---- The hint goes with the answer (the controller's doing) and never stays under the result ----
    shell.guard(tutoobject, [&c] { return c.answered(); });

    assert(c.enemy && c.friend_ && c.friendOB && c.judge && c.loadVal);
}

} // namespace md
