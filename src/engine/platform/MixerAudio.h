#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace engine::platform {

// Sound through SDL_mixer: every clip is a one-shot on one group of channels. Plays asked
// for during a frame start together at its end (EndFrame): the same clip asked for several
// times in one frame would start on the same sample and add up to one louder copy anyway,
// so it takes one channel at a gain that grows with the square root of the count. Ten
// explosions in one frame so sound louder than one without clipping everything else.
class MixerAudioBackend final : public AudioBackend {
public:
    // Enough for a fight at its busiest: shots of both armies, explosions and a jingle.
    static constexpr int kChannels = 32;
    // A single play goes out at half the channel's volume; the same clip asked for n times
    // in one frame gets gain × √n, up to kMaxGain, so that several clips piling up in one
    // frame still leave room for each other.
    static constexpr float kOneShotGain = 0.5f;
    static constexpr float kMaxGain = 0.75f;
    static float GainFor(float volume, int count);

    // Opens the sound device; null (and `reason` set) when there is none.
    static std::unique_ptr<MixerAudioBackend> Open(std::string& reason);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // Loads a clip (a WAV file in memory) under the name the scene's clips carry. False,
    // with `reason`, when the mixer refuses it.
    bool AddClip(std::string_view name, std::span<const std::uint8_t> wav, std::string& reason);
    bool HasClip(std::string_view name) const;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    // Starts what the frame asked for.
    void EndFrame();

    int allocatedChannels() const;
    int playingChannels() const;
    // One-shots asked for since the device opened, and the ones that found no free channel.
    std::uint64_t requested() const { return m_requested; }
    std::uint64_t dropped() const { return m_dropped; }

private:
    MixerAudioBackend() = default;
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    struct Clip {
        std::string name;
        Mix_Chunk* chunk = nullptr;
    };
    struct Pending {
        Mix_Chunk* chunk = nullptr;
        int count = 0;
        float volume = 0.f; // the loudest request
    };
    std::vector<Clip> m_clips;
    std::vector<Pending> m_pending;
    std::uint64_t m_requested = 0;
    std::uint64_t m_dropped = 0;
};

// The device-less output: plays nothing.
class SilentAudioBackend final : public AudioBackend {
public:
    void PlayOneShot(const AudioClip&, float) override {}
};

} // namespace engine::platform
