/*
 * Translates between the store's "off" flags and the app's "allowed" flags, which have opposite
 * senses. Reading builds a whole Allowed from the three keys; changing a switch writes its one key
 * and then hands the app an updated set, so the change applies without reading the store again.
 */
#include "career/PlayerSettings.h"

#include "career/PrefKeys.h"
#include "platform/prefs/PrefStore.h"

namespace md {

namespace {
const char* keyOf(PlayerSwitch which) {
    switch (which) {
    case PlayerSwitch::Sound: return keys::SoundOff;
    case PlayerSwitch::Vibration: return keys::VibrationOff;
    case PlayerSwitch::Statistics: return keys::StatsOff;
    }
    return keys::SoundOff;
}
} // namespace

Allowed readPlayerSettings(PrefStore& prefs) {
    // Anything but 0 (or nothing) is off: a value written by hand still reads as one of the two.
    Allowed a;
    a.sound = prefs.getInt(keys::SoundOff) == 0;
    a.vibration = prefs.getInt(keys::VibrationOff) == 0;
    a.statistics = prefs.getInt(keys::StatsOff) == 0;
    return a;
}

bool switchIsOn(const Allowed& allowed, PlayerSwitch which) {
    switch (which) {
    case PlayerSwitch::Sound: return allowed.sound;
    case PlayerSwitch::Vibration: return allowed.vibration;
    case PlayerSwitch::Statistics: return allowed.statistics;
    }
    return true;
}

void setPlayerSwitch(PrefStore& prefs, AppServices& app, PlayerSwitch which, bool on) {
    // The sense is inverted here: switching Sound off writes SoundOff = 1.
    prefs.setInt(keyOf(which), on ? 0 : 1);
    // allow() takes a whole set, so the current one is copied and one field replaced; the other
    // two switches keep their values.
    Allowed a = app.allowed();
    switch (which) {
    case PlayerSwitch::Sound: a.sound = on; break;
    case PlayerSwitch::Vibration: a.vibration = on; break;
    case PlayerSwitch::Statistics: a.statistics = on; break;
    }
    app.allow(a);
}

} // namespace md
