#pragma once

// A small generator for the game's sound effects, in the manner of the classic 8-bit effect
// makers: one oscillator (square, saw, triangle, sine or noise) with a frequency slide,
// vibrato, a square's duty sweep, an arpeggio of notes for the jingles, an
// attack/sustain/decay envelope with a punch, and a one-pole low-pass. No sound files ship:
// every clip is made from its parameters at start-up, in a few milliseconds.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::audio {

enum class Wave { Square, Saw, Triangle, Sine, Noise };

struct SynthParams {
    Wave wave = Wave::Square;
    float frequency = 440.f;  // Hz at the start
    float slide = 0.f;        // octaves per second; negative falls
    float minFrequency = 0.f; // a falling tone goes silent once it slides below this (0: never)
    float duty = 0.5f;        // square only: the high part of a period, (0, 1)
    float dutySweep = 0.f;    // change of the duty per second
    float vibratoDepth = 0.f; // fraction of the frequency
    float vibratoSpeed = 0.f; // Hz
    // Jingles: semitone steps from `frequency`, each held noteLength seconds; empty: one tone.
    std::vector<float> notes;
    float noteLength = 0.f;
    float attack = 0.005f; // seconds
    float sustain = 0.1f;
    float decay = 0.1f;
    float punch = 0.f;   // extra loudness at the start of the sustain, fading over it
    float lowPass = 0.f; // cut-off in Hz; 0: off
    // Peak of the finished clip, as a fraction of full scale. Clips stay well below 1 so that
    // the many one-shots of a fight can overlap without clipping.
    float volume = 0.25f;
};

inline constexpr int kSynthSampleRate = 44100;

// The whole clip, mono, 16-bit. The same parameters and seed give the same samples.
std::vector<std::int16_t> Synthesize(const SynthParams& params, std::uint32_t seed,
                                     int sampleRate = kSynthSampleRate);
// Number of samples a clip of these parameters has: (attack + sustain + decay) × rate.
std::size_t SynthLength(const SynthParams& params, int sampleRate = kSynthSampleRate);
// A RIFF/WAVE file (PCM, mono, 16-bit) in memory, for the mixer to load.
std::vector<std::uint8_t> ToWav(std::span<const std::int16_t> samples, int sampleRate = kSynthSampleRate);
// A stable seed from a clip's name, so each clip's noise is its own and repeatable.
std::uint32_t SeedFromName(std::string_view name);

} // namespace engine::audio
