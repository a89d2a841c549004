/*
 * Builds the settings overlay on its own canvas and ties its buttons to one SettingsController.
 * The gear opens the panel, the backdrop and the close button shut it, and each switch passes its
 * own PlayerSwitch value to the controller. The click handlers hold the controller by reference,
 * so it has to live as long as the buttons do.
 */
#include "scenes/SettingsPanel.h"

#include "menu/MenuController.h"
#include "menu/SettingsController.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Ui.h"
#include "scenes/UiParts.h"
#include "scenes/SceneKit.h"

namespace md {

namespace {
using namespace panelLook;

/// The gear: a white disc with eight teeth and a dark hub, on a dark round button.
void gearPicture(Engine& engine, GameObject& button) {
    constexpr float kToothFromCentre = 30.0f;
    // 0.7071 is 1/√2: 30 × 0.7071 ≈ 21.2 on both axes puts the diagonal teeth at the same 30 units
    // from the centre as the straight ones.
    constexpr float kToothDiagonal = kToothFromCentre * 0.7071f;
    constexpr Vec2 kTooth{22.0f};
    const Vec2 teeth[] = {{0.0f, kToothFromCentre},       {0.0f, -kToothFromCentre},     {kToothFromCentre, 0.0f},
                          {-kToothFromCentre, 0.0f},      {kToothDiagonal, kToothDiagonal}, {-kToothDiagonal, kToothDiagonal},
                          {kToothDiagonal, -kToothDiagonal}, {-kToothDiagonal, -kToothDiagonal}};
    // A tooth 22 wide centred 30 out spans 19 to 41, and the wheel's radius is 31, so its inner
    // part is hidden and about 10 units stick out.
    for (const Vec2 at : teeth) uiPart(engine, "tooth", button, RectTransform::at({0.5f, 0.5f}, at, kTooth)).add<Image>(kWhite, "round");
    uiPart(engine, "wheel", button, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{62.0f})).add<Image>(kWhite, "circle");
    uiPart(engine, "hub", button, RectTransform::at({0.5f, 0.5f}, {0.0f, 0.0f}, Vec2{24.0f})).add<Image>(Color::rgb(40, 46, 64), "circle");
}

/// Shows the gear on the main menu only.
class GearShown : public Cloneable<GearShown, Behaviour> {
public:
    MenuController* menu = nullptr;
    GameObject* gear = nullptr;
    void update() override {
        gear->setActive(menu->MenuGO->activeInHierarchy() && !menu->CountryGO->activeInHierarchy() && !menu->shopopen);
    }
};
} // namespace

SettingsController& buildSettingsPanel(Engine& engine, MenuController& menu) {
    GameObject& canvas = uiCanvas(engine, "settingsCanvas", canvasLayer::kPanel); // above the menu's canvas
    SettingsController& settings = canvas.add<SettingsController>();

    // ---- The gear, in the corner the levels keep their pause button ----
    GameObject& gear = uiCornerButton(engine, "settingsBtn", canvas, [&settings] { settings.OpenSettings(); });
    gearPicture(engine, gear);
    settings.settingsBtn = &gear;
    // Sits on the canvas rather than on the gear, so the object that carries the check is not the
    // one it switches off.
    GearShown& shown = canvas.add<GearShown>();
    shown.menu = &menu;
    shown.gear = &gear;

    // ---- The panel: a backdrop that closes it, the card with the three switches ----
    GameObject& root = uiPart(engine, "settingsGO", canvas, RectTransform::fill());
    GameObject& backdrop = uiPart(engine, "settingsBackdrop", root, RectTransform::fill());
    backdrop.add<Image>(kBackdrop);
    backdrop.add<Button>().onClick = [&settings] { settings.CloseSettings(); };
    GameObject& card = uiPart(engine, "settingsPanel", root, RectTransform::at({0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 860.0f}));
    card.add<Image>(kCard, "round");
    card.add<Button>(); // a tap on the card is not a tap outside it
    uiLabel(engine, "settingsTitle", card, RectTransform::at({0.5f, 1.0f}, {0.0f, -100.0f}, {800.0f, 120.0f}), "SETTINGS", 88.0f, kInk);

    const struct {
        PlayerSwitch which;
        const char* name;
        const char* caption;
    } rows[] = {
        {PlayerSwitch::Sound, "soundSwitch", "Sound"},
        {PlayerSwitch::Vibration, "vibrationSwitch", "Vibration"},
        {PlayerSwitch::Statistics, "statsSwitch", "Share play statistics"},
    };
    // Rows sit at 170, 10 and −150 from the card's middle. The close button's top edge is at −225,
    // so a fourth row at −310 would land on it.
    float y = 170.0f;
    for (const auto& row : rows) {
        Text& caption = uiLabel(engine, std::string(row.name) + "Label", card,
                                RectTransform::at({0.0f, 0.5f}, {330.0f, y}, {560.0f, 100.0f}), row.caption, 56.0f, kInk);
        caption.align = TextAlign::Left;
        // Copied by value because the handler runs long after this loop and its rows are gone.
        const PlayerSwitch which = row.which;
        // The slot comes from the enum's value, not the row's place, so rows can be reordered
        // freely.
        settings.switches[static_cast<std::size_t>(which)] =
            uiSwitch(engine, row.name, card, RectTransform::at({1.0f, 0.5f}, {-150.0f, y}, {180.0f, 96.0f}),
                     [&settings, which] { settings.Switch(which); });
        y -= 160.0f;
    }
    uiButton(engine, "settingsCloseBtn", card, RectTransform::at({0.5f, 0.0f}, {0.0f, 130.0f}, {480.0f, 150.0f}), "CLOSE", kBlue,
             [&settings] { settings.CloseSettings(); });
    // Only the panel's root starts hidden; the canvas stays active, with the gear on it.
    root.setActive(false);
    settings.settingsGO = &root;
    return settings;
}

} // namespace md
