#pragma once
// The menu's gear and settings panel (menu/SettingsController.h), on a canvas of their own above the
// menu's. The gear sits in the bottom-right corner, the same corner as the levels' pause button, clear
// of the menu's play button, top bar and ladder and of a phone's safe-area insets; it shows on the main
// menu only (not over the country selection or the open shop).
namespace md {

class Engine;
class MenuController;
class SettingsController;

SettingsController& buildSettingsPanel(Engine& engine, MenuController& menu);

} // namespace md
