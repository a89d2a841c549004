/*
 * Makes the game's five sounds from formulas and mixes them into SDL's audio stream. The
 * constructor opens the device and then has each sound rendered once at the device's rate, on a
 * separate thread where threads are enabled. play() waits for that to finish and adds a voice,
 * which is a pointer to the rendered samples and a position; SDL's callback runs mix(), which sums
 * the voices and drops the finished ones. The game's thread and the callback share `voices`,
 * `volume`, `muted` and `held`, so these are changed under the device lock.
 */
#include "app/backend/SdlAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/Engine.h"
#include "platform/services/AppServices.h"

namespace md {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Small deterministic noise source, so every run sounds the same.
struct Noise {
    // Must not be zero: the shifts and xors below would then give zero for ever.
    std::uint32_t state = 0x9E3779B9u;
    float next() { // -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Linear rise over `attack` seconds, linear fall over the last `release` seconds of `length`.
float envelope(float t, float length, float attack, float release) {
    float e = 1.0f;
    if (t < attack) e = t / attack;
    // In the whistle (length 0.55, release 0.06) the fall starts at 0.49 s, and at 0.52 s the
    // level is 0.03 / 0.06 = 0.5.
    if (t > length - release) e = std::min(e, std::max(0.0f, (length - t) / release));
    return e;
}

// The referee's pea whistle: a high tone trilled by the pea, a little breath.
std::vector<float> whistle(int rate) {
    const float length = 0.55f;
    std::vector<float> out(static_cast<size_t>(length * rate));
    Noise noise;
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float trill = 0.5f + 0.5f * std::sin(kTwoPi * 28.0f * t);
        // The phase is summed sample by sample because the pitch moves, here between 2900 and 2970
        // Hz, 28 times a second. Computing sin(2 pi f t) with a changing f would bend the pitch
        // wrongly.
        phase += kTwoPi * (2900.0f + 70.0f * trill) / rate;
        const float tone = std::sin(phase) * (0.55f + 0.45f * trill);
        out[i] = 0.35f * envelope(t, length, 0.015f, 0.06f) * (tone + 0.08f * noise.next());
    }
    return out;
}

// A boot on the ball: a falling thump and a short click of contact.
std::vector<float> kick(int rate) {
    const float length = 0.22f;
    std::vector<float> out(static_cast<size_t>(length * rate));
    Noise noise;
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // The pitch drops from 180 Hz towards 50 Hz, with about a third of the 130 Hz excess left
        // after 30 ms.
        phase += kTwoPi * (50.0f + 130.0f * std::exp(-t / 0.03f)) / rate;
        const float thump = std::sin(phase) * std::exp(-t / 0.07f);
        const float click = noise.next() * std::exp(-t / 0.004f);
        out[i] = 0.9f * envelope(t, length, 0.001f, 0.02f) * (thump + 0.5f * click);
    }
    return out;
}

// A crowd: a swell of rushing noise with a few wavering voices in it.
std::vector<float> cheer(int rate) {
    const float length = 1.8f;
    std::vector<float> out(static_cast<size_t>(length * rate));
    Noise noise;
    constexpr int kVoices = 7;
    float pitch[kVoices], wobble[kVoices], phase[kVoices] = {};
    for (int v = 0; v < kVoices; ++v) {
        // Each voice gets a pitch of 260 to 580 Hz and a wobble of 3 to 7 Hz. The draws come from
        // the fixed seed, so the crowd is the same on each run.
        pitch[v] = 260.0f + 320.0f * (0.5f + 0.5f * noise.next());
        wobble[v] = 3.0f + 4.0f * (0.5f + 0.5f * noise.next());
    }
    float low = 0.0f, lower = 0.0f;
    // Coefficient of a one-pole low-pass at about 1400 Hz, worked out from the rate so the noise
    // sounds alike on any device; at 44100 Hz it is about 0.18. The loop applies it twice for a
    // steeper cut.
    const float smoothing = 1.0f - std::exp(-kTwoPi * 1400.0f / rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        low += smoothing * (noise.next() - low);
        lower += smoothing * (low - lower);
        float voices = 0.0f;
        for (int v = 0; v < kVoices; ++v) {
            phase[v] += kTwoPi * pitch[v] * (1.0f + 0.03f * std::sin(kTwoPi * wobble[v] * t)) / rate;
            // The voices swell at different speeds, from 0.7 to 2.5 times a second, and start out
            // of step, so they do not pulse together.
            voices += std::sin(phase[v]) * (0.5f + 0.5f * std::sin(kTwoPi * (0.7f + 0.3f * v) * t + v));
        }
        out[i] = 0.45f * envelope(t, length, 0.25f, 0.8f) * (1.6f * lower + 0.06f * voices);
    }
    return out;
}

// A UI tap: a very short high blip.
std::vector<float> click(int rate) {
    const float length = 0.035f;
    std::vector<float> out(static_cast<size_t>(length * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        out[i] = 0.4f * std::sin(kTwoPi * 1800.0f * t) * std::exp(-t / 0.006f) * envelope(t, length, 0.001f, 0.005f);
    }
    return out;
}

// A miss: a hollow tone sliding down.
std::vector<float> fail(int rate) {
    const float length = 0.6f;
    std::vector<float> out(static_cast<size_t>(length * rate));
    float phase = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Slides from 330 down to 220 Hz over the length of the sound.
        phase += kTwoPi * (330.0f - 110.0f * t / length) / rate;
        const float tone = std::sin(phase) + 0.33f * std::sin(3.0f * phase);
        out[i] = 0.3f * envelope(t, length, 0.01f, 0.15f) * tone;
    }
    return out;
}

} // namespace

// Each name here needs its branch in synthesize(); without one it would be stored as an empty
// sound.
const std::vector<std::string>& SdlAudio::soundNames() {
    static const std::vector<std::string> names = {"whistle", "kick", "cheer", "click", "fail"};
    return names;
}

// An unknown name or a rate of zero or less gives an empty vector.
std::vector<float> SdlAudio::synthesize(const std::string& sound, int sampleRate) {
    if (sampleRate <= 0) return {};
    std::vector<float> samples;
    if (sound == "whistle") samples = whistle(sampleRate);
    else if (sound == "kick") samples = kick(sampleRate);
    else if (sound == "cheer") samples = cheer(sampleRate);
    else if (sound == "click") samples = click(sampleRate);
    else if (sound == "fail") samples = fail(sampleRate);
    // Leave headroom: a sound alone never reaches full scale.
    constexpr float kPeak = 0.9f;
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // Only ever lowers the level: a peak of 1.2 scales the sound by 0.75, and a quieter sound or
    // an empty one is left as it is.
    if (peak > kPeak)
        for (float& s : samples) s *= kPeak / peak;
    return samples;
}

SdlAudio::SdlAudio(Output output) {
    if (output == Output::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "[matchday] audio: no audio (%s); playing silently\n", SDL_GetError());
        } else {
            audioInitialised = true;
            SDL_AudioSpec want{}, have{};
            want.freq = kSampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 1;
            want.samples = 512;
            want.callback = &SdlAudio::callback;
            want.userdata = this;
            // SDL may choose another frequency but converts the other differences itself, so mix()
            // can count on mono floats. `rate` must be settled before the rendering below starts,
            // or the sounds would play at the wrong pitch.
            device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (device == 0)
                std::fprintf(stderr, "[matchday] audio: no sound device (%s); playing silently\n", SDL_GetError());
            else
                rate = have.freq;
        }
    }
    // play() keeps the count within this, so adding a voice does not allocate while the callback
    // is locked out.
    voices.reserve(kMaxVoices);
#if MATCHDAY_THREADS
    rendering = std::thread([this] { renderSounds(); });
#else
    renderSounds();
#endif
    // The callback mixes only voices that play() started, so it can run before the sounds are ready.
    if (device) SDL_PauseAudioDevice(device, 0);
}

// Fills `sounds` without a lock, so readers must call waitForSounds() first.
void SdlAudio::renderSounds() {
    for (const auto& name : soundNames()) sounds[name] = synthesize(name, rate);
}

void SdlAudio::waitForSounds() {
#if MATCHDAY_THREADS
    if (rendering.joinable()) rendering.join();
#endif
}

// The order matters: the rendering thread uses this object, so it is joined first; closing the
// device then ends the callbacks before the voices are destroyed. The subsystem has a flag of its
// own because it can start without a device being opened.
SdlAudio::~SdlAudio() {
    waitForSounds();
    if (device) SDL_CloseAudioDevice(device);
    if (audioInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Keeps the callback from running until unlock(). Without a device there is no callback, and
// nothing to lock.
void SdlAudio::lock() {
    if (device) SDL_LockAudioDevice(device);
}

void SdlAudio::unlock() {
    if (device) SDL_UnlockAudioDevice(device);
}

// Muting drops the voices, while a pause keeps them and mix() leaves their positions alone, so
// they go on where they stopped. A call that changes nothing returns without taking the lock.
void SdlAudio::follow(bool soundOn, bool gamePaused) {
    if (muted == !soundOn && held == gamePaused) return;
    lock();
    muted = !soundOn;
    held = gamePaused;
    if (muted) voices.clear();
    unlock();
}

void SdlAudio::play(const std::string& sound) {
    if (muted || held) return;
    // The first sound may block here until rendering is done; later calls find the thread already
    // joined.
    waitForSounds();
    const auto it = sounds.find(sound);
    if (it == sounds.end()) {
        // insert() reports true only for a new name, so an unknown sound is printed once.
        if (unknownReported.insert(sound).second)
            std::fprintf(stderr, "[matchday] audio: no sound called '%s'\n", sound.c_str());
        return;
    }
    lock();
    // Voices stay in the order they were started, so the one that goes is the oldest.
    if (static_cast<int>(voices.size()) >= kMaxVoices) voices.erase(voices.begin());
    voices.push_back({&it->second, 0});
    unlock();
}

void SdlAudio::stopAll() {
    lock();
    voices.clear();
    unlock();
}

void SdlAudio::setVolume(float volume01) {
    lock();
    volume = std::clamp(volume01, 0.0f, 1.0f);
    unlock();
}

// The stream is mono, so one float is one frame: 2048 bytes are 512 frames.
void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlAudio::mix(float* out, int frames) {
    // SDL2 does not clear the buffer, so this is also what gives silence during a pause.
    std::fill(out, out + frames, 0.0f);
    if (held) return;
    for (Voice& voice : voices) {
        const std::vector<float>& s = *voice.samples;
        // Finished voices are removed at the end of each mix, so the subtraction cannot wrap. With
        // 512 frames a call, a sound of 1000 samples gives 512, then 488, and is dropped.
        const std::size_t n = std::min(static_cast<std::size_t>(frames), s.size() - voice.position);
        for (std::size_t i = 0; i < n; ++i) out[i] += s[voice.position + i];
        voice.position += n;
    }
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [](const Voice& v) { return v.position >= v.samples->size(); }),
                 voices.end());
    // Voices overlap: two at 0.9 add up to 1.8, which is cut to 1 at full volume.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i] * volume, -1.0f, 1.0f);
}

// The returned function holds references, to the unique_ptr itself and not the object in it, so
// audio may be made or dropped later. Both `app` and `audio` must outlive it.
std::function<void(const std::string&)> allowedSounds(const AppServices& app, const std::unique_ptr<SdlAudio>& audio) {
    return [&app, &audio](const std::string& sound) {
        if (audio && app.allowed().sound) audio->play(sound);
    };
}

// Carries the sound permission over as mute and the engine's pause as hold; it has to be called
// again after either changes.
void followGame(SdlAudio& audio, const AppServices& app, const Engine& engine) {
    audio.follow(app.allowed().sound, engine.isPaused());
}

} // namespace md
