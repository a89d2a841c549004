#pragma once
// Sound effects through SDL audio: a few short sounds synthesised in code at start-up (no sound files),
// mixed in the device callback. Without a device (none present, SDL_AUDIODRIVER unusable) it stays
// silent, says so once on stderr, and every call still works. The sounds are rendered on a helper thread
// where there are threads (the crowd alone takes tens of milliseconds), so opening the audio holds up no
// frame; the first play() waits for them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Threads.h"
#if MATCHDAY_THREADS
#include <thread>
#endif

namespace md {

class SdlAudio {
public:
    enum class Output {
        Device, ///< open the default audio device
        None,   ///< no device: mix() is driven by the caller (tests, tools)
    };
    static constexpr int kSampleRate = 44100; ///< asked for; the device may choose another
    static constexpr int kMaxVoices = 16;     ///< sounds playing at once; the oldest gives way

    explicit SdlAudio(Output output = Output::Device);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Names of the sounds play() knows: "whistle", "kick", "cheer", "click", "fail".
    static const std::vector<std::string>& soundNames();
    /// Renders one sound as mono samples in -1..1 at `sampleRate`; empty for an unknown name.
    static std::vector<float> synthesize(const std::string& sound, int sampleRate);

    /// Starts `sound` from its beginning, over whatever is playing. Unknown names are ignored (said once).
    void play(const std::string& sound);
    /// Stops everything playing.
    void stopAll();
    /// Follows the player's sound switch and the game's pause, once a frame. Sound switched off stops
    /// every sound at once, a playing one included, and play() starts none until it is on again. A paused
    /// game holds what plays where it is (silent) and starts nothing new; the resume plays on from there.
    void follow(bool soundOn, bool gamePaused);
    bool silenced() const { return muted; }
    /// Master volume 0..1 (1 by default).
    void setVolume(float volume01);
    /// True when a device is open and sound is heard.
    bool isOpen() const { return device != 0; }
    /// Sample rate the sounds are rendered and mixed at.
    int sampleRate() const { return rate; }
    /// Mixes the next `frames` mono samples of everything playing into `out` (overwriting it). The device
    /// calls this from its own thread; with Output::None the caller does.
    void mix(float* out, int frames);

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        std::size_t position = 0;
    };
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void renderSounds();
    /// Waits until every sound is rendered (at once after the first call).
    void waitForSounds();
    void lock();
    void unlock();

    std::uint32_t device = 0; // SDL_AudioDeviceID, 0 when silent
    bool audioInitialised = false;
    int rate = kSampleRate;
    float volume = 1.0f;
    bool muted = false; ///< the sound switch is off
    bool held = false;  ///< the game is paused
    std::map<std::string, std::vector<float>> sounds;
    std::vector<Voice> voices;
    std::set<std::string> unknownReported;
#if MATCHDAY_THREADS
    std::thread rendering; ///< fills `sounds`; nothing else touches them until it is joined
#endif
};

class AppServices;
class Engine;

/// The engine's sound hook for `audio` (empty until the app opens it): plays a sound only while the
/// player allows sound, so a switched-off game asks for none, the referee's whistle included.
std::function<void(const std::string&)> allowedSounds(const AppServices& app, const std::unique_ptr<SdlAudio>& audio);
/// Once a frame: the audio follows the sound switch and the game's pause.
void followGame(SdlAudio& audio, const AppServices& app, const Engine& engine);

} // namespace md
