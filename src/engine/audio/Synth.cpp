#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {
namespace {

// The clips' own noise: never the game's generator, whose draws decide fights.
struct XorShift {
    std::uint32_t state;
    float Next() { // in [-1, 1]
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / float(0xffffffffu) * 2.f - 1.f;
    }
};

float Envelope(const SynthParams& p, float t) {
    if (t < p.attack)
        return p.attack > 0.f ? t / p.attack : 1.f;
    t -= p.attack;
    if (t < p.sustain)
        return 1.f + p.punch * (1.f - t / p.sustain);
    t -= p.sustain;
    if (p.decay <= 0.f)
        return 0.f;
    const float left = std::max(0.f, 1.f - t / p.decay);
    return left * left; // a quadratic tail sounds less abrupt than a straight one
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t((v >> (8 * i)) & 0xffu));
}

} // namespace

std::size_t SynthLength(const SynthParams& p, int rate) {
    const double seconds =
        double(std::max(0.f, p.attack)) + std::max(0.f, p.sustain) + std::max(0.f, p.decay);
    return std::size_t(std::llround(seconds * rate));
}

std::vector<std::int16_t> Synthesize(const SynthParams& p, std::uint32_t seed, int rate) {
    const std::size_t n = SynthLength(p, rate);
    std::vector<float> buffer(n, 0.f);
    XorShift noise{seed ? seed : 0x9e3779b9u};
    const float dt = 1.f / float(rate);
    double phase = 0.0; // in periods
    float held = noise.Next();
    float filtered = 0.f;
    // One-pole low-pass: y += a (x - y), with a from the cut-off.
    const float a = p.lowPass > 0.f ? 1.f - std::exp(-2.f * std::numbers::pi_v<float> * p.lowPass * dt) : 1.f;
    std::size_t end = n; // a tone that slides below minFrequency stops there
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(i) * dt;
        float f = p.frequency * std::exp2(p.slide * t);
        if (p.minFrequency > 0.f && f < p.minFrequency) {
            end = i;
            break;
        }
        if (!p.notes.empty() && p.noteLength > 0.f) {
            const std::size_t note = std::min(p.notes.size() - 1, std::size_t(t / p.noteLength));
            f *= std::exp2(p.notes[note] / 12.f);
        }
        if (p.vibratoDepth > 0.f)
            f *= 1.f + p.vibratoDepth * std::sin(2.f * std::numbers::pi_v<float> * p.vibratoSpeed * t);
        const double before = phase;
        phase += double(f) * dt;
        const float frac = float(phase - std::floor(phase));
        float x = 0.f;
        switch (p.wave) {
        case Wave::Square: {
            const float duty = std::clamp(p.duty + p.dutySweep * t, 0.05f, 0.95f);
            x = frac < duty ? 1.f : -1.f;
            break;
        }
        case Wave::Saw:
            x = 2.f * frac - 1.f;
            break;
        case Wave::Triangle:
            x = frac < 0.5f ? 4.f * frac - 1.f : 3.f - 4.f * frac;
            break;
        case Wave::Sine:
            x = std::sin(2.f * std::numbers::pi_v<float> * frac);
            break;
        case Wave::Noise:
            // A new random level every half period: the frequency sets the noise's colour.
            if (std::floor(2.0 * phase) != std::floor(2.0 * before))
                held = noise.Next();
            x = held;
            break;
        }
        filtered += a * (x - filtered);
        buffer[i] = filtered * Envelope(p, t);
    }
    // Scaled to the clip's peak, whatever the envelope and filter made of it.
    float peak = 0.f;
    for (float v : buffer)
        peak = std::max(peak, std::abs(v));
    const float gain = peak > 0.f ? std::clamp(p.volume, 0.f, 1.f) / peak : 0.f;
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::int16_t(std::lround(std::clamp(buffer[i] * gain, -1.f, 1.f) * 32767.f));
    // The last two milliseconds fade out, so a clip cut short ends without a click.
    const std::size_t fade = std::min<std::size_t>(end, std::size_t(rate / 500));
    for (std::size_t i = 0; i < fade; ++i) {
        std::int16_t& s = out[end - 1 - i];
        s = std::int16_t(std::lround(float(s) * float(i) / float(fade)));
    }
    return out;
}

std::vector<std::uint8_t> ToWav(std::span<const std::int16_t> samples, int rate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto tag = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
    tag("RIFF");
    PutLE(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLE(out, 16, 4);                  // format block size
    PutLE(out, 1, 2);                   // PCM
    PutLE(out, 1, 2);                   // mono
    PutLE(out, std::uint32_t(rate), 4); // samples per second
    PutLE(out, std::uint32_t(rate) * 2, 4);
    PutLE(out, 2, 2);  // bytes per frame
    PutLE(out, 16, 2); // bits per sample
    tag("data");
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLE(out, std::uint16_t(s), 2);
    return out;
}

std::uint32_t SeedFromName(std::string_view name) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (char c : name) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h ? h : 1u;
}

} // namespace engine::audio
