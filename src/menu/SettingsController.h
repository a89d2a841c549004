#pragma once
// The menu's settings: a gear button ("settingsBtn") opens a small panel ("settingsGO") with three
// switches, Sound ("soundSwitch"), Vibration ("vibrationSwitch") and Share play statistics
// ("statsSwitch"). Each starts on, shows what the saves hold when the menu starts, and a tap flips it,
// stores it at once under its own key (career/PlayerSettings.h) and tells the app, which follows at
// once: sound stops, vibration stops, uploads stop and the queue empties. The panel closes by its
// close button ("settingsCloseBtn") and by a tap anywhere outside it (its backdrop, "settingsBackdrop").
//
// Every operation is bound to a button by the settings panel's builder (scenes/SettingsPanel.h).
#include <array>

#include "career/PlayerSettings.h"
#include "platform/scene/Behaviour.h"
#include "platform/ui/UiSwitch.h"

namespace md {

class GameObject;

class SettingsController : public Cloneable<SettingsController, Behaviour> {
public:
    GameObject* settingsBtn = nullptr; ///< the gear
    GameObject* settingsGO = nullptr;  ///< the panel with its backdrop, hidden at start
    /// The switches in PlayerSwitch order: sound, vibration, statistics.
    std::array<UiSwitch, 3> switches{};

    void OpenSettings();
    void CloseSettings();
    /// Flips one switch, stores it and tells the app.
    void Switch(PlayerSwitch which);
    bool isOpen() const { return open; }

    void start() override;

private:
    void showSwitches();
    bool open = false;
};

} // namespace md
