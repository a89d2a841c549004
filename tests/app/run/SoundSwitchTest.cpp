// The sound switch and the pause as the audio hears them: switched off, what plays stops at once and
// nothing new starts (the referee's whistle included); paused, what plays holds where it is and goes on
// from there on the resume.
#include "app/backend/SdlAudio.h"
#include "app/run/Session.h"
#include "career/PlayerSettings.h"
#include "platform/render/Renderables.h"
#include "scenes/Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace md {
namespace {

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

std::vector<float> mixed(SdlAudio& audio, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 7.0f);
    audio.mix(out.data(), frames);
    return out;
}

TEST(SoundSwitch, OffSilencesASoundAlreadyPlayingAndStartsNoneUntilItIsOnAgain) {
    SdlAudio audio(SdlAudio::Output::None);
    audio.play("cheer");
    ASSERT_GT(peakOf(mixed(audio, 4096)), 0.01f) << "the cheer is playing";

    audio.follow(false, false);
    EXPECT_EQ(peakOf(mixed(audio, 4096)), 0.0f) << "the playing cheer goes at once";
    audio.play("whistle");
    EXPECT_EQ(peakOf(mixed(audio, 4096)), 0.0f) << "nothing starts while sound is off";

    audio.follow(true, false);
    EXPECT_EQ(peakOf(mixed(audio, 4096)), 0.0f) << "the cheer does not come back";
    audio.play("whistle");
    EXPECT_GT(peakOf(mixed(audio, 4096)), 0.01f);
}

TEST(SoundSwitch, APauseHoldsWhatPlaysAndTheResumeGoesOnFromThere) {
    const auto whistle = SdlAudio::synthesize("whistle", SdlAudio::kSampleRate);
    SdlAudio audio(SdlAudio::Output::None);
    audio.play("whistle");
    const auto first = mixed(audio, 1000);
    audio.follow(true, true);
    EXPECT_EQ(peakOf(mixed(audio, 5000)), 0.0f) << "silent while paused";
    audio.play("kick");
    audio.follow(true, false);
    const auto after = mixed(audio, 1000);
    for (std::size_t i = 0; i < after.size(); i += 37) {
        ASSERT_FLOAT_EQ(first[i], whistle[i]);
        ASSERT_FLOAT_EQ(after[i], whistle[1000 + i]) << "sample " << i << " after the resume; no kick asked for while paused";
    }
}

// The referee level through a real session: the whistle (2.7 s) is heard with sound on and not with it
// off, whether the switch was stored before the start or flipped during the level.
TEST(SoundSwitch, TheRefereesWhistleIsSilentWhileSoundIsOff) {
    struct Case {
        const char* name;
        bool storedOff;
        bool switchedOffAt1s;
        bool heard;
    } cases[] = {{"sound on", false, false, true}, {"stored off", true, false, false}, {"switched off", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionOptions options;
        options.level = 11;
        options.quietLog = true;
        if (c.storedOff) options.sets = {{"SoundOff", "1"}};
        Session session(options, gameScenes());
        auto audio = std::make_unique<SdlAudio>(SdlAudio::Output::None);
        session.engine().onSound = allowedSounds(session.app(), audio);
        session.start();
        int whistles = 0;
        while (session.realTime() < 3.5) {
            session.tick();
            if (c.switchedOffAt1s && std::abs(session.realTime() - 1.0) < 0.5 / 60.0)
                setPlayerSwitch(session.prefs(), session.app(), PlayerSwitch::Sound, false);
            followGame(*audio, session.app(), session.engine());
            if (GameObject* source = session.engine().find("audioSource")) whistles = source->get<AudioSource>()->plays;
        }
        ASSERT_EQ(whistles, 1) << "the referee blew the whistle";
        EXPECT_EQ(peakOf(mixed(*audio, 8000)) > 0.01f, c.heard);
    }
}

} // namespace
} // namespace md
