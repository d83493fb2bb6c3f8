// The SDL_mixer output on SDL's dummy sound device (no sound card needed).
#include "engine/platform/MixerAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using engine::platform::MixerAudioBackend;

namespace {

class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string reason;
        mixer = MixerAudioBackend::Open(reason);
        ASSERT_NE(mixer, nullptr) << reason;
        audio::SynthParams p;
        p.sustain = 1.f; // long enough to still play when counted
        for (const char* name : {"boom", "pew"}) {
            const auto wav = audio::ToWav(audio::Synthesize(p, audio::SeedFromName(name)));
            ASSERT_TRUE(mixer->AddClip(name, wav, reason)) << reason;
        }
    }

    std::unique_ptr<MixerAudioBackend> mixer;
    AudioClip boom{"boom", ""};
    AudioClip pew{"pew", ""};
    AudioClip unknown{"nothing", ""};
};

TEST_F(MixerAudio, OneChannelGroupWithRoomForABusyFight) {
    EXPECT_GE(mixer->allocatedChannels(), 32);
    EXPECT_TRUE(mixer->HasClip("boom"));
    EXPECT_FALSE(mixer->HasClip("nothing"));
    std::string reason;
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(mixer->AddClip("junk", junk, reason));
    EXPECT_FALSE(reason.empty());
}

TEST_F(MixerAudio, PlaysStartAtTheEndOfTheFrameOneChannelPerClip) {
    for (int i = 0; i < 10; ++i)
        mixer->PlayOneShot(boom, 1.f); // ten explosions in one frame
    mixer->PlayOneShot(pew, 1.f);
    mixer->PlayOneShot(unknown, 1.f); // a clip without sound: nothing
    EXPECT_EQ(mixer->playingChannels(), 0) << "nothing starts before the frame ends";
    mixer->EndFrame();
    EXPECT_EQ(mixer->playingChannels(), 2);
    EXPECT_EQ(mixer->requested(), 12u);
    EXPECT_EQ(mixer->dropped(), 0u);
    // Ten copies: √10 × the single gain, capped; one copy: the single gain.
    std::vector<int> volumes;
    for (int c = 0; c < mixer->allocatedChannels(); ++c)
        if (Mix_Playing(c))
            volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME * 3 / 4}));
    EXPECT_FLOAT_EQ(MixerAudioBackend::GainFor(1.f, 2), 0.5f * std::sqrt(2.f));
    EXPECT_FLOAT_EQ(MixerAudioBackend::GainFor(0.5f, 1), 0.25f);

    // The next frame's plays overlap the running ones on channels of their own.
    mixer->PlayOneShot(boom, 1.f);
    mixer->EndFrame();
    EXPECT_EQ(mixer->playingChannels(), 3);
}

} // namespace
