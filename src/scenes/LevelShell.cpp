#include "scenes/LevelShell.h"

#include <string>
#include <utility>

#include "career/CountryLadder.h"
#include "career/GaCall.h"
#include "career/LoadVal.h"
#include "career/MoneyPulse.h"
#include "career/Outfits.h"
#include "career/Pitches.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/HintPanel.h"
#include "scenes/PauseMenu.h"
#include "scenes/SceneKit.h"

namespace md {

namespace {

constexpr Color kBackdrop{0.04f, 0.07f, 0.12f, 0.72f};
constexpr Color kPanel = Color::rgb(250, 250, 252);
constexpr Color kInk = Color::rgb(25, 30, 45);
constexpr Color kGold = Color::rgb(255, 196, 40);
constexpr Color kGreen = Color::rgb(46, 176, 86);
constexpr Color kBlue = Color::rgb(40, 110, 220);
constexpr Color kRed = Color::rgb(214, 52, 52);
/// The row of controls under a result: HOME on the left, NEXT (won) or RETRY (lost) on the right.
constexpr Vec2 kRowRightAt{170.0f, 330.0f};
constexpr Vec2 kRowRightSize{380.0f, 170.0f};

GameObject& uiObject(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rect) {
    GameObject& g = engine.spawn(name, &parent);
    g.add<RectTransform>(rect);
    return g;
}

Text& label(Engine& engine, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
            const std::string& text, float fontSize, Color color) {
    GameObject& g = uiObject(engine, name, parent, RectTransform::at(anchor, position, size));
    return g.add<Text>(text, fontSize, color);
}

/// A rounded button with a caption; `onClick` is bound by the caller.
Button& button(Engine& engine, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size,
               const std::string& caption, Color color) {
    GameObject& g = uiObject(engine, name, parent, RectTransform::at(anchor, position, size));
    g.add<Image>(color, "round");
    Button& b = g.add<Button>();
    label(engine, "caption", g, {0.5f, 0.5f}, {0.0f, 0.0f}, size, caption, size.y * 0.42f, Color::rgb(255, 255, 255));
    return b;
}

/// A money display: a coin and the counted amount, pulsing while it counts.
GameObject& moneyDisplay(Engine& engine, const std::string& name, GameObject& parent, Vec2 position, Text*& amount) {
    GameObject& g = uiObject(engine, name, parent, RectTransform::at({0.5f, 0.5f}, position, {520.0f, 150.0f}));
    g.add<Image>(Color::rgb(34, 40, 58), "round");
    g.add<MoneyPulse>();
    GameObject& coin = uiObject(engine, "coin", g, RectTransform::at({0.0f, 0.5f}, {85.0f, 0.0f}, {104.0f, 104.0f}));
    coin.add<Image>(kGold, "circle");
    label(engine, "coin-mark", coin, {0.5f, 0.5f}, {0.0f, 0.0f}, {104.0f, 104.0f}, "$", 64.0f, Color::rgb(150, 100, 10));
    amount = &label(engine, name == "mnyGO" ? "mnyTxt" : "mnyTxt2", g, {0.5f, 0.5f}, {50.0f, 0.0f}, {340.0f, 130.0f},
                    "0", 88.0f, Color::rgb(255, 255, 255));
    return g;
}

} // namespace

void LevelShell::dress(const Character& character) const {
    if (loadVal && character.mesh) loadVal->msh.push_back(character.mesh);
}

HintGuard& LevelShell::guard(GameObject& hint, std::function<bool()> done) {
    if (!hints) {
        hints = &engine->spawn("hintGuard").add<HintGuard>();
        hints->screens = {resultScreen, roundUpScreen};
    }
    hints->watches.push_back({&hint, std::move(done)});
    return *hints;
}

LevelShell buildLevelShell(Engine& engine, const LevelShellOptions& options) {
    LevelShell shell;
    shell.engine = &engine;

    // ---- LoadVal ----
    GameObject& career = engine.spawn("LoadVal");
    LoadVal& loadVal = career.add<LoadVal>();
    career.add<GaCall>();
    shell.loadVal = &loadVal;
    loadVal.mats = outfitMaterials();

    // ---- Pitch templates (Sahalar): one is copied in at the start ----
    PitchOptions pitchOptions;
    pitchOptions.groundCollider = options.groundCollider;
    shell.pitchTemplates = buildPitchTemplates(engine, pitchOptions);
    loadVal.Sahalar = shell.pitchTemplates;

    // ---- The player's side ----
    for (std::size_t i = 0; i < options.side.size(); ++i) {
        CharacterDef def = options.side[i];
        Character c = spawnCharacter(engine, def);
        shell.side.push_back(c);
        shell.dress(c);
    }

    // ---- Canvas ----
    GameObject& canvas = engine.spawn("levelCanvas");
    canvas.add<RectTransform>(RectTransform::fill());
    canvas.add<Canvas>().sortOrder = canvasLayer::kShell;
    shell.canvas = &canvas;

    // ---- Result screen (Normalcnv): money display; the fail panel covers it on a loss ----
    GameObject& result = uiObject(engine, "Normalcnv", canvas, RectTransform::fill());
    result.add<Image>(kBackdrop);
    GameObject& resultPanel = uiObject(engine, "resultPanel", result, RectTransform::at({0.5f, 0.5f}, {0.0f, 140.0f}, {860.0f, 720.0f}));
    resultPanel.add<Image>(kPanel, "round");
    label(engine, "resultTitle", resultPanel, {0.5f, 1.0f}, {0.0f, -120.0f}, {800.0f, 140.0f}, "WELL PLAYED!", 96.0f, kInk);
    label(engine, "resultReward", resultPanel, {0.5f, 1.0f}, {0.0f, -250.0f}, {800.0f, 80.0f}, "REWARD", 52.0f,
          Color::rgb(110, 116, 130));
    loadVal.mnyGO = &moneyDisplay(engine, "mnyGO", resultPanel, {0.0f, -60.0f}, loadVal.mnyTxt);

    // The fail panel covers the result panel; RETRY takes NEXT's place in the row of controls at the
    // bottom, beside HOME, so a loss shows the same row as a win.
    GameObject& fail = uiObject(engine, "FailGo", result, RectTransform::fill());
    GameObject& failPanel = uiObject(engine, "failPanel", fail, RectTransform::at({0.5f, 0.5f}, {0.0f, 140.0f}, {860.0f, 720.0f}));
    failPanel.add<Image>(kPanel, "round");
    label(engine, "failTitle", failPanel, {0.5f, 1.0f}, {0.0f, -150.0f}, {800.0f, 140.0f}, "LEVEL FAILED", 92.0f, kRed);
    shell.failHint = &label(engine, "failHint", failPanel, {0.5f, 1.0f}, {0.0f, -280.0f}, {800.0f, 80.0f}, "So close! Try again.",
                            50.0f, Color::rgb(110, 116, 130));
    GameObject& failMark = uiObject(engine, "failMark", failPanel, RectTransform::at({0.5f, 0.0f}, {0.0f, 200.0f}, {200.0f, 200.0f}));
    failMark.add<Image>(kRed, "circle");
    label(engine, "failMarkText", failMark, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f}, "X", 120.0f, Color::rgb(255, 255, 255));
    button(engine, "retry", fail, {0.5f, 0.0f}, kRowRightAt, kRowRightSize, "RETRY", kBlue).onClick = [&loadVal] {
        loadVal.RestartRound();
    };
    fail.setActive(false);
    loadVal.FailGo = &fail;
    result.setActive(false);
    loadVal.Normalcnv = &result;
    shell.resultScreen = &result;

    // ---- Round-up screen (rountuppcnv): ladder and money display ----
    GameObject& roundUp = uiObject(engine, "rountuppcnv", canvas, RectTransform::fill());
    roundUp.add<Image>(kBackdrop);
    GameObject& roundPanel = uiObject(engine, "roundUpPanel", roundUp, RectTransform::at({0.5f, 0.5f}, {0.0f, 160.0f}, {940.0f, 1120.0f}));
    roundPanel.add<Image>(kPanel, "round");
    label(engine, "roundUpTitle", roundPanel, {0.5f, 1.0f}, {0.0f, -100.0f}, {880.0f, 130.0f}, "LEAGUE UP!", 100.0f, kInk);
    label(engine, "roundUpHint", roundPanel, {0.5f, 1.0f}, {0.0f, -200.0f}, {880.0f, 70.0f}, "Your country climbs the table",
          46.0f, Color::rgb(110, 116, 130));
    CountryLadderLayout ladderLayout;
    ladderLayout.position = {0.0f, 60.0f};
    ladderLayout.rowSize.x = 740.0f; // a climbing row's grown highlight stays inside the panel
    ladderLayout.name = "roundUpLadder";
    loadVal.ladder = &buildCountryLadder(engine, roundPanel, ladderLayout);
    loadVal.mnyGO2 = &moneyDisplay(engine, "mnyGO2", roundPanel, {0.0f, -430.0f}, loadVal.mnyTxt2);
    roundUp.setActive(false);
    loadVal.rountuppcnv = &roundUp;
    shell.roundUpScreen = &roundUp;

    // ---- Controls shared by both screens (shown when the reward is stored, home also on a loss) ----
    GameObject& next = uiObject(engine, "nextGO", canvas, RectTransform::at({0.5f, 0.0f}, kRowRightAt, kRowRightSize));
    next.add<Image>(kGreen, "round");
    next.add<Button>().onClick = [&loadVal] { loadVal.NextRound(); };
    label(engine, "caption", next, {0.5f, 0.5f}, {0.0f, 0.0f}, {380.0f, 170.0f}, "NEXT", 72.0f, Color::rgb(255, 255, 255));
    next.setActive(false);
    loadVal.nextGO = &next;

    GameObject& home = uiObject(engine, "HomeGo", canvas, RectTransform::at({0.5f, 0.0f}, {-230.0f, 330.0f}, {300.0f, 170.0f}));
    home.add<Image>(Color::rgb(90, 98, 118), "round");
    home.add<Button>().onClick = [&loadVal] { loadVal.goMenu(); };
    label(engine, "caption", home, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 170.0f}, "HOME", 64.0f, Color::rgb(255, 255, 255));
    home.setActive(false);
    loadVal.HomeGo = &home;

    // ---- Wired, not used: what the controllers' winn, losee and faill fields hold ----
    shell.winn = &engine.spawn("winn");
    shell.losee = &engine.spawn("losee");
    shell.faill = &engine.spawn("faill");

    // ---- Pause: the corner button and its panel ----
    shell.pause = &buildPauseMenu(engine, shell);

    return shell;
}

} // namespace md
