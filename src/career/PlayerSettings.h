#pragma once
// The player's three switches, Sound, Vibration and Share play statistics, as the saves keep them: each
// under a key of its own ("SoundOff", "VibrationOff", "StatsOff"), 1 while it is off. A missing key is a
// switch that was never touched, so every switch starts on. What the app does with them follows
// AppServices::allowed().
#include "platform/services/AppServices.h"

namespace md {

class PrefStore;

enum class PlayerSwitch { Sound, Vibration, Statistics };

/// The switches as stored.
Allowed readPlayerSettings(PrefStore& prefs);
/// Stores one switch at once and tells the app.
void setPlayerSwitch(PrefStore& prefs, AppServices& app, PlayerSwitch which, bool on);
/// One switch of `allowed`.
bool switchIsOn(const Allowed& allowed, PlayerSwitch which);

} // namespace md
