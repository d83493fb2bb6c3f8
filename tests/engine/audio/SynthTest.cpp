/*
 * Renders short clips from synthesis parameters and checks the samples themselves: length,
 * loudness, pitch, silence and repeatability. Pitch is estimated by counting sign changes inside a
 * window, and loudness by the largest absolute sample. Most tests start from one 440 Hz tone and
 * change a few parameters. The last one wraps samples as a WAV and has SDL decode them again.
 */
#include "engine/audio/Synth.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace engine::audio;

namespace {

// Widening to int first lets -32768 yield 32768. An empty range gives 0.
int Peak(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// Zero crossings per second: a rough pitch for a tone.
double Crossings(const std::vector<std::int16_t>& s, size_t from, size_t to) {
    int n = 0;
    // Starts one past the window's first sample because each step looks back one. Zero counts as
    // positive.
    for (size_t i = from + 1; i < to; ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (double(to - from) / kSynthSampleRate);
}

// Attack, sustain and decay add up to 0.31 s, the length the first test expects.
SynthParams Tone(Wave wave) {
    SynthParams p;
    p.wave = wave;
    p.frequency = 440.f;
    p.attack = 0.01f;
    p.sustain = 0.2f;
    p.decay = 0.1f;
    p.volume = 0.5f;
    return p;
}

TEST(Synth, EveryWaveHasItsLengthPeakAndSilentEnds) {
    for (Wave wave : {Wave::Square, Wave::Saw, Wave::Triangle, Wave::Sine, Wave::Noise}) {
        SynthParams p = Tone(wave);
        p.punch = 1.f;
        p.lowPass = 4000.f;
        const auto s = Synthesize(p, 7);
        ASSERT_EQ(s.size(), SynthLength(p));
        EXPECT_EQ(s.size(), size_t(std::lround(0.31 * kSynthSampleRate))) << int(wave);
        // Peak normalised to the clip's volume, to a sample step.
        EXPECT_NEAR(Peak(s), 0.5 * 32767, 1.0) << int(wave);
        EXPECT_EQ(s.front(), 0) << "starts from silence " << int(wave);
        EXPECT_EQ(s.back(), 0) << "ends in silence " << int(wave);
    }
}

TEST(Synth, PitchSlideArpeggioAndCutOff) {
    SynthParams p = Tone(Wave::Square);
    const auto plain = Synthesize(p, 1);
    EXPECT_NEAR(Crossings(plain, 441, 8820), 880.0, 20.0) << "440 Hz: two crossings a period";

    p.slide = 1.f; // an octave a second up
    const auto up = Synthesize(p, 1);
    // At 44100 samples a second the windows centre near 0.25 s and 0.055 s, so the expected ratio
    // is about 2^0.195 = 1.14.
    EXPECT_GT(Crossings(up, 8820, 13230), 1.1 * Crossings(up, 441, 4410));

    SynthParams jingle = Tone(Wave::Square);
    // Notes are semitone offsets: 12 doubles 440 Hz to 880 Hz, hence 1760 crossings.
    jingle.notes = {0.f, 12.f};
    jingle.noteLength = 0.1f;
    const auto j = Synthesize(jingle, 1);
    EXPECT_NEAR(Crossings(j, 441, 4410), 880.0, 30.0);
    EXPECT_NEAR(Crossings(j, 4851, 8820), 1760.0, 40.0) << "the second note an octave up";

    SynthParams falling = Tone(Wave::Sine);
    falling.slide = -4.f;
    falling.minFrequency = 220.f; // reached after a quarter second
    const auto f = Synthesize(falling, 1);
    ASSERT_EQ(f.size(), SynthLength(falling));
    const size_t cut = size_t(0.25 * kSynthSampleRate);
    // Stops 200 samples short of the cut to stay clear of the fade.
    EXPECT_GT(Peak({f.begin(), f.begin() + std::ptrdiff_t(cut) - 200}), 1000);
    // The clip keeps its full 0.31 s, so about 0.06 s of silence remains to check.
    EXPECT_EQ(Peak({f.begin() + std::ptrdiff_t(cut) + 2, f.end()}), 0) << "silent below minFrequency";
    EXPECT_LT(std::abs(int(f[cut - 1])), 200) << "faded into the cut, no click";
}

TEST(Synth, NoiseIsRepeatableAndOwnedByTheSeed) {
    const SynthParams p = Tone(Wave::Noise);
    EXPECT_EQ(Synthesize(p, 42), Synthesize(p, 42));
    EXPECT_NE(Synthesize(p, 42), Synthesize(p, 43));
    EXPECT_NE(SeedFromName("explosion_small"), SeedFromName("explosion_medium"));
    EXPECT_EQ(SeedFromName("click"), SeedFromName("click"));
}

TEST(Synth, WavLoadsBackAsTheSameSamples) {
    const auto samples = Synthesize(Tone(Wave::Saw), 3);
    const auto wav = ToWav(samples);
    // A 44-byte header, then two bytes per mono sample.
    ASSERT_EQ(wav.size(), 44 + 2 * samples.size());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // SDL reads straight from wav, which must stay alive during the call; the 1 makes SDL close
    // the stream itself. The loaded buffer belongs to the caller until SDL_FreeWAV.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1, &spec, &buffer, &length),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, kSynthSampleRate);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    // Must stop the test on a mismatch, since the comparison below reads this many bytes from both
    // buffers.
    ASSERT_EQ(length, 2 * samples.size());
    EXPECT_EQ(std::memcmp(buffer, samples.data(), length), 0);
    SDL_FreeWAV(buffer);
}

} // namespace
