#pragma once
// Vibration: a short pulse at the moments a player feels in the hand. The game names the moment
// (Engine::feel); the app's Haptics sends the pulse where the device has a vibrator (the web page's
// Vibration API) and nothing at all where it has none (desktop). Tests count pulses with RecordingHaptics.
#include <vector>

namespace md {

/// A moment that is felt in the hand.
enum class Felt {
    Save,        ///< the goalkeeper or the wall stops the ball
    Goal,        ///< the ball is in the net
    Tackle,      ///< a tackle or a catch lands on a player
    WrongAnswer, ///< a wrong pick or call
    Win,         ///< a level is won
};

/// "save", "goal", "tackle", "wrong-answer", "win".
const char* feltName(Felt moment);
/// How long the pulse of `moment` lasts: short taps, the win a little longer.
int pulseMilliseconds(Felt moment);

/// The device's vibrator.
class Haptics {
public:
    virtual ~Haptics() = default;
    /// One pulse of `milliseconds`.
    virtual void pulse(int milliseconds) = 0;
};

/// Keeps every pulse asked for (tests).
class RecordingHaptics : public Haptics {
public:
    void pulse(int milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<int> pulses;
};

} // namespace md
