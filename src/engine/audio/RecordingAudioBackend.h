#pragma once

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// Headless back end: remembers what was played so that tests can ask. The log is reserved
// up front and stops growing at its capacity (later plays are only counted), so a long
// headless run never allocates for sound.
class RecordingAudioBackend final : public AudioBackend {
public:
    struct Played {
        const AudioClip* clip;
        float volume;
    };

    explicit RecordingAudioBackend(std::size_t capacity = 1024) { m_log.reserve(capacity); }

    void PlayOneShot(const AudioClip& clip, float volume) override;

    const std::vector<Played>& log() const { return m_log; }
    std::size_t totalPlayed() const { return m_total; }
    // Plays of clips with this name among the logged ones.
    std::size_t CountOf(std::string_view clipName) const;
    void Clear();

private:
    std::vector<Played> m_log;
    std::size_t m_total = 0;
};

} // namespace engine
