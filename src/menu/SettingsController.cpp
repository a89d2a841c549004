#include "menu/SettingsController.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace md {

void SettingsController::start() {
    // The app took the stored switches at its start; a menu built without one (tests) reads them here.
    engine().app().allow(readPlayerSettings(prefs()));
    settingsGO->setActive(false);
    showSwitches();
}

void SettingsController::showSwitches() {
    const Allowed& allowed = engine().app().allowed();
    for (std::size_t i = 0; i < switches.size(); ++i)
        if (switches[i].object) switches[i].show(switchIsOn(allowed, static_cast<PlayerSwitch>(i)));
}

void SettingsController::OpenSettings() {
    open = true;
    settingsGO->setActive(true);
    showSwitches();
}

void SettingsController::CloseSettings() {
    open = false;
    settingsGO->setActive(false);
}

void SettingsController::Switch(PlayerSwitch which) {
    const bool on = !switchIsOn(engine().app().allowed(), which);
    setPlayerSwitch(prefs(), engine().app(), which, on);
    showSwitches();
}

} // namespace md
