#include "scenes/MenuScene.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <string>

#include "career/CountryLadder.h"
#include "career/Outfits.h"
#include "career/Startup.h"
#include "menu/MenuController.h"
#include "platform/anim/Character.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/SceneKit.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiParts.h"

namespace md {

namespace {

// ---- Look ----
constexpr Color kSelectionSky = Color::rgb(52, 128, 228);
constexpr Color kWhite = Color::rgb(255, 255, 255);
constexpr Color kInk = Color::rgb(28, 34, 52);
constexpr Color kSoftInk = Color::rgb(92, 104, 132);
constexpr Color kGold = Color::rgb(255, 200, 40);
constexpr Color kGreen = Color::rgb(72, 200, 96);
constexpr Color kGreenEdge = Color::rgb(36, 146, 64);
constexpr Color kOrange = Color::rgb(255, 150, 40);
constexpr Color kOrangeEdge = Color::rgb(214, 100, 20);
constexpr Color kBlue = Color::rgb(60, 130, 240);
constexpr Color kBlueEdge = Color::rgb(34, 90, 190);
constexpr Color kPanel = Color::rgb(246, 248, 253);
constexpr Color kLockedPlate = Color::rgb(96, 110, 148);
constexpr Color kNoteBack = Color::rgb(200, 50, 60);
/// The unlocked mark of each celebration: a tile in its own colour.
constexpr Color kCelebrationMarks[] = {Color::rgb(255, 190, 30), Color::rgb(240, 90, 150), Color::rgb(40, 190, 220),
                                       Color::rgb(150, 90, 230), Color::rgb(255, 120, 60)};

// ---- Layout (canvas units, 1080 x 1920, y up) ----
constexpr Vec2 kCountryCard{290.0f, 270.0f};
constexpr float kCountryPitchX = 320.0f;
constexpr float kCountryPitchY = 320.0f;
constexpr Vec2 kShopPanelSize{1040.0f, 1300.0f};
constexpr float kPageTop = 170.0f; // the tabs' strip above the pages
constexpr Vec2 kOutfitCard{210.0f, 210.0f};
/// The buy button: "BUY RANDOM", a coin and the price in one row, margins equal at both ends.
constexpr Vec2 kBuySize{700.0f, 170.0f};
constexpr float kBuyMargin = 44.0f;
constexpr float kBuyTextSize = 54.0f;
constexpr float kBuyWordsWidth = 370.0f;
constexpr float kBuyCoin = 72.0f;
constexpr float kBuyGap = 18.0f;
constexpr float kBuyPriceWidth = 120.0f;
/// The worn outfit's (and chosen celebration's) card: a gold frame round it and a tick on its corner.
constexpr float kChosenFrame = 12.0f;
constexpr float kChosenBadge = 70.0f;
constexpr Vec2 kCelebrationCard{230.0f, 210.0f};
// These indices depend on the order in which a ladder row's children are spawned; if that order
// changes, buildMainMenu() nudges the wrong elements.
constexpr std::size_t kLadderNameChild = 1; // children of a ladder row (see CountryLadder.h)
constexpr std::size_t kLadderFlagChild = 2;

// ---- World ----
constexpr Vec3 kPlayerSpot{0.0f, 0.2f, 0.0f};
// The menu view looks along +z, slightly down, at the character near the origin, with the goal and
// the stand behind.
constexpr Vec3 kMenuCamera{0.0f, 2.3f, -6.2f};
constexpr Vec3 kMenuLook{0.0f, 1.6f, 0.0f};
constexpr Vec3 kShopCamera{0.0f, 1.5f, -8.5f};
// The aim point lies below the ground on purpose of framing: the view tilts down about 16 degrees
// (2.5 over 8.5), so the character appears high in the picture, above the shop panel that covers
// the lower part.
constexpr Vec3 kShopLook{0.0f, -1.0f, 0.0f};

/// A chunky button: the tap target is the dark edge, the lighter face sits a little higher on it.
/// Returns the tap target (the object the scene names and scripts press).
GameObject& chunkyButton(Engine& engine, const std::string& name, GameObject& parent, const RectTransform& rt,
                         Color face, Color edge, std::function<void()> onClick) {
    GameObject& b = uiPart(engine, name, parent, rt);
    b.add<Image>(edge, "round");
    b.add<Button>().onClick = std::move(onClick);
    RectTransform faceRect = RectTransform::fill();
    faceRect.sizeDelta = {0.0f, -14.0f};
    faceRect.anchoredPosition = {0.0f, 7.0f};
    GameObject& f = uiPart(engine, "face", b, faceRect);
    f.add<Image>(face, "round");
    return b;
}

// ---- The money readout: a coin on the left of its panel, the amount right-aligned beside it ----
constexpr float kMoneyTextSize = 62.0f;
// The coin is centred at 62 with a diameter of 88, so it ends at 106 and leaves 14 before the
// text.
constexpr float kMoneyTextStart = 120.0f; // from the panel's left edge: just right of the coin
constexpr float kMoneyTextEnd = 20.0f;    // from the panel's right edge
// Four characters need about 0.72 × 62 × 4 = 179, and the text area is 340 - 120 - 20 = 200.
constexpr float kMoneyPanelWidth = 340.0f; // room for four digits
// At this width the left edge is at 1080 - 30 - 700 = 350, while the shop button ends at 180 + 150
// = 330.
constexpr float kMoneyPanelMaxWidth = 700.0f; // grown this far left it still clears the shop button
/// Widest advance of a digit or '-' in the UI font (bold, about 0.7 of the text size), a little over.
constexpr float kMoneyCharWidth = 0.72f;

/// Keeps the amount beside the coin whatever its length: the panel grows to the left (its right edge
/// stays put, the coin goes with its left edge) and, past its widest, the text gets smaller.
class MoneyReadout : public Cloneable<MoneyReadout, Behaviour> {
public:
    // Not owned; while it is null, update() does nothing.
    Text* amount = nullptr;

    void update() override {
        // The layout is worked out again only when the text differs from the one last fitted, so
        // ticks without a change cost one comparison.
        if (!amount || amount->text == fitted) return;
        fitted = amount->text;
        // The widest text area, 700 - 120 - 20 = 560. At 44.64 per character, 12 characters (about
        // 536) still fit at full size.
        const float room = kMoneyPanelMaxWidth - kMoneyTextStart - kMoneyTextEnd;
        const float wanted = kMoneyCharWidth * kMoneyTextSize * static_cast<float>(fitted.size());
        // Thirteen characters want about 580, so the size drops to 62 × 560 / 580, roughly 59.8.
        // An empty text wants 0, takes the other branch and never divides by zero.
        amount->fontSize = wanted > room ? kMoneyTextSize * room / wanted : kMoneyTextSize;
        const float width = std::min(wanted, room);
        // Five digits want about 223, giving a panel of 120 + 223 + 20 = 363; four or fewer stay
        // at the minimum of 340. Growth goes left only because the panel's pivot is on its right
        // edge.
        gameObject().get<RectTransform>()->sizeDelta.x =
            std::max(kMoneyPanelWidth, kMoneyTextStart + width + kMoneyTextEnd);
        // The text's own rect follows with the same margins, at least 200 wide. Its pivot is on
        // the right too, so the last digit keeps its place.
        amount->gameObject().get<RectTransform>()->sizeDelta.x =
            std::max(kMoneyPanelWidth - kMoneyTextStart - kMoneyTextEnd, width);
    }

private:
    // The text the current sizes were computed for. It starts empty, so the initial "0" is fitted
    // on the first update.
    std::string fitted;
};

/// A coin: a gold disc with a darker rim.
void coin(Engine& engine, GameObject& parent, Vec2 anchor, Vec2 position, float diameter) {
    GameObject& rim = uiPart(engine, "coin", parent, RectTransform::at(anchor, position, Vec2{diameter}));
    rim.add<Image>(Color::rgb(226, 152, 20), "circle");
    GameObject& inner = uiPart(engine, "coinFace", rim, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{diameter * 0.74f}));
    inner.add<Image>(kGold, "circle");
    uiLabel(engine, "coinMark", inner, RectTransform::fill(), "$", diameter * 0.5f, Color::rgb(190, 120, 10));
}

// ---- The 3D backdrop: pitch, goal, stand, podium ----
void buildWorld(Engine& engine) {
    GameObject& pitch = engine.spawn("pitch");
    pitch.add<MeshRenderer>(Primitive::Plane, Color::rgb(58, 138, 60));
    pitch.transform.localScale = {7.0f, 1.0f, 7.0f};
    // Steps of 2 give six stripes, centred at z = -15, -9, -3, 3, 9 and 15. Each is 3 deep, so
    // bands of plain pitch of the same depth lie between them.
    for (int i = -5; i <= 5; i += 2) {
        GameObject& stripe = engine.spawn("stripe");
        stripe.add<MeshRenderer>(Primitive::Box, Color::rgb(70, 156, 68));
        // Half the stripe's thickness of 0.01, so it rests on the ground and its top is just above
        // the plane; at equal height the two surfaces would flicker.
        stripe.transform.localPosition = {0.0f, 0.005f, static_cast<float>(i) * 3.0f};
        stripe.transform.localScale = {70.0f, 0.01f, 3.0f};
    }

    GameObject& goal = engine.spawn("goal");
    goal.transform.localPosition = {0.0f, 0.0f, 11.0f};
    for (float x : {-3.66f, 3.66f}) {
        GameObject& post = engine.spawn("post", &goal);
        post.add<MeshRenderer>(Primitive::Cylinder, kWhite);
        post.transform.localPosition = {x, 1.22f, 0.0f};
        post.transform.localScale = {0.14f, 1.22f, 0.14f};
    }
    GameObject& bar = engine.spawn("crossbar", &goal);
    bar.add<MeshRenderer>(Primitive::Box, kWhite);
    bar.transform.localPosition = {0.0f, 2.44f, 0.0f};
    // The posts' centres are 7.32 apart; the extra 0.14 carries the bar over half a post's width
    // at each end.
    bar.transform.localScale = {7.46f, 0.14f, 0.14f};

    const Color tiers[] = {Color::rgb(44, 66, 122), Color::rgb(56, 82, 146), Color::rgb(70, 98, 170)};
    for (int i = 0; i < 3; ++i) {
        GameObject& tier = engine.spawn("stand");
        tier.add<MeshRenderer>(Primitive::Box, tiers[i]);
        // Height and centre grow together so that every tier starts at the ground: the tops are at
        // 2, 5.2 and 8.4. The step in z equals the depth of 2.4, so the tiers touch without a gap.
        tier.transform.localPosition = {0.0f, 1.0f + 1.6f * static_cast<float>(i), 15.0f + 2.4f * static_cast<float>(i)};
        tier.transform.localScale = {60.0f, 2.0f + 1.6f * static_cast<float>(i) * 2.0f, 2.4f};
    }

    GameObject& podium = engine.spawn("podium");
    podium.add<MeshRenderer>(Primitive::Cylinder, Color::rgb(250, 250, 252));
    // The podium's height and kPlayerSpot.y (0.2) belong together; changing only one leaves the
    // character floating or sunk in.
    podium.transform.localPosition = {0.0f, 0.1f, 0.0f};
    podium.transform.localScale = {1.6f, 0.1f, 1.6f};
    GameObject& ring = engine.spawn("podiumRing");
    ring.add<MeshRenderer>(Primitive::Cylinder, Color::rgb(255, 196, 40));
    ring.transform.localPosition = {0.0f, 0.04f, 0.0f};
    ring.transform.localScale = {1.9f, 0.04f, 1.9f};

    GameObject& ball = engine.spawn("menuBall");
    ball.add<MeshRenderer>(Primitive::Sphere, kWhite);
    ball.add<BlobShadow>().radius = 0.14f;
    // The height is the 0.2 of kPlayerSpot plus the ball's radius of 0.11.
    ball.transform.localPosition = {-0.75f, 0.31f, -0.45f};
    ball.transform.localScale = Vec3{0.22f};
}

// ---- The menu character: wears the chosen outfit, previews celebrations ----
void buildMenuPlayer(Engine& engine, MenuController& menu) {
    CharacterDef def;
    def.name = "msh";
    def.position = kPlayerSpot;
    def.yawDegrees = 180.0f; // faces the menu camera, with the sun behind it
    def.chooser = ClipChooser::standingPlayer();
    def.shirt = kOutfits[0].shirt;
    def.shorts = kWhite;
    def.socks = kWhite;
    const Character player = spawnCharacter(engine, def);
    menu.msh = player.mesh;
    menu.playeranimator = player.animator;
}

// ---- Cameras: menu view and shop view ----
void buildCameras(Engine& engine, MenuController& menu) {
    menu.vcam1 = &virtualCamera(engine, "vcam1",
                                {.at = kMenuCamera, .lookAt = kMenuLook, .priority = MenuController::kFrontPriority});
    menu.vcam2 = &virtualCamera(engine, "vcam2",
                                {.at = kShopCamera, .lookAt = kShopLook, .priority = MenuController::kBackPriority});
}

// ---- Country selection ----
void buildCountrySelection(Engine& engine, GameObject& canvas, MenuController& menu) {
    GameObject& screen = uiPart(engine, "CountryGO", canvas, RectTransform::fill());
    screen.add<Image>(kSelectionSky);
    menu.CountryGO = &screen;

    uiLabel(engine, "title", screen, RectTransform::at({0.5f, 1.0f}, {0.0f, -200.0f}, {1000.0f, 120.0f}), "CHOOSE YOUR COUNTRY",
            84.0f, kWhite);
    uiLabel(engine, "subtitle", screen, RectTransform::at({0.5f, 1.0f}, {0.0f, -300.0f}, {1000.0f, 80.0f}),
            "Tap a flag, then confirm", 50.0f, Color::rgb(220, 234, 255));

    GameObject& grid = uiPart(engine, "countryGrid", screen,
                              RectTransform::at({0.5f, 0.5f}, {0.0f, 90.0f}, {3.0f * kCountryPitchX, 3.0f * kCountryPitchY}));
    for (int i = 0; i < kCountryCount; ++i) {
        const float x = static_cast<float>(i % 3 - 1) * kCountryPitchX;
        const float y = static_cast<float>(1 - i / 3) * kCountryPitchY;
        GameObject& card = uiPart(engine, "countryRct[" + std::to_string(i) + "]", grid,
                                  RectTransform::at({0.5f, 0.5f}, {x, y}, kCountryCard));
        card.add<Image>(kWhite, "round");
        card.add<Button>().onClick = [&menu, i] { menu.CountrySlc(i); };
        GameObject& flag = uiPart(engine, "flag", card, RectTransform::at({0.5f, 1.0f}, {0.0f, -95.0f}, {230.0f, 150.0f}));
        flag.add<Image>(kWhite, flagSprite(i));
        uiLabel(engine, "name", card, RectTransform::at({0.5f, 0.0f}, {0.0f, 48.0f}, {270.0f, 60.0f}), kCountryNames[i], 46.0f,
                kInk);
        menu.countryRct.push_back(card.get<RectTransform>());
    }

    // The marker sits over the chosen card: a gold wash and a tick badge.
    GameObject& marker = uiPart(engine, "imgref", grid, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, kCountryCard + Vec2{16.0f}));
    marker.add<Image>(Color{1.0f, 0.78f, 0.15f, 0.35f}, "round");
    GameObject& badge = uiPart(engine, "tick", marker, RectTransform::at({1.0f, 1.0f}, {-16.0f, -16.0f}, Vec2{84.0f}));
    badge.add<Image>(kGreen, "circle");
    uiLabel(engine, "tickMark", badge, RectTransform::fill(), "\u2713", 60.0f, kWhite);
    marker.setActive(false);
    menu.imgref = &marker;

    GameObject& done = chunkyButton(engine, "DoneBtn", screen, RectTransform::at({0.5f, 0.0f}, {0.0f, 250.0f}, {620.0f, 190.0f}),
                                    kGreen, kGreenEdge, [&menu] { menu.Doneslc(); });
    uiLabel(engine, "label", done.transform.child(0).gameObject(), RectTransform::fill(), "CONFIRM", 80.0f, kWhite);
}

// ---- Main menu: ladder, play, money, shop button ----
void buildMainMenu(Engine& engine, GameObject& canvas, MenuController& menu) {
    GameObject& screen = uiPart(engine, "MenuGO", canvas, RectTransform::fill());
    menu.MenuGO = &screen;

    GameObject& board = uiPart(engine, "ladderBoard", screen, RectTransform::at({0.5f, 1.0f}, {0.0f, -470.0f}, {860.0f, 600.0f}));
    board.add<Image>(Color{1.0f, 1.0f, 1.0f, 0.88f}, "round");
    uiLabel(engine, "ladderTitle", board, RectTransform::at({0.5f, 1.0f}, {0.0f, -52.0f}, {800.0f, 70.0f}), "WORLD RANKING", 52.0f,
            kSoftInk);
    CountryLadderLayout layout;
    layout.anchor = {0.5f, 0.0f};
    // Narrow enough that a climbing row's grown highlight stays inside the board.
    layout.rowSize = {700.0f, 110.0f};
    layout.rowGap = 14.0f;
    layout.position = {0.0f, 30.0f + (layout.rowSize.y + layout.rowGap) * 2.0f - layout.rowGap * 0.5f};
    menu.ladder = &buildCountryLadder(engine, board, layout);
    // A little more room between the flag and the name than the ladder's own layout gives.
    for (GameObject* row : menu.ladder->CountryShort) {
        row->transform.child(kLadderNameChild).gameObject().get<RectTransform>()->anchoredPosition.x += 40.0f;
        row->transform.child(kLadderFlagChild).gameObject().get<RectTransform>()->anchoredPosition.x += 14.0f;
    }
}

void buildPlayButton(Engine& engine, GameObject& canvas, MenuController& menu) {
    GameObject& play = chunkyButton(engine, "playOB", canvas, RectTransform::at({0.5f, 0.0f}, {0.0f, 300.0f}, {640.0f, 220.0f}),
                                    kGreen, kGreenEdge, [&menu] { menu.PlayGames(); });
    uiLabel(engine, "label", play.transform.child(0).gameObject(), RectTransform::fill(), "PLAY", 110.0f, kWhite);
    play.setActive(false);
    menu.playOB = &play;
}

void buildTopBar(Engine& engine, GameObject& canvas, MenuController& menu) {
    // Placed by its right edge (30 in from the screen's), so a longer amount widens it to the left.
    RectTransform moneyRect = RectTransform::at({1.0f, 1.0f}, {-30.0f, -100.0f}, {kMoneyPanelWidth, 116.0f});
    moneyRect.pivot.x = 1.0f;
    GameObject& moneyOb = uiPart(engine, "MoneyOb", canvas, moneyRect);
    moneyOb.add<Image>(Color{0.08f, 0.1f, 0.2f, 0.6f}, "round");
    coin(engine, moneyOb, {0.0f, 0.5f}, {62.0f, 0.0f}, 88.0f);
    RectTransform amountRect = RectTransform::at({1.0f, 0.5f}, {-kMoneyTextEnd, 0.0f},
                                                 {kMoneyPanelWidth - kMoneyTextStart - kMoneyTextEnd, 100.0f});
    amountRect.pivot.x = 1.0f;
    menu.MoneyT = &uiLabel(engine, "MoneyT", moneyOb, amountRect, "0", kMoneyTextSize, kWhite, TextAlign::Right);
    moneyOb.add<MoneyReadout>().amount = menu.MoneyT;
    moneyOb.setActive(false);
    menu.MoneyOb = &moneyOb;

    GameObject& shop = chunkyButton(engine, "ShopBtn", canvas, RectTransform::at({0.0f, 1.0f}, {180.0f, -100.0f}, {300.0f, 124.0f}),
                                    kOrange, kOrangeEdge, [&menu] { menu.OpenShop(); });
    GameObject& face = shop.transform.child(0).gameObject();
    GameObject& star = uiPart(engine, "icon", face, RectTransform::at({0.0f, 0.5f}, {62.0f, 2.0f}, Vec2{78.0f}));
    star.add<Image>(Color::rgb(255, 240, 120), "star");
    uiLabel(engine, "label", face, RectTransform::at({1.0f, 0.5f}, {-100.0f, 0.0f}, {180.0f, 100.0f}), "SHOP", 60.0f, kWhite);
    shop.setActive(false);
    menu.ShopBtn = &shop;
}

// ---- Shop panel ----

/// Marks the card of the outfit worn (or the celebration chosen) now: its gold frame and tick show, every
/// other card's are hidden. It follows the controller's choice in the tick of the tap.
class ChosenCard : public Cloneable<ChosenCard, Behaviour> {
public:
    struct Marks {
        GameObject* frame = nullptr;
        GameObject* badge = nullptr;
    };
    std::vector<Marks> cards; ///< by item index
    const int* chosen = nullptr;

    void update() override {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const bool on = static_cast<int>(i) == *chosen;
            if (cards[i].frame->activeSelf() != on) cards[i].frame->setActive(on);
            if (cards[i].badge->activeSelf() != on) cards[i].badge->setActive(on);
        }
    }
};

/// One shop item: a plate, the button (face: padlock while locked), the unlocked mark on child 0. Item 0
/// of each kind is unlocked from the start, so it is built with its unlocked look.
GameObject& shopItem(Engine& engine, const std::string& name, GameObject& page, Vec2 position, Vec2 size, Image mark,
                     float markShare, const std::string& caption, bool unlocked, const std::string& unlockedFace,
                     std::function<void()> onClick, ChosenCard& chosen) {
    GameObject& plate = uiPart(engine, "plate", page, RectTransform::at({0.5f, 1.0f}, position, size));
    plate.add<Image>(kLockedPlate, "round");
    GameObject& item = uiPart(engine, name, page, RectTransform::at({0.5f, 1.0f}, position, size));
    item.add<Image>(kWhite, unlocked ? unlockedFace : std::string("lock"));
    item.add<Button>().onClick = std::move(onClick);
    GameObject& markObject = uiPart(engine, "mark", item, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, size * markShare));
    Image& markImage = markObject.add<Image>(mark);
    markImage.enabled = unlocked;
    uiLabel(engine, "caption", item, RectTransform::at({0.5f, 0.0f}, {0.0f, -34.0f}, {size.x + 40.0f, 50.0f}), caption, 34.0f,
            kSoftInk);
    // The chosen one's marks, hidden until ChosenCard shows them: a frame behind the card, a tick on it.
    uiPart(engine, "chosenFrame", plate, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, size + Vec2{2.0f * kChosenFrame}))
        .add<Image>(kGold, "round");
    GameObject& badge = uiPart(engine, "chosenBadge", item,
                               RectTransform::at({1.0f, 1.0f}, {-kChosenBadge * 0.2f, -kChosenBadge * 0.2f}, Vec2{kChosenBadge}));
    badge.add<Image>(kGold, "circle");
    uiLabel(engine, "tick", badge, RectTransform::fill(), "\u2713", kChosenBadge * 0.62f, kInk);
    GameObject& frame = plate.transform.child(0).gameObject();
    frame.setActive(false);
    badge.setActive(false);
    chosen.cards.push_back({&frame, &badge});
    return item;
}


GameObject& shopPage(Engine& engine, const std::string& name, GameObject& panel, float tabX) {
    RectTransform rt = RectTransform::fill();
    rt.sizeDelta = {0.0f, -kPageTop};
    rt.anchoredPosition = {0.0f, -kPageTop * 0.5f};
    GameObject& page = uiPart(engine, name, panel, rt);
    // The tab of the shown page is underlined.
    GameObject& underline = uiPart(engine, "tabMark", page, RectTransform::at({0.5f, 1.0f}, {tabX, 18.0f}, {300.0f, 12.0f}));
    underline.add<Image>(kGold, "round");
    return page;
}

GameObject& buyButton(Engine& engine, const std::string& name, GameObject& page, std::function<void()> onClick) {
    GameObject& buy = chunkyButton(engine, name, page, RectTransform::at({0.5f, 0.0f}, {0.0f, 250.0f}, kBuySize), kGreen,
                                   kGreenEdge, std::move(onClick));
    GameObject& face = buy.transform.child(0).gameObject();
    // Left to right with the same margin at both ends: the words, the coin, the price.
    RectTransform words = RectTransform::at({0.0f, 0.5f}, {kBuyMargin, 0.0f}, {kBuyWordsWidth, 100.0f});
    words.pivot.x = 0.0f;
    uiLabel(engine, "label", face, words, "BUY RANDOM", kBuyTextSize, kWhite, TextAlign::Left);
    coin(engine, face, {1.0f, 0.5f}, {-kBuyMargin - kBuyPriceWidth - kBuyGap - kBuyCoin * 0.5f, 0.0f}, kBuyCoin);
    RectTransform price = RectTransform::at({1.0f, 0.5f}, {-kBuyMargin, 0.0f}, {kBuyPriceWidth, 100.0f});
    price.pivot.x = 1.0f;
    uiLabel(engine, "price", face, price, std::to_string(MenuController::kPrice), kBuyTextSize, kWhite, TextAlign::Right);
    return buy;
}

/// The tabs along the panel's top: outfits, celebrations, and the close button.
void buildShopTabs(Engine& engine, GameObject& panel, MenuController& menu) {
    GameObject& clothesTab = chunkyButton(engine, "ClothesTab", panel, RectTransform::at({0.5f, 1.0f}, {-270.0f, -90.0f}, {400.0f, 110.0f}),
                                          kBlue, kBlueEdge, [&menu] { menu.ClothesToggle(); });
    uiLabel(engine, "label", clothesTab.transform.child(0).gameObject(), RectTransform::fill(), "OUTFITS", 52.0f, kWhite);
    GameObject& animTab = chunkyButton(engine, "AnimationTab", panel, RectTransform::at({0.5f, 1.0f}, {150.0f, -90.0f}, {400.0f, 110.0f}),
                                       kBlue, kBlueEdge, [&menu] { menu.AnimationToggle(); });
    uiLabel(engine, "label", animTab.transform.child(0).gameObject(), RectTransform::fill(), "CELEBRATIONS", 48.0f, kWhite);
    GameObject& close = chunkyButton(engine, "ShopCloseBtn", panel, RectTransform::at({0.5f, 1.0f}, {430.0f, -90.0f}, {110.0f, 110.0f}),
                                     Color::rgb(240, 80, 80), Color::rgb(190, 50, 50), [&menu] { menu.OpenShop(); });
    uiLabel(engine, "label", close.transform.child(0).gameObject(), RectTransform::fill(), "X", 64.0f, kWhite);
}

/// Outfit page: four by two kit cards.
void buildOutfitPage(Engine& engine, GameObject& panel, MenuController& menu, ChosenCard& wornCard) {
    GameObject& outfits = shopPage(engine, "ClothesBtn", panel, -270.0f);
    menu.ClothesBtn = &outfits;
    menu.mats = outfitMaterials();
    for (int i = 0; i < kOutfitCount; ++i) {
        const Vec2 at{(static_cast<float>(i % 4) - 1.5f) * 245.0f, -60.0f - kOutfitCard.y * 0.5f - static_cast<float>(i / 4) * 300.0f};
        GameObject& item = shopItem(engine, "clothes[" + std::to_string(i) + "]", outfits, at, kOutfitCard,
                                    Image(kOutfits[static_cast<std::size_t>(i)].shirt, "round"), 0.8f, kOutfits[static_cast<std::size_t>(i)].name,
                                    i == 0, menu.btim, [&menu, i] { menu.UseClothes(i); }, wornCard);
        menu.clothes.push_back(&item);
    }
    uiLabel(engine, "hint", outfits, RectTransform::at({0.5f, 0.0f}, {0.0f, 420.0f}, {900.0f, 60.0f}), "Tap an outfit to wear it",
            40.0f, kSoftInk);
    buyButton(engine, "BuyClothesBtn", outfits, [&menu] { menu.UnlockRandomClothes(); });
}

/// Celebration page: three and two cards (hidden until its tab is tapped).
void buildCelebrationPage(Engine& engine, GameObject& panel, MenuController& menu, ChosenCard& chosenCelebration) {
    GameObject& celebrations = shopPage(engine, "AnimationBtn", panel, 150.0f);
    menu.AnimationBtn = &celebrations;
    for (int i = 0; i < kCelebrationCount; ++i) {
        const int row = i / 3;
        const float column = row == 0 ? static_cast<float>(i - 1) : static_cast<float>(i - 3) - 0.5f;
        const Vec2 at{column * 290.0f, -60.0f - kCelebrationCard.y * 0.5f - static_cast<float>(row) * 300.0f};
        GameObject& item = shopItem(engine, "animators[" + std::to_string(i) + "]", celebrations, at, kCelebrationCard,
                                    Image(kCelebrationMarks[i], "round"), 0.8f, kCelebrationNames[i], i == 0,
                                    menu.btim, [&menu, i] { menu.UseAnim(i); }, chosenCelebration);
        menu.animators.push_back(&item);
    }
    uiLabel(engine, "hint", celebrations, RectTransform::at({0.5f, 0.0f}, {0.0f, 420.0f}, {900.0f, 60.0f}),
            "Tap a celebration to try it", 40.0f, kSoftInk);
    buyButton(engine, "BuyAnimBtn", celebrations, [&menu] { menu.UnlockRandomAnimator(); });
    celebrations.setActive(false);
}

void buildShop(Engine& engine, GameObject& canvas, MenuController& menu) {
    RectTransform panelRect = RectTransform::at({0.5f, 0.0f}, {0.0f, MenuController::kShopClosedY}, kShopPanelSize);
    panelRect.pivot = {0.5f, 0.0f};
    GameObject& panel = uiPart(engine, "ShopGO", canvas, panelRect);
    // Rounded at the top only: a rounded lip over a square body.
    GameObject& lip = uiPart(engine, "panelTop", panel, RectTransform::at({0.5f, 1.0f}, {0.0f, -120.0f}, {kShopPanelSize.x, 240.0f}));
    lip.add<Image>(kPanel, "round");
    RectTransform bodyRect = RectTransform::fill();
    bodyRect.sizeDelta = {0.0f, -100.0f};
    bodyRect.anchoredPosition = {0.0f, -50.0f};
    uiPart(engine, "panelBody", panel, bodyRect).add<Image>(kPanel);
    menu.ShopGO = &panel;
    buildShopTabs(engine, panel, menu);

    // The worn outfit's card and the chosen celebration's carry a mark.
    ChosenCard& wornCard = panel.add<ChosenCard>();
    wornCard.chosen = &menu.SelectedClothesMats;
    ChosenCard& chosenCelebration = panel.add<ChosenCard>();
    chosenCelebration.chosen = &menu.SelectedAnim;
    buildOutfitPage(engine, panel, menu, wornCard);
    buildCelebrationPage(engine, panel, menu, chosenCelebration);

    // The note over the page hint that says why a buy bought nothing.
    GameObject& note = uiPart(engine, "shopNote", panel, RectTransform::at({0.5f, 0.0f}, {0.0f, 420.0f}, {940.0f, 96.0f}));
    note.add<Image>(kNoteBack, "round");
    menu.shopNoteText = &uiLabel(engine, "shopNoteText", note, RectTransform::fill(), "", 42.0f, kWhite);
    note.setActive(false);
    menu.shopNote = &note;
}

} // namespace

void buildMenuScene(Engine& engine) {
    buildWorld(engine);
    placeStartupComponents(engine); // frame-rate cap and the social client's activation
    MenuController& menu = engine.spawn("MenuController").add<MenuController>();
    menu.btim = "round";
    buildMenuPlayer(engine, menu);
    buildCameras(engine, menu);

    // ---- UI, in drawing order: menu, play, shop panel, top bar, then the selection over all ----
    GameObject& canvas = uiCanvas(engine, "MenuCanvas", canvasLayer::kLevel);
    buildMainMenu(engine, canvas, menu);
    buildPlayButton(engine, canvas, menu);
    buildShop(engine, canvas, menu);
    buildTopBar(engine, canvas, menu);
    buildCountrySelection(engine, canvas, menu);
    buildSettingsPanel(engine, menu);

    assert(menu.ladder && menu.imgref && menu.CountryGO && menu.MenuGO && menu.MoneyT && menu.MoneyOb && menu.playOB &&
           menu.ShopBtn && menu.msh && menu.ShopGO && menu.vcam1 && menu.vcam2 && menu.ClothesBtn && menu.AnimationBtn &&
           menu.playeranimator && menu.countryRct.size() == kCountryCount && !menu.mats.empty());
}

} // namespace md
