/*
 * Tests the synthesized sounds as raw samples, then the mixer that adds them up, then opening an
 * audio device. The first two need no device: samples come straight from `synthesize`, and the
 * mixer is built without output, so the test pulls its blocks by calling `mix` itself.
 */
#include "app/backend/SdlAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace md {
namespace {

TEST(SdlAudioTest, EverySoundIsShortAndAudibleWithoutClipping) {
    for (const std::string& name : SdlAudio::soundNames()) {
        SCOPED_TRACE(name);
        const auto samples = SdlAudio::synthesize(name, SdlAudio::kSampleRate);
        const float seconds = static_cast<float>(samples.size()) / SdlAudio::kSampleRate;
        EXPECT_GE(seconds, 0.02f);
        EXPECT_LE(seconds, 2.0f);
        float peak = 0.0f, energy = 0.0f;
        for (float s : samples) {
            peak = std::max(peak, std::abs(s));
            energy += s * s;
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // Root mean square over the whole sound: a single spike could pass the peak check, but
        // would leave this average too low.
        EXPECT_GT(std::sqrt(energy / samples.size()), 0.02f);
        EXPECT_LT(std::abs(samples.back()), 0.02f) << "ends with a click";
    }
    EXPECT_TRUE(SdlAudio::synthesize("trumpet", SdlAudio::kSampleRate).empty());
}

TEST(SdlAudioTest, MixerPlaysEachSoundOnceToItsEndAndNeverLeavesRange) {
    SdlAudio audio(SdlAudio::Output::None);
    const auto kick = SdlAudio::synthesize("kick", audio.sampleRate());
    // The buffer outlasts the kick by 100 samples and starts at 7, a value outside the mixer's
    // range, so any sample `mix` fails to overwrite shows up below.
    std::vector<float> out(kick.size() + 100, 7.0f);

    audio.play("kick");
    audio.play("no-such-sound"); // ignored
    audio.mix(out.data(), static_cast<int>(out.size()));
    for (size_t i = 0; i < kick.size(); i += 97) ASSERT_FLOAT_EQ(out[i], kick[i]) << "sample " << i;
    for (size_t i = kick.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    // A further block after the kick's end must be silent, which shows that a finished voice is
    // not restarted.
    audio.mix(out.data(), 256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(out[i], 0.0f) << "the kick played twice";

    // A stadium's worth at once: more than the voices there are, loud, but clamped.
    for (int i = 0; i < 3 * SdlAudio::kMaxVoices; ++i) audio.play(i % 2 ? "cheer" : "whistle");
    audio.mix(out.data(), static_cast<int>(out.size()));
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);

    audio.stopAll();
    audio.mix(out.data(), 64);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(SdlAudioTest, OpensTheDummyDeviceAndStaysSilentWithoutOne) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        // The driver has to be chosen before the constructor runs, since SDL reads this variable
        // when its audio starts.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        SdlAudio audio;
        EXPECT_EQ(audio.isOpen(), c.opens);
        // With no device open, playing and setting the volume must still be callable, so game code
        // need not ask `isOpen` first.
        audio.play("whistle"); // harmless either way
        audio.setVolume(0.5f);
    }
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace md
