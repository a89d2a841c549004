#pragma once
// The application as the game sees it: which platform it runs on, the frame rate it asks for, and
// pause/resume notices (the app window sends them when it loses or regains focus).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/Haptics.h"

namespace md {

/// What the player allows the app: sound, vibration and sharing play statistics. Each is on until the
/// player's settings say otherwise; whoever plays sound, vibrates or uploads follows them.
struct Allowed {
    bool sound = true;
    bool vibration = true;
    bool statistics = true;
    bool operator==(const Allowed& o) const {
        return sound == o.sound && vibration == o.vibration && statistics == o.statistics;
    }
};

/// The name of the platform this build is for: "WebGL", "Android" or "Linux".
const char* buildPlatformName();

class AppServices {
public:
    /// Which platform the game runs on; tests set it to play another one.
    std::string platform = buildPlatformName();
    /// Frames per second the game asks the display for; -1 means the platform's default.
    int targetFrameRate = -1;

    /// Asks for `framesPerSecond`; zero or less means the platform's default (-1).
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

    /// Calls `listener(paused)` on every change between running and paused; returns a handle for removal.
    int addPauseListener(std::function<void(bool paused)> listener);
    /// Stops calling that listener; an unknown or already removed handle does nothing.
    void removePauseListener(int handle);
    /// Tells the listeners, in the order they were added, that the application paused or resumed. A notice
    /// that repeats the current state is dropped, so a resume always follows a pause.
    void notifyPause(bool paused);
    /// True between a pause and the next resume.
    bool isPaused() const { return paused; }

    /// Why progress is not being kept just now, as one short line for the player ("" while it is kept).
    /// Whoever learns it (the saves, the web page's storage) sets it; every scene shows it in the same
    /// small notice, clear of the level's controls. Setting the same line again changes nothing.
    void setProgressNotice(std::string line) { progressNotice = std::move(line); }
    const std::string& progressNoticeLine() const { return progressNotice; }

    /// What the player allows now.
    const Allowed& allowed() const { return allows; }
    /// Takes the player's choice and tells the allow listeners, in the order they were added, when it
    /// changed.
    void allow(const Allowed& choice);
    /// Calls `listener(allowed)` on every change of what the player allows; returns a handle for removal.
    int addAllowListener(std::function<void(const Allowed&)> listener);
    /// Stops calling that listener; an unknown handle does nothing.
    void removeAllowListener(int handle);

    /// The device's vibrator, where it has one (the web page's); null where it has none (desktop).
    Haptics* haptics = nullptr;
    /// One pulse for `moment` when the device vibrates and the player allows it.
    void vibrate(Felt moment) {
        if (haptics && allows.vibration) haptics->pulse(pulseMilliseconds(moment));
    }

private:
    void dropRemoved();

    std::vector<std::pair<int, std::function<void(bool)>>> listeners;
    int nextHandle = 1;
    bool paused = false;
    int notifyDepth = 0;
    std::string progressNotice;
    Allowed allows;
    std::vector<std::pair<int, std::function<void(const Allowed&)>>> allowListeners;
};

} // namespace md
