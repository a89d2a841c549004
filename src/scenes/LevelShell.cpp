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
constexpr Color kSubInk = Color::rgb(110, 116, 130);
constexpr Color kGold = Color::rgb(255, 196, 40);
constexpr Color kGreen = Color::rgb(46, 176, 86);
constexpr Color kBlue = Color::rgb(40, 110, 220);
constexpr Color kRed = Color::rgb(214, 52, 52);
constexpr Color kWhite = Color::rgb(255, 255, 255);
/// The row of controls under a result: HOME on the left, NEXT (won) or RETRY (lost) on the right.
constexpr Vec2 kRowRightAt{170.0f, 330.0f};
constexpr Vec2 kRowRightSize{380.0f, 170.0f};

/// A rect of `size` at `position` from the top centre of its parent.
RectTransform fromTop(Vec2 position, Vec2 size) { return RectTransform::at({0.5f, 1.0f}, position, size); }
RectTransform centred(Vec2 position, Vec2 size) { return RectTransform::at({0.5f, 0.5f}, position, size); }

/// A money display: a coin and the counted amount, pulsing while it counts.
GameObject& moneyDisplay(Engine& engine, const std::string& name, GameObject& parent, Vec2 position, Text*& amount) {
    GameObject& g = uiPart(engine, name, parent, centred(position, {520.0f, 150.0f}));
    g.add<Image>(Color::rgb(34, 40, 58), "round");
    g.add<MoneyPulse>();
    GameObject& coin = uiPart(engine, "coin", g, RectTransform::at({0.0f, 0.5f}, {85.0f, 0.0f}, {104.0f, 104.0f}));
    coin.add<Image>(kGold, "circle");
    uiLabel(engine, "coin-mark", coin, centred({0.0f, 0.0f}, {104.0f, 104.0f}), "$", 64.0f, Color::rgb(150, 100, 10));
    amount = &uiLabel(engine, name == "mnyGO" ? "mnyTxt" : "mnyTxt2", g, centred({50.0f, 0.0f}, {340.0f, 130.0f}), "0", 88.0f,
                      kWhite);
    return g;
}

/// LoadVal, the level's result controller, and the pitch templates (Sahalar), one of which is copied in
/// at the start.
LoadVal& buildCareer(Engine& engine, LevelShell& shell, const LevelShellOptions& options) {
    GameObject& career = engine.spawn("LoadVal");
    LoadVal& loadVal = career.add<LoadVal>();
    career.add<GaCall>();
    shell.loadVal = &loadVal;
    loadVal.mats = outfitMaterials();

    PitchOptions pitchOptions;
    pitchOptions.groundCollider = options.groundCollider;
    shell.pitchTemplates = buildPitchTemplates(engine, pitchOptions);
    loadVal.Sahalar = shell.pitchTemplates;
    return loadVal;
}

/// The player's side, in the player's colours.
void buildSide(Engine& engine, LevelShell& shell, const LevelShellOptions& options) {
    for (const CharacterDef& def : options.side) {
        Character c = spawnCharacter(engine, def);
        shell.side.push_back(c);
        shell.dress(c);
    }
}

/// The fail panel covers the result panel; RETRY takes NEXT's place in the row of controls at the
/// bottom, beside HOME, so a loss shows the same row as a win.
GameObject& buildFailPanel(Engine& engine, LevelShell& shell, GameObject& result, LoadVal& loadVal) {
    GameObject& fail = uiPart(engine, "FailGo", result, RectTransform::fill());
    GameObject& failPanel = uiPart(engine, "failPanel", fail, centred({0.0f, 140.0f}, {860.0f, 720.0f}));
    failPanel.add<Image>(kPanel, "round");
    uiLabel(engine, "failTitle", failPanel, fromTop({0.0f, -150.0f}, {800.0f, 140.0f}), "LEVEL FAILED", 92.0f, kRed);
    shell.failHint =
        &uiLabel(engine, "failHint", failPanel, fromTop({0.0f, -280.0f}, {800.0f, 80.0f}), "So close! Try again.", 50.0f, kSubInk);
    GameObject& failMark = uiPart(engine, "failMark", failPanel, RectTransform::at({0.5f, 0.0f}, {0.0f, 200.0f}, {200.0f, 200.0f}));
    failMark.add<Image>(kRed, "circle");
    uiLabel(engine, "failMarkText", failMark, centred({0.0f, 0.0f}, {200.0f, 200.0f}), "X", 120.0f, kWhite);
    uiButton(engine, "retry", fail, RectTransform::at({0.5f, 0.0f}, kRowRightAt, kRowRightSize), "RETRY", kBlue,
             [&loadVal] { loadVal.RestartRound(); });
    fail.setActive(false);
    return fail;
}

/// A screen the shell lays over play when a level ends: the whole canvas under a dim backdrop. Made here
/// and only here, so every one of them takes the level's hints down while it is up (LevelShell::guard).
GameObject& endScreen(Engine& engine, LevelShell& shell, const std::string& name) {
    GameObject& screen = uiPart(engine, name, *shell.canvas, RectTransform::fill());
    screen.add<Image>(kBackdrop);
    shell.endScreens.push_back(&screen);
    return screen;
}

/// The result screen (Normalcnv): the money display, and the fail panel that covers it on a loss.
void buildResultScreen(Engine& engine, LevelShell& shell, LoadVal& loadVal) {
    GameObject& result = endScreen(engine, shell, "Normalcnv");
    GameObject& resultPanel = uiPart(engine, "resultPanel", result, centred({0.0f, 140.0f}, {860.0f, 720.0f}));
    resultPanel.add<Image>(kPanel, "round");
    uiLabel(engine, "resultTitle", resultPanel, fromTop({0.0f, -120.0f}, {800.0f, 140.0f}), "WELL PLAYED!", 96.0f, kInk);
    uiLabel(engine, "resultReward", resultPanel, fromTop({0.0f, -250.0f}, {800.0f, 80.0f}), "REWARD", 52.0f, kSubInk);
    loadVal.mnyGO = &moneyDisplay(engine, "mnyGO", resultPanel, {0.0f, -60.0f}, loadVal.mnyTxt);
    loadVal.FailGo = &buildFailPanel(engine, shell, result, loadVal);
    result.setActive(false);
    loadVal.Normalcnv = &result;
    shell.resultScreen = &result;
}

/// The round-up screen (rountuppcnv): the country ladder and the money display.
void buildRoundUpScreen(Engine& engine, LevelShell& shell, LoadVal& loadVal) {
    GameObject& roundUp = endScreen(engine, shell, "rountuppcnv");
    GameObject& roundPanel = uiPart(engine, "roundUpPanel", roundUp, centred({0.0f, 160.0f}, {940.0f, 1120.0f}));
    roundPanel.add<Image>(kPanel, "round");
    uiLabel(engine, "roundUpTitle", roundPanel, fromTop({0.0f, -100.0f}, {880.0f, 130.0f}), "LEAGUE UP!", 100.0f, kInk);
    uiLabel(engine, "roundUpHint", roundPanel, fromTop({0.0f, -200.0f}, {880.0f, 70.0f}), "Your country climbs the table", 46.0f,
            kSubInk);
    CountryLadderLayout ladderLayout;
    ladderLayout.position = {0.0f, 60.0f};
    ladderLayout.rowSize.x = 740.0f; // a climbing row's grown highlight stays inside the panel
    ladderLayout.name = "roundUpLadder";
    loadVal.ladder = &buildCountryLadder(engine, roundPanel, ladderLayout);
    loadVal.mnyGO2 = &moneyDisplay(engine, "mnyGO2", roundPanel, {0.0f, -430.0f}, loadVal.mnyTxt2);
    roundUp.setActive(false);
    loadVal.rountuppcnv = &roundUp;
    shell.roundUpScreen = &roundUp;
}

/// The controls both screens share: NEXT and HOME (shown when the reward is stored, HOME also on a loss).
void buildResultControls(Engine& engine, LevelShell& shell, LoadVal& loadVal) {
    GameObject& next = uiButton(engine, "nextGO", *shell.canvas, RectTransform::at({0.5f, 0.0f}, kRowRightAt, kRowRightSize),
                                "NEXT", 72.0f, kGreen, [&loadVal] { loadVal.NextRound(); });
    next.setActive(false);
    loadVal.nextGO = &next;

    GameObject& home = uiButton(engine, "HomeGo", *shell.canvas, RectTransform::at({0.5f, 0.0f}, {-230.0f, 330.0f}, {300.0f, 170.0f}),
                                "HOME", 64.0f, Color::rgb(90, 98, 118), [&loadVal] { loadVal.goMenu(); });
    home.setActive(false);
    loadVal.HomeGo = &home;
}

} // namespace

void LevelShell::dress(const Character& character) const {
    // A character without a mesh is skipped silently. Nothing checks for duplicates, so dressing a
    // character from `options.side` again would list its mesh twice.
    if (loadVal && character.mesh) loadVal->msh.push_back(character.mesh);
}

HintGuard& LevelShell::guard(GameObject& hint, std::function<bool()> done) {
    if (!hints) {
        hints = &engine->spawn("hintGuard").add<HintGuard>();
        hints->screens = endScreens;
    }
    hints->watches.push_back({&hint, std::move(done)});
    return *hints;
}

LevelShell buildLevelShell(Engine& engine, const LevelShellOptions& options) {
    LevelShell shell;
    shell.engine = &engine;
    LoadVal& loadVal = buildCareer(engine, shell, options);
    buildSide(engine, shell, options);
    shell.canvas = &uiCanvas(engine, "levelCanvas", canvasLayer::kShell);
    buildResultScreen(engine, shell, loadVal);
    buildRoundUpScreen(engine, shell, loadVal);
    buildResultControls(engine, shell, loadVal);
    // Wired, not used: what the controllers' winn, losee and faill fields hold.
    shell.winn = &engine.spawn("winn");
    shell.losee = &engine.spawn("losee");
    shell.faill = &engine.spawn("faill");
    shell.pause = &buildPauseMenu(engine, shell);
    return shell;
}

} // namespace md
