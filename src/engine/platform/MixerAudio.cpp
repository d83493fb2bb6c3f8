/*
 * Plays one-shot clips through SDL_mixer. AddClip turns WAV bytes into chunks the backend owns;
 * PlayOneShot only finds the chunk by name and merges the request into a pending list; EndFrame,
 * called after a frame's requests, starts one channel for each entry and empties the list. Open
 * returns a backend only once the device runs, so the destructor can close it without checking.
 */
#include "engine/platform/MixerAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/LibraryNoise.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace engine::platform {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string& reason) {
    RouteLibraryNoiseToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    // 1024 frames at 44.1 kHz: 23 ms from request to sound, below one 30 fps frame.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        reason = Mix_GetError();
        // No backend exists yet whose destructor would stop the subsystem started above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    backend->m_clips.reserve(16);
    // PlayOneShot takes this capacity as its limit on different clips in one frame, so the reserve
    // is more than a speed-up.
    backend->m_pending.reserve(kChannels);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (Clip& c : m_clips)
        Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::AddClip(std::string_view name, std::span<const std::uint8_t> wav,
                                std::string& reason) {
    // The bytes are read in place; they need to last only until this call returns.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
    // Closed here rather than by the mixer: on a file it rejects, it does not close it.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!chunk) {
        reason = Mix_GetError();
        return false;
    }
    for (Clip& c : m_clips)
        if (c.name == name) {
            Mix_FreeChunk(c.chunk);
            c.chunk = chunk;
            return true;
        }
    m_clips.push_back({std::string(name), chunk});
    return true;
}

bool MixerAudioBackend::HasClip(std::string_view name) const {
    return std::any_of(m_clips.begin(), m_clips.end(), [name](const Clip& c) { return c.name == name; });
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClip& clip) {
    for (const Clip& c : m_clips)
        if (c.name == clip.name)
            return c.chunk;
    return nullptr;
}

void MixerAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    ++m_requested;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    for (Pending& p : m_pending)
        if (p.chunk == chunk) {
            ++p.count;
            p.volume = std::max(p.volume, volume);
            return;
        }
    if (m_pending.size() < m_pending.capacity())
        m_pending.push_back({chunk, 1, volume});
    else
        ++m_dropped; // more different clips in one frame than channels
}

// At volume 1, one request gives 0.5, two give 0.71, and three would give 0.87 but stop at 0.75.
// The cap comes before the volume: four at volume 0.5 give 0.375.
float MixerAudioBackend::GainFor(float volume, int count) {
    return std::clamp(volume, 0.f, 1.f) *
           std::min(kMaxGain, kOneShotGain * std::sqrt(float(std::max(count, 1))));
}

void MixerAudioBackend::EndFrame() {
    for (const Pending& p : m_pending) {
        const float gain = GainFor(p.volume, p.count);
        const int channel = Mix_PlayChannel(-1, p.chunk, 0);
        if (channel < 0) {
            // The entry stands for all its merged requests, so all of them count as dropped.
            m_dropped += std::uint64_t(p.count);
            continue;
        }
        // A channel keeps its last volume, so it is set for each play.
        Mix_Volume(channel, std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME));
    }
    m_pending.clear();
}

int MixerAudioBackend::allocatedChannels() const {
    return Mix_AllocateChannels(-1);
}

int MixerAudioBackend::playingChannels() const {
    return Mix_Playing(-1);
}

} // namespace engine::platform
